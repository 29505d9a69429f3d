/*
 * Drives the in-game HUD: it copies shared run state from GlobalConstant and Data into labels,
 * bars and panels, and turns button clicks back into changes of that state. Awake registers the
 * HUD and subscribes to coin changes, Start fills the labels and caches, Update reacts to kills,
 * ammo, the end of a run and the change between walking and driving, and LateUpdate settles the
 * cursor and the hints. Clicks come in by name through btnClick, which looks the action up in a
 * table. The end panels appear through delayed calls, guarded by isRun.
 */
#include "missions/GameUI.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ads/Data_KTN.h"
#include "audio/SoundManger.h"
#include "flow/LevelManager.h"
#include "flow/LevelSelection.h"
#include "missions/MoneyCounterAdd.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/Cursor.h"
#include "platform/input/LastDevice.h"
#include "platform/input/TouchController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/CharaterUpgradeController.h"
#include "player/PlayerCamera.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "store/Store.h"

GP_REGISTER(GameUI)

void Panels::VisitFields(FieldVisitor& f) {
    f("tachometer", tachometer);
    f("miniMap", miniMap);
    f("bigMap", bigMap);
    f("vehicleControl", vehicleControl);
    f("playerControl", playerControl);
    f("touchControlsRoot", touchControlsRoot);
    f("gameOver", gameOver);
    f("gameSuccess", gameSuccess);
    f("pausePannel", pausePannel);
    f("loadingPannel", loadingPannel);
    f("GunShopPannel", GunShopPannel);
    f("ShopButton", ShopButton);
    f("AmmoOutPannel", AmmoOutPannel);
    f("AmmoText", AmmoText);
    f("money", money);
    f("Staminapannel", Staminapannel);
    f("mainPannel", mainPannel);
    f("helpPannel", helpPannel);
    f("gameplayStore", gameplayStore);
    f("shopModelOn", shopModelOn);
    f("mainCamera", mainCamera);
    f("AchivementPannel", AchivementPannel);
    f("wrongWayPannel", wrongWayPannel);
    f("playerPosition", playerPosition);
    f("LoadingBar", LoadingBar);
    f("LowKicksPanel", LowKicksPanel);
    f("stuntEnd", stuntEnd);
}

void MapUI::VisitFields(FieldVisitor& f) {
    f("playerIcon", playerIcon);
    f("miniMapView", miniMapView);
    f("bigMapView", bigMapView);
    f("mapPlane", mapPlane);
    f("bigMapViewCamera", bigMapViewCamera);
}

void VehicleUI::VisitFields(FieldVisitor& f) {
    f("tachometerNeedle", tachometerNeedle);
    f("barShiftGUI", barShiftGUI);
    f("speedText", speedText);
    f("gearText", gearText);
    f("musicOffbtn", musicOffbtn);
    f("musicOnbtn", musicOnbtn);
    f("musicPannel", musicPannel);
}

// Start also runs this list through UnsetReferences, so a reference added to the class but not
// listed here is not reported when the scene leaves it empty. The names used here must match those
// in MayBeUnset.
void GameUI::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("panels", panels);
    f("mapUI", mapUI);
    f("vehicleUI", vehicleUI);
    f("player", player);
    f("camera", camera);
    f("gearst", gearst);
    f("thisAngle", thisAngle);
    f("driver", driver);
    f("curPosBigMap", curPosBigMap);
    f("soundManager", soundManager);
    f("store", store);
    f("toturailImg", toturailImg);
    f("pointCanvas", pointCanvas);
    f("kicksCount", kicksCount);
    f("touchControl", touchControl);
    f("staminaBar", staminaBar);
    f("healthBar", healthBar);
    f("raceTrackColliderColliders", raceTrackColliderColliders);
    f("RankText", RankText);
    f("RaceEndParticle", RaceEndParticle);
    f("Objectivetext", Objectivetext);
    f("totalKill", totalKill);
    f("targetKill", targetKill);
    f("missionSuccesParticle", missionSuccesParticle);
    f("moneyCounter", moneyCounter);
    f("tempAmmo", tempAmmo);
    f("tempKill", tempKill);
    f("updateCharacter", updateCharacter);
    f("temp", temp);
    f("isRun", isRun);
    f("isRecover", isRecover);
    f("getCurretLevelUnlock1", getCurretLevelUnlock1);
    f("getCurretLevelUnlock2", getCurretLevelUnlock2);
    f("getCurretLevelUnlock3", getCurretLevelUnlock3);
    f("getCurretLevelUnlock4", getCurretLevelUnlock4);
    f("getCurretLevelUnlock5", getCurretLevelUnlock5);
    f("getCurretLevelUnlock7", getCurretLevelUnlock7);
    f("tempRank", tempRank);
    f("keyHints", keyHints);
    f("padHints", padHints);
    f("quitButton", quitButton);
}

