/*
 * Turns a LoadScene call into a flag that Update polls, so the scene change comes frames after the
 * click, not inside it.
 */
#include "flow/LevelLoader.h"

#include "platform/anim/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

// After the cut-scene it pauses, which starts playing as it wakes, wherever the two stand in the
// scene file.
GP_REGISTER_ORDER(LevelLoader, 10)

void LevelLoader::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("loagingBar", loagingBar);
    f("loadingPannel", loadingPannel);
    f("timeline", timeline);
    f("SkipButton", SkipButton);
    f("isLoading", isLoading);
}

void LevelLoader::VisitMethods(MethodTable<LevelLoader>& m) { m("LoadScene", &LevelLoader::LoadScene); }

void LevelLoader::OnEnable() {
    if (timeline) timeline->Pause();
}

void LevelLoader::LoadScene() {
    if (loadingPannel) loadingPannel->SetActive(true);
    if (SkipButton) SkipButton->SetActive(false);
    isLoading = true;
}

void LevelLoader::Update() {
    if (!isLoading) return;
    // The reference lets one add-and-compare serve both counters. Nothing resets the bar first, so
    // one drawn at 0.5 opens the scene sooner.
    float& fill = loagingBar ? loagingBar->fillAmount : ownFill_;
    fill += kStep;
    if (fill >= kOpenAt) {
        // Cleared before the request, so no later Update asks for the scene again.
        isLoading = false;
        SceneManager::LoadScene(kNextScene);
    }
}
