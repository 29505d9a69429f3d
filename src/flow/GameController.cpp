/*
 * Brings up a city session in stages and then handles the hero's reset. Awake picks the hero from
 * the saved selection, places him and clears the session's global state; OnEnable shows the
 * open-world items according to the mode Awake has set; Start switches on the surroundings, aims
 * the guide arrow, places the vehicle and turns on the camera. These steps share playerObj and
 * MainPlayer, which stay as they were if no hero is found, so later code tests them before use.
 */
#include "flow/GameController.h"

#include "audio/SoundManger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"

// The creation step must come before every other behaviour of the scene wakes up.
GP_REGISTER_ORDER(GameController, -1000)

namespace {
// Where the selected vehicle waits, from the hero's start: on the kerb lane to his left, a block
// length's third up the street, clear of the crossing the traffic turns in (the city writes the
// vehicles there for the first start, "startVehicles" of tools/city/layout.json).
constexpr Vector3 kStartVehicleOffset{-5.5f, 0, 22};
}  // namespace

void OpenWorldHandler::VisitFields(FieldVisitor& f) {
    f("enviorment", enviorment);
    f("envPos", envPos);
    f("playerPos", playerPos);
    f("AIControl", AIControl);
    f("player_y", player_y);
    f("firstPoint", firstPoint);
    f("vehicleFirst", vehicleFirst);
}

void RacingModeHandler::VisitFields(FieldVisitor& f) {
    f("gamePlayUI", gamePlayUI);
    f("infoItem", infoItem);
}

void GameController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("player", player);
    f("openWorldHandler", openWorldHandler);
    f("racingModeHandler", racingModeHandler);
    f("Canvas_", Canvas_);
    f("camera", camera);
    f("GamePoints", GamePoints);
    f("guidBtn", guidBtn);
    f("isTestMode", isTestMode);
    f("testCharacter", testCharacter);
    f("testGun", testGun);
    f("playerPositions", playerPositions);
    f("MainPlayer", MainPlayer);
    f("playerObj", playerObj);
    f("arrowManager", arrowManager);
    f("CompleteScene", CompleteScene);
    f("timecheck", timecheck);
}

void GameController::VisitMethods(MethodTable<GameController>& m) {
    m("ResetPlayerPos", &GameController::ResetPlayerPos);
    m("ResetTimer", &GameController::ResetTimer);
    m("CarBodyStatic", &GameController::CarBodyStatic);
    m("SceneActive", &GameController::SceneActive);
}

// Turns the saved selection into a scene object. With three heroes a selection of 3 is out of
// range, so it is logged and player[0] is used; the result is null if that entry is missing too.
// The saved value is not corrected, so each call with a bad selection logs again.
GameObject* GameController::SelectedHero() {
    const int selected = Data::GetSelectedCharacter();
    if (selected >= 0 && selected < static_cast<int>(player.size()) && player[selected])
        return player[selected].get();
    Debug::LogError("GameController on '", gameObject().name, "': no hero for selected character ", selected,
                    " (the scene has ", player.size(), "); using the first");
    return !player.empty() && player[0] ? player[0].get() : nullptr;
}

void GameController::Awake() {
    // Set first, and this class wakes ahead of the others, so their own Awake can already find the
    // controller here.
    Instance = this;
    // Must come before SelectedHero, which reads the selection written here. Test mode overwrites
    // the selection held in Data.
    if (isTestMode) {
        Data::SetSelectedCharacter(testCharacter);
        Data::SetSelectedGun(testGun);
    }
    // Keeps the mode the game came in with; it has to be copied before the next line replaces it.
    GlobalConstant::chosenMode = GlobalConstant::Mode;
    GlobalConstant::Mode = 6;
    GlobalConstant::haveMiniGun = true;
    if (GameObject* hero = SelectedHero()) {
        playerObj = hero;
        MainPlayer = &hero->transform();
    }
    // An index out of range or an empty slot leaves the playerPos given by the scene data.
    if (currentPlayerPos >= 0 && currentPlayerPos < static_cast<int>(playerPositions.size()) &&
        playerPositions[currentPlayerPos])
        openWorldHandler.playerPos = playerPositions[currentPlayerPos];
    // The hero is moved before he is switched on, so he is already at his start when he becomes
    // active.
    if (MainPlayer && openWorldHandler.playerPos)
        MainPlayer->SetPosition(openWorldHandler.playerPos->position());
    if (playerObj) playerObj->SetActive(true);
    // These globals outlive the controller, so values from an earlier session would carry over
    // without this reset.
    GlobalConstant::isWorngWay = false;
    GlobalConstant::isGameSuccess = false;
    GlobalConstant::totalKill = 0;
    GlobalConstant::targetKill = 0;
    GlobalConstant::totalBulletSM = 0;
    GlobalConstant::totalTime = 0;
}

// Depends on Awake having set Mode; the two objects are switched off as well as on, whatever state
// the scene left them in.
void GameController::OnEnable() {
    const bool openWorld = GlobalConstant::Mode == 6;
    if (GamePoints) GamePoints->SetActive(openWorld);
    if (guidBtn) guidBtn->SetActive(openWorld);
}

