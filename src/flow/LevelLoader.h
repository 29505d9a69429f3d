#pragma once
// The cut-scene's loader: the cut-scene waits paused until its control starts the loading screen,
// whose bar then fills by 0.01 a frame and opens "GamePlay" once it holds 0.8.
//
// The bar is a frame counter, not a measure of any load: from an empty bar the scene opens in the
// 81st frame after LoadScene (eighty single-precision additions of 0.01 stay just below 0.8),
// whatever the frame rate. Without a bar the loader counts the same frames on its own.
#include <string>

#include "platform/core/Component.h"

class Image;
class Timeline;
template <class C>
class MethodTable;

class LevelLoader : public Behaviour {
    GP_OBJECT(LevelLoader, Behaviour)
public:
    static inline const std::string kNextScene = "GamePlay";
    static constexpr float kStep = 0.01f;  // added each frame
    static constexpr float kOpenAt = 0.8f;

    // Scene data
    Ref<Image> loagingBar;
    Ref<GameObject> loadingPannel;
    Ref<Timeline> timeline;
    Ref<GameObject> SkipButton;
    // Run time
    bool isLoading = false;

    void OnEnable() override;
    void Update() override;
    void LoadScene();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<LevelLoader>& m);

private:
    float ownFill_ = 0;
};