// These names are strings that can be bound from outside the code, so renaming a method does not
// rename its entry. The HUD's buttons share the single entry btnClick and are told apart by its
// argument.
void GameUI::VisitMethods(MethodTable<GameUI>& m) {
    m("ShowKicksPanel", &GameUI::ShowKicksPanel);
    m("HideKicksPanel", &GameUI::HideKicksPanel);
    m("ShowVehicleUI", &GameUI::ShowVehicleUI);
    m("ShowMiniMapUI", &GameUI::ShowMiniMapUI);
    m("ShowBigMap", &GameUI::ShowBigMap);
    m("MapSize", &GameUI::MapSize);
    m("StaminaRecover", &GameUI::StaminaRecover);
    m("btnClick", &GameUI::btnClick);
    m("LoadMainmenu", &GameUI::LoadMainmenu);
    m("GameOverFunction", &GameUI::GameOverFunction);
    m("GameSuccessFunction", &GameUI::GameSuccessFunction);
    m("GameEndStuntMode", &GameUI::GameEndStuntMode);
}

namespace {

// Skips an empty reference, which is what lets a scene leave out widgets without a check at each
// call.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Like SetActive, does nothing when the label is not set.
void Write(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// References the HUD can do without: optional ones, those it never reads, those it finds itself,
// the race widgets of race scenes only, and the classes of later subsystems.
bool MayBeUnset(std::string_view path) {
    static const std::string_view names[] = {"player",
                                             "camera",
                                             "driver",
                                             "soundManager",
                                             "store",
                                             "touchControl",
                                             "targetKill",
                                             "totalKill",
                                             "RaceEndParticle",
                                             "missionSuccesParticle",
                                             "moneyCounter",
                                             "updateCharacter",
                                             "raceTrackColliderColliders",
                                             "RankText",
                                             "panels.vehicleControl",
                                             "panels.playerControl",
                                             "panels.Staminapannel",
                                             "panels.loadingPannel",
                                             "panels.wrongWayPannel",
                                             "panels.playerPosition",
                                             "mapUI.playerIcon",
                                             "vehicleUI.musicOffbtn",
                                             "vehicleUI.musicOnbtn",
                                             "keyHints",
                                             "padHints",
                                             "quitButton"};
    // The whole path has to match, record name included: "player" excuses the HUD's own field but
    // not a field called player inside a record.
    return std::find(std::begin(names), std::end(names), path) != std::end(names);
}

// Collects the scene references left empty, nested records included.
class UnsetReferences : public FieldVisitor {
public:
    std::string list;
    std::string prefix;
    // Builds the dotted path of a field and adds it to the list when it is an empty reference that
    // is not excused. A record is walked by a second visitor whose prefix is the record's path, so
    // money inside panels is reported as "panels.money". Fields of other kinds are passed over.
    void Visit(const char* name, const FieldAccess& field) override {
        const std::string path = prefix + name;
        if (field.kind == FieldKind::Record && field.recordVisit) {
            UnsetReferences inner;
            inner.prefix = path + ".";
            field.recordVisit(field.ptr, inner);
            // The separator goes in only when the list already has an entry, so the result has no
            // leading comma.
            if (!inner.list.empty()) list += (list.empty() ? "" : ", ") + inner.list;
        } else if (field.kind == FieldKind::Ref && !field.refGet(field.ptr) && !MayBeUnset(path)) {
            list += (list.empty() ? "" : ", ") + path;
        }
    }
};

// The end of a run lets go of the pedals and the wheel (brake and boost stay as they are).
void StopDriving() {
    VehicleInputManager::accelFwd = 0;
    VehicleInputManager::accelBack = 0;
    VehicleInputManager::steering = 0;
}

// Gives just the ending; callers put the number in front, so rank 2 becomes "2nd" and rank 4
// becomes "4th".
const char* RankSuffix(int rank) {
    switch (rank) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// Index of the last level of the mode's level list, as the level selection keeps it; without one,
// the levels of this scene's level manager stand in.
int LastLevel(int mode) {
    // An empty optional means the level selection has no answer for this mode, which is different
    // from an answer of 0.
    if (const std::optional<int> last = LevelSelectionCalls::LastLevel(mode)) return *last;
    // Ten levels give index 9. An empty list gives -1, which no level index is below, so btnNext
    // then goes to the menu.
    if (LevelManager* levels = LevelManager::instance.get())
        return static_cast<int>(levels->levels.size()) - 1;
    return 0;
}

// Loads the active scene again, by build index when it has one and by name otherwise. Values in
// GlobalConstant are static and outlive the load, which is how btnNext hands the new level number
// over.
void ReloadCurrentScene() {
    const ActiveSceneInfo scene = SceneManager::GetActiveScene();
    if (scene.buildIndex >= 0)
        SceneManager::LoadScene(scene.buildIndex);
    else
        SceneManager::LoadScene(scene.name);
}

}  // namespace

void GameUI::Awake() {
    // Set in Awake rather than Start because other components read Instance in their own Start, as
    // CollectCoins does.
    Instance = this;
    HudPort::Register(*this, *this);
    // Held by reference so that a HUD freed without its OnDestroy is skipped, never touched.
    coinsToken_ = Data::CoinsChanged.Subscribe([hud = Ref<GameUI>(this)](int total) {
        if (hud) Write(hud->panels.money, std::to_string(total));
    });
    // Start reads the stored amount back in modes other than 3, so it picks up this 1000 unless
    // something changes the store in between.
    GlobalConstant::ammoCount = 1000;
    Data::SetAmmo(1000);
}

// A HUD that is switched off or goes away with its scene gives the cursor back.
void GameUI::OnDisable() { Cursor::lockState = CursorLockMode::None; }

// Undoes what Awake set up: the HUD leaves the port, and the coin subscription is dropped by the
// token kept for it.
void GameUI::OnDestroy() {
    HudPort::Clear(*this);
    Data::CoinsChanged.Unsubscribe(coinsToken_);
}

void GameUI::HideAmmoOutPanel() { SetActive(panels.AmmoOutPannel, false); }

void GameUI::RadioTrackChanged(int track) { temp = track; }

// Brings the HUD in line with the shared state before the first Update. The copies taken here
// (tempKill, tempAmmo) are what Update compares against, so each must be set together with its
// label.
void GameUI::Start() {
    UnsetReferences unset;
    VisitFields(unset);
    if (!unset.list.empty())
        Debug::LogError("GameUI on '", gameObject().name,
                        "': scene references not set (their steps are skipped): ", unset.list);

    tempKill = GlobalConstant::totalKill;
    Write(totalKill, std::to_string(GlobalConstant::totalKill));
    Write(panels.money, std::to_string(Data::GetCoins()));

    LevelHandler* level = nullptr;
    if (LevelManager* levels = LevelManager::instance.get()) {
        // currentLevel is shared and may not fit this scene's list, so it is checked at both ends
        // before it is used as an index. When the list gives no level, the scene's own
        // LevelHandler is used, and without that the objective text stays as it was.
        const int i = LevelManager::currentLevel;
        if (i >= 0 && i < static_cast<int>(levels->levels.size())) level = levels->levels[i].get();
    }
    if (!level) level = LevelHandler::instance.get();
    if (level) {
        const std::string kill = "You Have to Kill " + std::to_string(level->totalHavetoKill);
        // With 5 kills and no cars the text asks for 5 Robots; with 5 and 2 it asks for 5 Robots
        // and 2 Vehicles.
        Write(Objectivetext, level->totalCarHaveToDestroy < 1
                                 ? kill + " Robots to complete this Mission"
                                 : kill + " Robots and Destroy " +
                                       std::to_string(level->totalCarHaveToDestroy) +
                                       " Vehicles to complete this Mission");
    }

    GlobalConstant::ammoCount = GlobalConstant::Mode == 3 ? GlobalConstant::totalBulletSM : Data::getAmmo();
    tempAmmo = GlobalConstant::ammoCount;
    Write(panels.AmmoText, std::to_string(tempAmmo));
    // The ammo now lives in ammoCount, and the store is emptied after it was read above; swapping
    // the two steps would start the run with 0. The game-over step in Update and the pause, main
    // menu and quit buttons write the count back.
    Data::SetAmmo(0);

    // Falls back to a search of the scene when no instance has been set. The result may still be
    // null, so later uses check it.
    soundManager =
        SoundManger::Instance ? SoundManger::Instance.get() : Object::FindObjectOfType<SoundManger>();
    // The flag is static and survives a scene load. Left true from the previous run, it would send
    // the first Update straight into the game-over branch.
    GlobalConstant::isGameOver = false;

    // Remembers where the big map camera starts, because ShowBigMap puts it back there each time
    // the map opens or closes.
    if (mapUI.bigMapView) curPosBigMap = mapUI.bigMapView->transform().position();

    // The hero and the view are taken from the traffic manager's camera. The hero is known only
    // when that camera is a PlayerCamera, while the view's transform is kept for whatever camera
    // it is; ShowMiniMapUI needs the first and can do without the second.
    if (TrafficManager* traffic = TrafficManager::Instance.get()) {
        if (Behaviour* cam = traffic->playerCamera.get()) {
            if (auto* follow = dynamic_cast<PlayerCamera*>(cam)) player = follow->target;
            camera = &cam->transform();
        }
    }

    updateCharacter = FindObjectOfType<CharaterUpgradeController>();

    if (GlobalConstant::Mode != 3) GlobalConstant::isShootControlOn = false;
    // First call after 5 s, then every 5 s. At 10 points a call, stamina of 40 needs six calls, up
    // to 30 s without sprinting, to reach 100.
    InvokeRepeating("StaminaRecover", 5, 5, [this] { StaminaRecover(); });
    // The time scale is global, so a scene left while time stood still would otherwise start
    // frozen.
    Time::timeScale = 1;

    // The how-to-play card is for an install's first run: once closed it stays closed.
    if (PlayerPrefs::GetInt(kHowToPlaySeenKey, 0) != 0) SetActive(toturailImg, false);
    SetActive(quitButton, !Application::isMobilePlatform());
}

bool GameUI::TouchControlsShown() { return VehicleInputManager::controlMode == 2; }

// Runs from the shared state outward: counters first, then the end of the run, the bars, the ammo
// panel and last the controls. The order matters in places: the end-of-run steps set isRun before
// the race rank is looked at, and an open big map returns before the controls are touched.
void GameUI::Update() {
    // A finger on the screen in keyboard control: the touch controls are wanted, and they work
    // only in touch control.
    if (VehicleInputManager::controlMode == 1 && LastDevice::touchSeen) {
        // Changed before touch is read below, so the touch controls can appear in this same frame.
        // Nothing in Update switches back to keyboard control.
        VehicleInputManager::controlMode = 2;
        Debug::Log("the screen was touched: touch control from now on");
    }
    const bool touch = TouchControlsShown();

    Write(kicksCount, std::to_string(GlobalConstant::totalHaveKicks));
    // The label is rewritten only when the count differs from the copy, which avoids setting the
    // same text each frame. The ammo label below works the same way.
    if (GlobalConstant::totalKill != tempKill) {
        tempKill = GlobalConstant::totalKill;
        Write(totalKill, std::to_string(tempKill));
    }
    if (GlobalConstant::ammoCount != tempAmmo) {
        tempAmmo = GlobalConstant::ammoCount;
        Write(panels.AmmoText, std::to_string(tempAmmo));
    }

    if (GlobalConstant::isGameOver && !isRun) {
        // This latch is shared with the success branch: the flags stay raised for many frames, but
        // the delayed panel, the sound and the ammo write must happen once.
        isRun = true;
        StopDriving();
        // Mode 3 shows the panel after 1 s and the other modes after 3 s. Invoke counts in the
        // background, so Update keeps running in between and has to leave the hidden controls
        // alone.
        Invoke("GameOverFunction", GlobalConstant::Mode == 3 ? 1.0f : 3.0f, [this] { GameOverFunction(); });
        if (soundManager) soundManager->GameOverSoundPlay();
        SetActive(panels.playerControl, false);
        SetActive(panels.touchControlsRoot, false);
        SetActive(panels.vehicleControl, false);
        // Start emptied the store, so without this the remaining rounds would not be in it when
        // the run ends.
        Data::SetAmmo(GlobalConstant::ammoCount);
    }
    // After the game-over check, so a run that ends both ways in one frame is a game over.
    if (GlobalConstant::isGameSuccess && !isRun) {
        StopDriving();
        isRun = true;
        SetActive(panels.mainPannel, false);
        Invoke("GameSuccessFunction", 3.0f, [this] { GameSuccessFunction(); });
        // In a race the live rank label gives way to the final place. The effect is kept for a
        // win: rank 1 writes "1st" and turns it on, while rank 2 just writes "2nd".
        if (GlobalConstant::Mode == 4) {
            SetActive(raceTrackColliderColliders, false);
            if (RankText) RankText->gameObject().SetActive(false);
            const int rank = GlobalConstant::playerRank;
            Write(panels.playerPosition, std::to_string(rank) + RankSuffix(rank));
            if (rank == 1) SetActive(RaceEndParticle, true);
        }
    }
    // The player's live place while a race runs ("1st", "2nd", ...), written when it changes.
    if (GlobalConstant::Mode == 4 && !isRun && RankText) {
        if (!RankText->gameObject().activeSelf()) RankText->gameObject().SetActive(true);
        // A rank of 0 or less is not written, so the label keeps its text until there is a real
        // place to show.
        if (GlobalConstant::playerRank != tempRank && GlobalConstant::playerRank > 0) {
            tempRank = GlobalConstant::playerRank;
            Write(RankText, std::to_string(tempRank) + RankSuffix(tempRank));
        }
    }

    // Health and stamina flow in opposite directions: health goes from the shared state to its
    // bar, while the stamina bar holds the value and the shared state receives a copy. A value
    // written to playerStamina elsewhere is replaced here on the next frame when the bar is set.
    if (healthBar) healthBar->SetValue(GlobalConstant::playerHealth);
    if (staminaBar) GlobalConstant::playerStamina = staminaBar->value;

    // At 60 frames a second the drain is 12 points a second, so going from 100 down to 50 takes
    // about 250 frames, a little over 4 s.
    if (GlobalConstant::isFastRunnig && staminaBar) {
        // Per frame on purpose: sprinting drains faster on faster devices, as it always has.
        if (staminaBar->value >= 0) staminaBar->SetValue(staminaBar->value - 0.2f);
        // Clearing isRecover keeps the breathing sound from being started again on each frame
        // spent below 50.
        if (staminaBar->value < 50 && isRecover) {
            isRecover = false;
            if (soundManager) soundManager->BreathingSoundPlay();
        }
    }

    SetActive(panels.ShopButton, GlobalConstant::isOnGunShopingPoint);

    // The flag is a request that is used up here, so one report opens the panel once. Time stands
    // still until btnCancel closes the panel and calls Resume.
    if (GlobalConstant::isAmmoOut) {
        GlobalConstant::isAmmoOut = false;
        GlobalConstant::isPause = true;
        SetActive(panels.AmmoOutPannel, true);
        SetActive(pointCanvas, false);
        Time::timeScale = 0;
    }

    // MapSize changes the size without a limit, and this brings it back into range on the next
    // frame: -200 plus 50 gives -150, which returns to -200.
    if (panels.bigMap && panels.bigMap->activeSelf()) {
        // The big map's sizes are negative: -783 is the widest view, -200 the closest.
        if (Camera* view = mapUI.bigMapView.get())
            view->orthographicSize = std::clamp(view->orthographicSize, -783.0f, -200.0f);
        // The steps below would switch the tachometer or the touch controls back on over the map,
        // undoing what ShowBigMap has just hidden.
        return;
    }

    TrafficManager* traffic = TrafficManager::Instance.get();
    // An enabled vehicle camera is what counts as driving here; LateUpdate uses the same test for
    // the hints, so the two should change together.
    const bool driving = traffic && traffic->vehicleCamera && traffic->vehicleCamera->enabled();
    if (driving) {
        // After a game over the driving branch changes nothing, which keeps the panels hidden by
        // the end-of-run step hidden.
        if (!GlobalConstant::isGameOver) {
            if (GlobalConstant::inCar) SetActive(vehicleUI.musicPannel, true);
            SetActive(panels.vehicleControl, touch);
            SetActive(panels.playerControl, false);
            SetActive(panels.touchControlsRoot, false);
            // The dashboard follows the car every frame while it is driven.
            ShowVehicleUI();
        }
    } else if (!GlobalConstant::isGameOver && !GlobalConstant::isOnGunShopingPoint) {
        // The on-foot controls come back only here: after a game over, or while the gun store has
        // them, they stay as those left them.
        SetActive(panels.tachometer, false);
        SetActive(panels.vehicleControl, false);
        // The input manager is looked up on the HUD's own object. Without one, no vehicle controls
        // count as chosen and the on-foot controls depend on touch alone.
        const VehicleInputManager* inputs = GetComponent<VehicleInputManager>();
        const bool vehicleControlsChosen = inputs && inputs->vehicleControlsChosen;
        if (panels.playerControl) {
            // The touch root follows the on-foot panel and is left as it is when that panel is not
            // set.
            panels.playerControl->SetActive(!vehicleControlsChosen && touch);
            SetActive(panels.touchControlsRoot, !vehicleControlsChosen && touch);
        }
    }
}

// Answers whether the mouse should steer the view, which needs the cursor locked. One reason
// against is enough: a control mode other than 1, a pause, an ended run, a missing or hidden main
// panel, or an open panel that needs the pointer. A new panel with buttons has to be added to the
// list below, or its buttons could not be reached with the mouse.
bool GameUI::WantsMouseLook() const {
    if (VehicleInputManager::controlMode != 1) return false;
    if (GlobalConstant::isPause || GlobalConstant::isGameOver || GlobalConstant::isGameSuccess) return false;
    if (!panels.mainPannel || !panels.mainPannel->activeSelf()) return false;
    // Every panel or card with buttons over the view, whether or not it pauses.
    for (const Ref<GameObject>* open :
         {&toturailImg, &panels.bigMap, &panels.pausePannel, &panels.helpPannel, &panels.gameplayStore,
          &panels.AchivementPannel, &panels.AmmoOutPannel, &panels.GunShopPannel, &panels.LowKicksPanel,
          &panels.gameOver, &panels.gameSuccess, &panels.LoadingBar})
        if (*open && (*open)->activeSelf()) return false;
    return true;
}

// After every step of the frame that may open or close a panel.
void GameUI::LateUpdate() {
    // Decided afresh every frame, so closing the last panel locks the cursor again without that
    // panel's code having to do it.
    Cursor::lockState = WantsMouseLook() ? CursorLockMode::Locked : CursorLockMode::None;

    // The hints stand where the touch controls would, on foot and before the end of the run.
    TrafficManager* traffic = TrafficManager::Instance.get();
    const bool driving = traffic && traffic->vehicleCamera && traffic->vehicleCamera->enabled();
    const bool hints = !TouchControlsShown() && !driving && !GlobalConstant::isGameOver;
    const bool pad = LastDevice::kind == InputDevice::Controller;
    // Both lines share one condition and split on the last used device, so at most one set of
    // hints is on. Picking up a controller swaps them on the next frame.
    SetActive(keyHints, hints && !pad);
    SetActive(padHints, hints && pad);
}

// Gives back 10 points of stamina per call, unless the hero is sprinting or the bar is already at
// 100.
void GameUI::StaminaRecover() {
    if (GlobalConstant::isFastRunnig || !staminaBar || staminaBar->value >= 100) return;
    staminaBar->SetValue(staminaBar->value + 10);
    // The breathing fades out instead of stopping: each call that leaves stamina above 50 takes
    // 0.3 off the volume, so 1.0 goes to 0.7 and then to 0.4.
    if (staminaBar->value > 50 && soundManager && soundManager->BreathingSource &&
        soundManager->BreathingSource->volume > 0)
        soundManager->BreathingSource->volume -= 0.3f;
}

void GameUI::ShowKicksPanel() { SetActive(panels.LowKicksPanel, true); }
void GameUI::HideKicksPanel() { SetActive(panels.LowKicksPanel, false); }
void GameUI::ShowStuntEndPanel() { SetActive(panels.stuntEnd, true); }

// Refreshes the dashboard from the car the vehicle camera follows. The car is looked up anew on
// each call, from the camera's target up through its parents, so a change of car needs no notice
// to the HUD. Without a driver the dashboard keeps its last values.
void GameUI::ShowVehicleUI() {
    TrafficManager* traffic = TrafficManager::Instance.get();
    VehicleCamera* follow = traffic ? traffic->vehicleCamera.get() : nullptr;
    Transform* followed = follow ? follow->target.get() : nullptr;
    driver = followed ? followed->GetComponentInParent<TrafficDriver>() : nullptr;
    if (!driver) return;
    if (panels.tachometer && !panels.tachometer->activeSelf()) panels.tachometer->SetActive(true);

    gearst = driver->currentGear();
    const float speed = driver->speed();
    // The cast drops the fraction, so 59.9 reads 59.
    Write(vehicleUI.speedText, std::to_string(static_cast<int>(speed)));
    if (Text* gear = vehicleUI.gearText.get()) {
        // With an automatic gearbox the speed has a say: at 1 or below the label shows N whatever
        // the gear, above 1 it shows the gear number, or R when the gear is below 1. With a manual
        // one, neutral is a state of its own and gear 0 means reverse.
        if (driver->automaticGear()) {
            if (gearst >= 1 && speed > 1) {
                gear->color = Color::green();
                gear->text = std::to_string(gearst);
            } else if (speed > 1) {
                gear->color = Color::red();
                gear->text = "R";
            } else {
                gear->color = Color::white();
                gear->text = "N";
            }
        } else if (driver->neutralGear()) {
            gear->color = Color::white();
            gear->text = "N";
        } else if (gearst != 0) {
            gear->color = Color::green();
            gear->text = std::to_string(gearst);
        } else {
            gear->color = Color::red();
            gear->text = "R";
        }
    }

    // At 0 rpm the angle is -175, and at 3000 rpm it is 150 - 175 = -25. The upper stop of 90 is
    // reached at 5300 rpm, and beyond that the needle stays put. The sign is turned around for the
    // rotation below.
    thisAngle = std::clamp(driver->engineRPM() / 20 - 175, -180.0f, 90.0f);
    if (vehicleUI.tachometerNeedle)
        vehicleUI.tachometerNeedle->transform().SetRotation(Quaternion::Euler(0, 0, -thisAngle));
    // The value is treated as a percentage: 50 draws the bar at half its width.
    if (vehicleUI.barShiftGUI)
        vehicleUI.barShiftGUI->transform().SetLocalScale({driver->powerShift() / 100, 1, 1});
}

// Places the hero's icon and the map camera above the hero, both pitched by 90 degrees. Heights
// are taken from the map plane: with the plane at 100 the icon sits at 105 and the camera at 110,
// so the icon stays between the two. The icon turns with the hero and the camera with the view.
void GameUI::ShowMiniMapUI() {
    if (!player) return;
    const Vector3 hero = player->position();
    const float base = mapUI.mapPlane ? mapUI.mapPlane->position().y : 0;
    if (instPlayerIcon) {
        Transform& icon = instPlayerIcon->transform();
        icon.SetRotation(Quaternion::Euler(90, player->eulerAngles().y, 0));
        icon.SetPosition({hero.x, base + 5, hero.z});
    }
    if (mapUI.miniMapView) {
        Transform& view = mapUI.miniMapView->transform();
        view.SetRotation(Quaternion::Euler(90, (camera ? camera->eulerAngles().y : 0) + 180, 0));
        view.SetPosition({hero.x, base + 10, hero.z});
    }
}

// Opens or closes the big map and swaps the rest of the HUD against it. This raises the pause flag
// but leaves the time scale alone, so the world keeps moving behind the map.
void GameUI::ShowBigMap(bool active) {
    GlobalConstant::isPause = active;
    if (mapUI.bigMapView) mapUI.bigMapView->transform().SetPosition(curPosBigMap);
    SetActive(mapUI.bigMapViewCamera, active);
    SetActive(panels.bigMap, active);
    SetActive(panels.miniMap, !active);
    // Closing the map turns the tachometer on even for a hero on foot; the next Update hides it
    // again when he is walking and neither a game over nor the gun shop holds that step back.
    SetActive(panels.tachometer, !active);
    const bool touch = TouchControlsShown();
    if (panels.playerControl) {
        panels.playerControl->SetActive(!active && touch);
        SetActive(panels.touchControlsRoot, !active && touch);
    }
    SetActive(panels.vehicleControl, !active && touch);
    SetActive(panels.Staminapannel, !active);
}

// Sizes are negative, so a positive value zooms in: -500 plus 100 gives -400, nearer to the
// closest view. Update limits the result while the map is open.
void GameUI::MapSize(float value) {
    if (mapUI.bigMapView) mapUI.bigMapView->orthographicSize += value;
}

namespace {

// Sets the flag alone. An action that must also freeze the world sets the time scale to 0 itself,
// as the store and achievement buttons do.
void Pause() { GlobalConstant::isPause = true; }
void Resume() {
    // Restores time as well as the flag, whether or not the matching action stopped it, so it can
    // be called from any panel.
    Time::timeScale = 1;
    GlobalConstant::isPause = false;
}

struct Button {
    // A plain function pointer, so the lambdas in the table cannot capture anything; the HUD they
    // work on comes in as the argument.
    void (*action)(GameUI& ui);
    bool clickSound = false;  // the click is heard after the action
};

// Every HUD button by the name the scene binds to btnClick.
const std::unordered_map<std::string_view, Button>& Buttons() {
    // Built on the first call and kept for the life of the program, so it is shared by the HUDs of
    // successive scenes. The keys are views of string literals, which live just as long, and a
    // click's std::string can be looked up without a copy.
    static const std::unordered_map<std::string_view, Button> buttons = {
        {"btnToturail", {[](GameUI& ui) {
             SetActive(ui.toturailImg, false);
             // Start reads this key and hides the card in later runs. The end panels hide the card
             // without setting it.
             PlayerPrefs::SetInt(GameUI::kHowToPlaySeenKey, 1);
         }}},
        {"btnPause", {[](GameUI& ui) {
             // With a network the pause interstitial may come up over the panel, so time keeps running.
             if (Application::internetReachability() == NetworkReachability::NotReachable)
                 Time::timeScale = 0;
             Pause();
             SetActive(ui.panels.mainPannel, false);
             SetActive(ui.panels.pausePannel, true);
             // The store has held 0 since Start, so the count has to go in before Save for the
             // saved state to match the run.
             Data::SetAmmo(GlobalConstant::ammoCount);
             PlayerPrefs::Save();  // a pause is a save point: the player may quit from here
             // The listener volume is global and stays at 0 until something sets it back, which
             // btnResume, btnRestart, btnNext and LoadMainmenu do.
             AudioListener::volume = 0;
         }}},
        {"btnResume", {[](GameUI& ui) {
             Resume();
             SetActive(ui.panels.pausePannel, false);
             SetActive(ui.panels.mainPannel, true);
             AudioListener::volume = 1;
         }}},
        {"btnRestart", {[](GameUI& ui) {
             // Comes before the load because the time scale and the pause flag are not part of the
             // scene and would carry over into the next one.
             Resume();
             SetActive(ui.panels.LoadingBar, true);
             ReloadCurrentScene();
             AudioListener::volume = 1;
         }}},
        {"btnMainMenu", {[](GameUI& ui) {
             Resume();
             // Leaving for the menu ends this scene, and the count held in ammoCount is put into
             // the store first.
             Data::SetAmmo(GlobalConstant::ammoCount);
             SetActive(ui.panels.pausePannel, false);
             SetActive(ui.panels.LoadingBar, true);
             SceneManager::LoadScene(1);
             Time::timeScale = 1;
         }}},
        // Desktops only: the pause panel's way out of the game (the button is hidden on phones).
        {"btnQuit", {[](GameUI&) {
             // Stored and saved ahead of Quit, in that order, so that the save has the current
             // count.
             Data::SetAmmo(GlobalConstant::ammoCount);
             PlayerPrefs::Save();
             Debug::Log("Quit from the pause panel");
             Application::Quit();
         }}},
        {"btnNext",
         {[](GameUI&) {
              Resume();
              const int mode = GlobalConstant::Mode;
              // In other modes the button just resumes and restores the sound; no scene is loaded.
              if (mode == 1 || mode == 3 || mode == 7) {
                  // With a last level of 9, a click on level 8 moves on to 9 and reloads, while a
                  // click on level 9 returns to the menu. The number is raised before the reload
                  // so that the new scene starts with it.
                  if (GlobalConstant::currentLevel < LastLevel(mode)) {
                      ++GlobalConstant::currentLevel;
                      ReloadCurrentScene();
                  } else {
                      SceneManager::LoadScene("Menu");
                  }
              }
              AudioListener::volume = 1;
          },
          true}},
        {"btnHelp", {[](GameUI& ui) {
             SetActive(ui.panels.helpPannel, true);
             SetActive(ui.panels.mainPannel, false);
             Pause();
         }}},
        {"btnGotIt", {[](GameUI& ui) {
             SetActive(ui.panels.helpPannel, false);
             SetActive(ui.panels.mainPannel, true);
             // btnHelp raised the flag without stopping time, so there is no time scale to restore
             // here.
             GlobalConstant::isPause = false;
         }}},
        {"btnGunShop", {[](GameUI& ui) {
             SetActive(ui.panels.GunShopPannel, true);
             SetActive(ui.panels.mainPannel, false);
             StoreCalls::GunsResetPostion(ui.store.get());
         }}},
        {"btnInGamePannel",
         {[](GameUI& ui) {
              // Unlike btnPause, this stops time with or without a network.
              Time::timeScale = 0;
              Pause();
              SetActive(ui.panels.gameplayStore, true);
              SetActive(ui.panels.mainPannel, false);
          },
          true}},
        {"btnCloseStore",
         {[](GameUI& ui) {
              Resume();
              SetActive(ui.panels.gameplayStore, false);
              SetActive(ui.panels.mainPannel, true);
              // Closing the store gives the view back to the main camera and puts the shop's model
              // away.
              SetActive(ui.panels.mainCamera, true);
              SetActive(ui.panels.shopModelOn, false);
              if (ui.updateCharacter) ui.updateCharacter->UpdateCloth();
          },
          true}},
        {"btnAchivementBtn",
         {[](GameUI& ui) {
              Time::timeScale = 0;
              Pause();
              SetActive(ui.panels.mainPannel, false);
              SetActive(ui.panels.AchivementPannel, true);
          },
          true}},
        {"btnAchivementClose",
         {[](GameUI& ui) {
              Resume();
              SetActive(ui.panels.mainPannel, true);
              SetActive(ui.panels.AchivementPannel, false);
          },
          true}},
        {"btnCancel", {[](GameUI& ui) {
             SetActive(ui.panels.AmmoOutPannel, false);
             Resume();
         }}},
        {"btnWatchVideo", {[](GameUI&) {
             // Set before the ad is asked for, so the value is in place when the result comes
             // back.
             GlobalConstant::watchVideo = 6;
             GameUI::ShowRewardedAd();
         }}},
        {"btnChangeMusic", {[](GameUI& ui) {
             if (ui.soundManager) ui.soundManager->MusicChange();
         }}},
        {"btnChangeMusicOff", {[](GameUI& ui) {
             if (ui.soundManager) ui.soundManager->MusicOff();
         }}},
    };
    return buttons;
}

}  // namespace

// Runs the action bound to a button's name. The name comes from scene data, so an unknown one is
// logged and ignored rather than treated as fatal; a new button needs an entry in Buttons under
// exactly the name the scene sends.
void GameUI::btnClick(std::string btnName) {
    const auto& buttons = Buttons();
    const auto button = buttons.find(btnName);
    if (button == buttons.end()) {
        Debug::LogError("GameUI on '", gameObject().name, "': no button '", btnName,
                        "' (the click does nothing)");
        return;
    }
    button->second.action(*this);
    if (button->second.clickSound && soundManager) soundManager->BtnClickSound();
}

void GameUI::LoadMainmenu() {
    SceneManager::LoadScene("Menu");
    // Undoes the mute that btnPause applies, which would otherwise last into the menu.
    AudioListener::volume = 1;
}

// An end panel takes the screen: the how-to-play card closes rather than stay under it (it is not
// counted as read, so it comes back next run).
void GameUI::GameOverFunction() {
    SetActive(toturailImg, false);
    SetActive(panels.mainPannel, false);
    SetActive(panels.gameOver, true);
}

void GameUI::GameSuccessFunction() {
    SetActive(toturailImg, false);
    SetActive(panels.gameSuccess, true);
    // The reward is paid through the counter, so a scene without one pays nothing at this step.
    if (moneyCounter) moneyCounter->AddCoins(500);
    SetActive(missionSuccesParticle, true);
    if (GlobalConstant::Mode == 1) {
        getCurretLevelUnlock1 = Data::GetUnlockLevelModeChase();
        // Only a win on the newest open level unlocks another: with 3 stored, winning level 3
        // stores 4, while replaying level 1 leaves it at 3. Reading the store again afterwards
        // keeps the field equal to what was saved.
        if (getCurretLevelUnlock1 == GlobalConstant::currentLevel)
            Data::SetUnlockLevelModeChase(getCurretLevelUnlock1 + 1);
        getCurretLevelUnlock1 = Data::GetUnlockLevelModeChase();
    }
}

// Shows the success panel at once, without the 3 s wait that Update puts before it.
void GameUI::GameEndStuntMode() { GameSuccessFunction(); }

void GameUI::ShowRewardedAd() {
    // The second network is asked first and the third serves as the fallback. When neither has an
    // ad ready, the call does nothing.
    if (SecondNetwork::IsReady("rewardedVideo"))
        SecondNetwork::Show("rewardedVideo", &GameUI::HandleShowResult);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
}

void GameUI::HandleShowResult(ShowResult result) {
    // A skipped or failed ad earns nothing. For a finished one, isStoreWatch decides whether the
    // store's reward or the general one is given.
    if (result != ShowResult::Finished) return;
    if (GlobalConstant::isStoreWatch)
        Data_KTN::StoreRewardedAdWathced();
    else
        Data_KTN::RewardedAdWatched();
}
