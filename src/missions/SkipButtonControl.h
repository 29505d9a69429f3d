#pragma once
// The skip button of the opening cut-scene: LoadScene pauses the cut-scene and shows the loading
// panel, whose bar then fills by 0.01 each frame; at 0.8 "GamePlay" loads. The bar counts frames,
// not the load, so the scene opens on the 81st frame after an empty bar whatever the frame rate
// (single-precision sums of 0.01 stay just below 0.8 after 80).
#include "platform/core/Engine.h"

class Image;
class Timeline;
template <class C>
class MethodTable;

class SkipButtonControl : public Behaviour {
    GP_OBJECT(SkipButtonControl, Behaviour)
public:
    Ref<GameObject> skipButton;
    Ref<GameObject> loadingPannel;
    Ref<Image> loagingBar;
    Ref<Timeline> timeline;
    bool isLoading = false;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<SkipButtonControl>& m);
    void Update() override;

    void LoadScene();
};
