/*
 * Maps four named buttons, polled each frame, and four bound methods onto the same actions.
 * Pausing and resuming change the shared isPause flag and the dialogue together. Leaving the scene
 * clears the flag first, then loads another scene.
 */
#include "missions/UIController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "state/GlobalConstant.h"

GP_REGISTER(UIController)

void UIController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("pauseDialogue", pauseDialogue);
}

void UIController::VisitMethods(MethodTable<UIController>& m) {
    m("Paused", &UIController::Paused);
    m("Resume", &UIController::Resume);
    m("ReStart", &UIController::ReStart);
    m("Home", &UIController::Home);
}

// The tests are independent and run in this order, so if Pause and Resume go down in the same
// frame, the play ends up resumed.
void UIController::Update() {
    if (Input::GetButtonDown("Pause")) Paused();
    if (Input::GetButtonDown("Resume")) Resume();
    if (Input::GetButtonDown("Restart")) ReStart();
    if (Input::GetButtonDown("Home")) Home();
}

void UIController::Paused() {
    if (pauseDialogue) pauseDialogue->SetActive(true);
    // Set even when no dialogue is assigned, so pausing works without one.
    GlobalConstant::isPause = true;
}

void UIController::Resume() {
    if (pauseDialogue) pauseDialogue->SetActive(false);
    GlobalConstant::isPause = false;
}

void UIController::ReStart() {
    GlobalConstant::isPause = false;
    SceneManager::LoadScene(kRestartScene);
}

void UIController::Home() {
    GlobalConstant::isPause = false;
    SceneManager::LoadScene(kMenuScene);
}
