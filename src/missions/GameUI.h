#pragma once
// The gameplay HUD: money, ammunition, kills, kicks, stamina and health; the on-screen controls
// switched between on foot and driving; the vehicle dashboard and the big map; every HUD button
// through btnClick(name); and the end of a run: the shared isGameOver / isGameSuccess flags become
// the game-over or success panel (one of them, once per scene), the success reward and the next
// chase level's unlock. While a race runs (Mode 4) RankText shows the player's live place.
//
// While the vehicle follow camera is on, the HUD refreshes the dashboard itself each frame
// (ShowVehicleUI stays callable from the scene as well).
//
// One per scene, reached through Instance (set on creation). Pause is the pair (isPause, time
// scale): the help panel and the big map pause without stopping time; the store, the achievements,
// the out-of-ammunition panel and the pause button without a network stop it; every resume sets
// the time scale back to 1.
//
// The HUD calls the gun store and the clothing refresh through their headers (store/Store.h,
// player/CharaterUpgradeController.h); a scene without one skips it. The coin
// label follows Data::CoinsChanged; state, audio and ads reach the HUD through HudPort (registered on Awake,
// cleared on OnDestroy). Every button goes through btnClick(name), one table of names and actions.
//
// Desktop play:
// - The touch scheme's controls (touchControlsRoot, playerControl, vehicleControl) are shown only in
//   touch control (control mode 2). A finger on the screen in keyboard control switches the run to
//   touch control, where the drawn zones work. In keyboard and controller control keyHints or padHints
//   (a controller used last) stand in their place while the hero is on foot.
// - In keyboard control the HUD asks for mouse look with a captured cursor (Cursor::lockState
//   Locked) while the hero is played, and frees it while any panel or card is open, during the
//   pause, the big map and at the end of a run; the window applies it (Alt, focus, click to capture).
// - The how-to-play card shows until the player closes it once (kHowToPlaySeenKey in the settings
//   store), and an end panel closes it rather than opening over it.
// - "btnQuit" on the pause panel ends the game on desktops (quitButton is hidden on phones).
#include <string>

#include "platform/ads/ShowResult.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "state/HudPort.h"

class Camera;
class CharaterUpgradeController;
class Image;
class MoneyCounterAdd;
class Slider;
class SoundManger;
class Text;
class TouchController;
class TrafficDriver;

// The HUD's panels and widgets (all scene-set).
struct Panels {
    Ref<GameObject> tachometer;         // vehicle dashboard
    Ref<GameObject> miniMap;            // minimap frame
    Ref<GameObject> bigMap;             // big-map panel
    Ref<GameObject> vehicleControl;     // driving buttons (optional)
    Ref<GameObject> playerControl;      // on-foot buttons (optional)
    Ref<GameObject> touchControlsRoot;  // the touch-input package's on-screen controls
    Ref<GameObject> gameOver;
    Ref<GameObject> gameSuccess;
    Ref<GameObject> pausePannel;
    Ref<GameObject> loadingPannel;  // not used by the HUD
    Ref<GameObject> GunShopPannel;
    Ref<GameObject> ShopButton;  // shown while the hero stands on a gun-shop point
    Ref<GameObject> AmmoOutPannel;
    Ref<Text> AmmoText;
    Ref<Text> money;                // coin label; follows Data::CoinsChanged
    Ref<GameObject> Staminapannel;  // optional
    Ref<GameObject> mainPannel;
    Ref<GameObject> helpPannel;
    Ref<GameObject> gameplayStore;
    Ref<GameObject> shopModelOn;  // store preview model
    Ref<GameObject> mainCamera;   // re-activated when the store closes
    Ref<GameObject> AchivementPannel;
    Ref<GameObject> wrongWayPannel;  // not used by the HUD
    Ref<Text> playerPosition;        // final race position (optional)
    Ref<GameObject> LoadingBar;
    Ref<GameObject> LowKicksPanel;
    Ref<GameObject> stuntEnd;  // shown when a car reaches the end of a stunt track (optional)
    void VisitFields(FieldVisitor& f);
};

// Map cameras and icons (scene-set).
struct MapUI {
    Ref<GameObject> playerIcon;  // not used by code
    Ref<Camera> miniMapView;
    Ref<Camera> bigMapView;            // orthographic; its size is kept negative (-783 .. -200)
    Ref<Transform> mapPlane;           // its height is the map's base height
    Ref<GameObject> bigMapViewCamera;  // the object holding the big-map camera
    void VisitFields(FieldVisitor& f);
};

