#pragma once
// The loading scene between the menu and play. On start it reads the mode the menu chose and loads
// the gameplay scene in the background:
//
//   Mode 3         "FreeCashMode", activating as soon as it is read; no handle is kept, so the bar
//                  stays where the scene drew it
//   any other      "Gameplay Openworld" with its activation held back; each frame `filler` shows
//                  the progress, and once it reaches 0.9 (where a held load stops) the activation
//                  is allowed: the bar stops at 0.9 and the city opens in the next frame end
//
// A load that ends without opening its scene (a broken or missing scene file) would leave the
// player on this screen for good: the loading scene then says so in one error line and goes back
// to the menu (build index 1).
#include <memory>
#include <string>

#include "platform/core/Component.h"

class AsyncOperation;
class Image;
template <class C>
class MethodTable;

class LoadingScene : public Behaviour {
    GP_OBJECT(LoadingScene, Behaviour)
public:
    static inline const std::string kOpenWorldScene = "Gameplay Openworld";
    static inline const std::string kFreeCashScene = "FreeCashMode";
    static constexpr int kFreeCashMode = 3;
    static constexpr float kActivateAt = 0.9f;  // a held-back load reports at most this
    static constexpr int kMenuBuildIndex = 1;

    Ref<Image> filler;                      // scene data: the bar
    std::shared_ptr<AsyncOperation> async;  // run time: the open-world load, or none

    void Start() override;
    void Update() override;
    void LoadScene();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<LoadingScene>& m);

private:
    // Whichever load runs, only to notice one that ended without its scene.
    std::shared_ptr<AsyncOperation> running_;
    std::string runningName_;
};