void GameController::Start() {
    if (openWorldHandler.enviorment) openWorldHandler.enviorment->SetActive(true);
    if (!Data::GetMoneyReceivedOneTime()) {
        Data::SetMoneyReceivedOneTime(true);
        Data::SetCoins(500);  // the one-time start grant sets the balance, as it always has
    }
    CompleteScene = openWorldHandler.enviorment;
    GlobalConstant::isTagChanged = false;
    if (Canvas_) Canvas_->SetActive(true);
    if (openWorldHandler.firstPoint) openWorldHandler.firstPoint->SetActive(true);
    if (openWorldHandler.AIControl) openWorldHandler.AIControl->SetActive(true);
    if (GameObject* hero = SelectedHero()) {
        playerObj = hero;
        hero->SetActive(true);
        MainPlayer = &hero->transform();
        // Repeats the placement made in Awake, so any move of the hero between the two steps is
        // undone.
        if (openWorldHandler.playerPos) MainPlayer->SetPosition(openWorldHandler.playerPos->position());
    }
    // The hero's guide arrow points at the first guide point.
    if (MainPlayer) {
        if (Behaviour* arrow = MissionsPort::ArrowOn(MainPlayer->gameObject())) {
            arrowManager = arrow;
            if (openWorldHandler.firstPoint)
                MissionsPort::SetArrowTarget(*arrow, &openWorldHandler.firstPoint->transform());
        }
    }
    // Needs the hero at his final start position, because the vehicle is placed relative to him.
    PlaceSelectedVehicle();
    if (camera) camera->SetActive(true);
    if (SoundManger::Instance) SoundManger::Instance->GamePlay();
}

// Shows the selected vehicle near the hero. A bad selection falls back to the first vehicle, and
// if that slot is empty none is shown. The other vehicles are not touched, so their state comes
// from the scene.
void GameController::PlaceSelectedVehicle() {
    std::vector<Ref<GameObject>>& vehicles = openWorldHandler.vehicleFirst;
    if (vehicles.empty()) return;
    int selected = Data::GetSelectedVehicle();
    if (selected < 0 || selected >= static_cast<int>(vehicles.size()) || !vehicles[selected]) {
        Debug::LogError("GameController on '", gameObject().name, "': no vehicle for selected vehicle ",
                        selected, " (the scene has ", vehicles.size(), "); using the first");
        selected = 0;
        if (!vehicles[0]) return;
    }
    GameObject& vehicle = *vehicles[selected];
    // Every start of the city stands on a crossing of the street grid.
    if (MainPlayer) {
        const Vector3 start = MainPlayer->position();
        // The offset runs along the world axes, not the hero's facing, and the vehicle keeps its
        // own height: a hero at x 100, z 50 puts it at x 94.5, z 72.
        vehicle.transform().SetPosition(Vector3(start.x + kStartVehicleOffset.x,
                                                vehicle.transform().position().y,
                                                start.z + kStartVehicleOffset.z));
    }
    vehicle.SetActive(true);
}

void GameController::Update() {
    if (Input::GetKeyDown(KeyCode::R)) ResetPlayerPos();
}

// Lifts the hero 5 units and shifts him 0.5 along world z, for example to free him when stuck.
// timecheck limits this to one lift until ResetTimer sets it again 2 s later; calls in between
// move nothing but still reach the Invoke below.
void GameController::ResetPlayerPos() {
    if (timecheck && playerObj) {
        timecheck = false;
        Transform& t = playerObj->transform();
        t.SetPosition(t.position() + Vector3(0, 5, 0.5f));
    }
    Invoke("ResetTimer", 2.0f, [this] { ResetTimer(); });
}

void GameController::ResetTimer() {
    timecheck = true;
    // Clears whatever is still pending on this behaviour, including timers asked for during the
    // wait. Any other delayed call added to this class would be cancelled here as well.
    CancelInvoke();
}

// Makes the race body kinematic, so forces no longer move it, and shows the race UI. The UI comes
// on even when no body is found.
void GameController::CarBodyStatic() {
    if (Rigidbody* body = RaceBody()) body->isKinematic = true;
    if (racingModeHandler.gamePlayUI) racingModeHandler.gamePlayUI->SetActive(true);
}

// Seated, the hero's own body is kinematic and carried by the car: holding or releasing it would
// leave the car free on the grid, or drop the hero through his seat at the start.
Rigidbody* GameController::RaceBody() const {
    if (!MainPlayer) return nullptr;
    // The search starts at the parent because the hero's own body would otherwise be found first.
    // On foot, or under a parent with no body above it, his own body is used.
    if (Transform* seat = MainPlayer->parent())
        if (auto* car = seat->gameObject().GetComponentInParent<Rigidbody>()) return car;
    return MainPlayer->GetComponent<Rigidbody>();
}

// Makes the same assignment as Start, so a caller by name can point CompleteScene back at the
// surroundings.
void GameController::SceneActive() { CompleteScene = openWorldHandler.enviorment; }