// Dashboard widgets (scene-set).
struct VehicleUI {
    Ref<Image> tachometerNeedle;
    Ref<Image> barShiftGUI;
    Ref<Text> speedText;
    Ref<Text> gearText;
    Ref<GameObject> musicOffbtn;  // not used by code
    Ref<GameObject> musicOnbtn;   // not used by code
    Ref<GameObject> musicPannel;  // the in-car music buttons
    void VisitFields(FieldVisitor& f);
};

class GameUI : public Behaviour, public HudPort {
    GP_OBJECT(GameUI, Behaviour)
public:
    static inline Ref<GameUI> Instance;
    static inline Ref<GameObject> instPlayerIcon;  // used by ShowMiniMapUI; nothing assigns it

    // The second ad network's result of a shown video.
    using ShowResult = ::ShowResult;

    Panels panels;
    MapUI mapUI;
    VehicleUI vehicleUI;

    // Set on start from the traffic manager's player camera.
    Ref<Transform> player;
    Ref<Transform> camera;

    int gearst = 0;
    float thisAngle = -150;
    Ref<TrafficDriver> driver;  // of the vehicle the follow camera follows; set by ShowVehicleUI
    Vector3 curPosBigMap;
    Ref<SoundManger> soundManager;
    Ref<Behaviour> store;  // the gun store (Store)

    Ref<GameObject> toturailImg;
    Ref<GameObject> pointCanvas;  // hidden when the ammunition runs out
    Ref<Text> kicksCount;
    Ref<TouchController> touchControl;  // not used by the HUD
    Ref<Slider> staminaBar;             // 0 .. 100
    Ref<Slider> healthBar;
    Ref<GameObject> raceTrackColliderColliders;
    Ref<Text> RankText;
    Ref<GameObject> RaceEndParticle;  // optional
    Ref<Text> Objectivetext;
    Ref<Text> totalKill;   // the kill label (optional); the counter is GlobalConstant::totalKill
    Ref<Text> targetKill;  // not used by the HUD
    Ref<GameObject> missionSuccesParticle;  // optional
    Ref<MoneyCounterAdd> moneyCounter;      // the success panel's reward counter (optional)
    int tempAmmo = 0;
    int tempKill = 0;
    Ref<CharaterUpgradeController> updateCharacter;  // the hero's clothing, found on start
    int temp = 0;                                    // the radio track the sound manager last switched to
    bool isRun = false;                              // the end of the run has been handled
    bool isRecover = true;                           // the breathing sound may still start
    int getCurretLevelUnlock1 = 0;
    int getCurretLevelUnlock2 = 0;
    int getCurretLevelUnlock3 = 0;
    int getCurretLevelUnlock4 = 0;
    int getCurretLevelUnlock5 = 0;
    int getCurretLevelUnlock7 = 0;
    int tempRank = 0;  // the race place RankText shows

    // Desktop play (see above): optional scene references.
    Ref<GameObject> keyHints;    // the keys, in keyboard control
    Ref<GameObject> padHints;    // the controller's buttons, once a controller was used last
    Ref<GameObject> quitButton;  // the pause panel's Quit
    static inline const char* kHowToPlaySeenKey = "hud.howToPlaySeen";

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The touch scheme's on-screen controls are the ones to show (control mode 2).
    static bool TouchControlsShown();
    // Keyboard control with the hero in play and nothing open over the view: mouse look captures.
    bool WantsMouseLook() const;

    // HudPort
    void HideAmmoOutPanel() override;
    void RadioTrackChanged(int track) override;
    void ShowKicksPanel() override;

    void HideKicksPanel();
    // A car reached the end of a stunt track: the stunt-end panel, before the success panel.
    void ShowStuntEndPanel();
    void ShowVehicleUI();
    void ShowMiniMapUI();
    void ShowBigMap(bool active);
    void MapSize(float value);
    void StaminaRecover();
    // The HUD's buttons by the name the scene binds; an unknown name is one error line and no step.
    void btnClick(std::string btnName);
    void LoadMainmenu();
    void GameOverFunction();
    void GameSuccessFunction();
    void GameEndStuntMode();
    static void ShowRewardedAd();
    static void HandleShowResult(ShowResult result);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GameUI>& m);

private:
    int coinsToken_ = 0;
};
