/*
 * LoadScene switches the panels, pauses the timeline and raises isLoading, but does not load
 * anything itself. Update stays idle until that flag is set, then fills the bar and asks
 * SceneManager for the scene.
 */
#include "missions/SkipButtonControl.h"

#include "platform/anim/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

GP_REGISTER(SkipButtonControl)

namespace {
constexpr float kFillPerFrame = 0.01f;
constexpr float kOpenAt = 0.8f;
}  // namespace

void SkipButtonControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("skipButton", skipButton);
    f("loadingPannel", loadingPannel);
    f("loagingBar", loagingBar);
    f("timeline", timeline);
    f("isLoading", isLoading);
}

void SkipButtonControl::VisitMethods(MethodTable<SkipButtonControl>& m) {
    m("LoadScene", &SkipButtonControl::LoadScene);
}

void SkipButtonControl::LoadScene() {
    if (skipButton) skipButton->SetActive(false);
    if (loadingPannel) loadingPannel->SetActive(true);
    isLoading = true;
    if (timeline) timeline->Pause();
}

void SkipButtonControl::Update() {
    if (!isLoading) return;
    if (!loagingBar) {
        // Without a bar there is nothing to wait for.
        Debug::LogError("SkipButtonControl on '", gameObject().name, "': no loagingBar; loading at once");
        // Cleared before the request, so a further Update does not ask for the scene again.
        isLoading = false;
        SceneManager::LoadScene("GamePlay");
        return;
    }
    // Adds to whatever fill the bar already has, so a bar that starts partly full opens the scene
    // sooner. From empty, at 60 frames a second, the wait is about 1.35 s.
    loagingBar->fillAmount += kFillPerFrame;
    if (loagingBar->fillAmount >= kOpenAt) {
        isLoading = false;
        SceneManager::LoadScene("GamePlay");
    }
}
