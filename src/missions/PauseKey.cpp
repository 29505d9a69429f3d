/*
 * Turns a press of the "Pause" button into a click on the HUD, chosen by which panel is active,
 * and sets no pause state itself.
 */
#include "missions/PauseKey.h"

#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "state/GlobalConstant.h"

GP_REGISTER(PauseKey)

namespace {
bool Showing(const Ref<GameObject>& panel) { return panel && panel->activeSelf(); }
}  // namespace

void PauseKey::Update() {
    if (!Input::GetButtonDown("Pause") || !GameUI::Instance) return;
    GameUI& hud = *GameUI::Instance;
    // After the end of a run the end panels own the screen.
    if (GlobalConstant::isGameOver || GlobalConstant::isGameSuccess) return;
    // Tested first, so with both panels active the key resumes instead of pausing again.
    if (Showing(hud.panels.pausePannel))
        hud.btnClick("btnResume");
    else if (Showing(hud.panels.mainPannel) && !GlobalConstant::isPause)
        hud.btnClick("btnPause");
}
