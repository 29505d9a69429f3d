/*
 * Swaps the play screen for one of three panels and back, purely by switching objects active or
 * inactive. Game time is not touched here, so whatever runs outside `gameOn` keeps running behind
 * a panel.
 */
#include "flow/GamePlayTest_KTN.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"

GP_REGISTER(GamePlayTest_KTN)

void GamePlayTest_KTN::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("pasuePannel", pasuePannel);
    f("gameOverPannel", gameOverPannel);
    f("gameSuccessPannel", gameSuccessPannel);
    f("gameOn", gameOn);
}

void GamePlayTest_KTN::VisitMethods(MethodTable<GamePlayTest_KTN>& m) {
    m("btnPause", &GamePlayTest_KTN::btnPause);
    m("btnGameOver", &GamePlayTest_KTN::btnGameOver);
    m("btnGameSuccess", &GamePlayTest_KTN::btnGameSuccess);
    m("btnBack", &GamePlayTest_KTN::btnBack);
    m("btnBackMainMenu", &GamePlayTest_KTN::btnBackMainMenu);
}

namespace {
// An unset scene reference is skipped, so the rest of a button's switches still take effect.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void GamePlayTest_KTN::Show(const Ref<GameObject>& panel) {
    SetActive(panel, true);
    SetActive(gameOn, false);
}

// Clears all three because Show closes no earlier panel: btnPause followed by btnGameOver leaves
// two active.
void GamePlayTest_KTN::HidePanels() {
    SetActive(gameOverPannel, false);
    SetActive(gameSuccessPannel, false);
    SetActive(pasuePannel, false);
}

void GamePlayTest_KTN::btnPause() { Show(pasuePannel); }
void GamePlayTest_KTN::btnGameOver() { Show(gameOverPannel); }
void GamePlayTest_KTN::btnGameSuccess() { Show(gameSuccessPannel); }

void GamePlayTest_KTN::btnBack() {
    HidePanels();
    SetActive(gameOn, true);
}

// `gameOn` stays inactive, as the whole scene is about to be replaced.
void GamePlayTest_KTN::btnBackMainMenu() {
    HidePanels();
    SceneManager::LoadScene(kMenuBuildIndex);
}
