// The HUD: one end of the run per scene (a game over wins over a success raised with it), its
// panel delays, race ranks, the pause and resume pairs with and without a network, stamina and the
// breathing sound, the big map, the control switching on the vehicle camera, and the buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "audio/SoundManger.h"
#include "flow/LevelManager.h"
#include "missions/GameUI.h"
#include "missions/MoneyCounterAdd.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/Cursor.h"
#include "platform/input/LastDevice.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/packages/VehicleController.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/PlayerCamera.h"
#include "state/Data.h"
#include "store/Store.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HudRig.h"
#include "support/TestTone.h"

namespace {

// Each test runs against one small scene: ears, sound manager, traffic with a hero, then a HUD.
// The constructor builds it without running a frame, so a test can still change references or
// global state before StartHud lets the HUD start. From there tests set GlobalConstant flags,
// press buttons by name through btnClick or call HUD methods directly, then read panels, labels,
// time scale and sound. Much of that state is static and outlives the scene, which is why both
// ends of the fixture reset it.
class GameUITest : public GameTest {
protected:
    // The statics are emptied first so that nothing from an earlier test is taken for this
    // scene's. Sound and traffic are made before the HUD, which must have found the hero and the
    // sound manager by the end of its first frame. The clips and the null canvas that these calls
    // use are ready, since member initialisers run before this body.
    GameUITest() {
        GameUI::Instance.Reset();
        SoundManger::Instance.Reset();
        TrafficManager::Instance.Reset();
        AudioListener::volume = 1;
        GameObject::Create("Ears")->AddComponent<AudioListener>();
        MakeSound();
        MakeTraffic();
        Build();
    }
    // Puts back the static state that the tests change: singletons, the forced network state,
    // volume, level, control mode, last device, cursor and a quit request. A test that touches
    // another static needs its reset added here, or the value leaks into the next test.
    ~GameUITest() override {
        Application::SetReachabilityForTests(std::nullopt);
        AudioListener::volume = 1;
        GameUI::Instance.Reset();
        SoundManger::Instance.Reset();
        TrafficManager::Instance.Reset();
        VehicleInputManager::Instance.Reset();
        LevelManager::instance.Reset();
        LevelHandler::instance.Reset();
        LevelManager::currentLevel = 0;
        VehicleInputManager::controlMode = 1;
        LastDevice::Reset();
        Cursor::lockState = CursorLockMode::None;
        Application::ClearQuitRequest();
    }

    GameObject* Child(GameObject* parent, const char* name, bool active = true) {
        return rigs::Child(parent, name, active);
    }
    Text* Label(GameObject* parent, const char* name) { return rigs::Label(parent, name); }
    Slider* Bar(const char* name, float value) { return rigs::Bar(canvas, name, value); }
    // With playOnAwake off a source starts silent, so isPlaying() in a test tells of a call made
    // by the code under test and not of the source's own start.
    AudioSource* Source(GameObject* parent, const char* name) {
        auto* s = Child(parent, name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }

    // Makes a new manager on each call; the level test needs one after every scene load. The clips
    // stay owned by the fixture and are handed over as plain pointers, so tests can recognise a
    // sound by comparing addresses.
    void MakeSound() {
        GameObject* go = GameObject::Create("SoundManger");
        sm = go->AddComponent<SoundManger>();
        sm->sourcePlaying = Source(go, "Music");
        sm->tempSoundPlay = Source(go, "Effects");
        sm->BreathingSource = Source(go, "Breathing");
        sm->handsUpsoundSource = Source(go, "HandsUp");
        sm->S_GameOver = over.get();
        sm->S_btnclick = click.get();
        sm->S_breathSound = breath.get();
    }

    // Gives the HUD its way to the player: traffic manager, then player camera, then that camera's
    // target, the hero's transform. The vehicle camera hangs on the same manager and is what the
    // driving tests switch.
    void MakeTraffic() {
        GameObject* go = GameObject::Create("Traffic");
        traffic = go->AddComponent<TrafficManager>();
        hero = GameObject::Create("Hero");
        GameObject* camObj = GameObject::Create("PlayerCamera");
        // Switched off: only its target matters to the HUD.
        auto* cam = camObj->AddComponent<PlayerCamera>();
        cam->SetEnabled(false);
        cam->target = &hero->transform();
        traffic->playerCamera = cam;
        GameObject* follow = GameObject::Create("VehicleCamera");
        follow->AddComponent<Camera>();
        vehicleCamera = follow->AddComponent<VehicleCamera>();
        // Off means on foot. Tests enable this camera to put the HUD into driving, and disable it
        // again to walk.
        vehicleCamera->SetEnabled(false);
        traffic->vehicleCamera = vehicleCamera;
    }

    // The HUD rig's canvas; a second call makes a fresh one.
    void Build() {
        // Destroying the old canvas takes effect with the frame that follows, and that frame still
        // runs with whatever global flags the last round left up. Pointers into the old HUD are
        // dead afterwards, so a test must read ui, canvas and inputs again after calling Build.
        if (canvas) {
            Object::Destroy(canvas);
            scope.Frames(1);  // gone before the new one wakes
        }
        rigs::Hud hud = rigs::MakeHud();
        canvas = hud.canvas;
        inputs = hud.inputs;
        ui = hud.ui;
    }

    // The scene's first frame runs the HUD's start.
    void StartHud() { scope.Frames(1); }
    // Looks at the object's own switch and not at its parents'. An unset or destroyed reference
    // counts as inactive, so EXPECT_FALSE(Active(x)) also passes when x is empty.
    bool Active(const Ref<GameObject>& go) const { return go && go->activeSelf(); }

    std::unique_ptr<AudioClip> over = TestTone("over", 4), click = TestTone("click", 0.05f),
                               breath = TestTone("breath", 2);
    SoundManger* sm = nullptr;
    TrafficManager* traffic = nullptr;
    VehicleCamera* vehicleCamera = nullptr;
    GameObject* hero = nullptr;
    GameObject* canvas = nullptr;
    GameUI* ui = nullptr;
    VehicleInputManager* inputs = nullptr;
};

// No frame is run here, so the 1000 must come from creation alone. The first frame would already
// move the saved rounds into the run and leave 0 in the store, as the next-but-one test expects.
TEST_F(GameUITest, CreationSetsTheInstanceAndStoresAThousandRounds) {
    EXPECT_EQ(GameUI::Instance.get(), ui);
    EXPECT_EQ(GlobalConstant::ammoCount, 1000);
    EXPECT_EQ(Data::getAmmo(), 1000);
}

// Two required references and one optional one are cleared. A single error line has to name both
// required ones and leave out the optional one, and the shop and success steps must then still
// work around the gaps.
TEST_F(GameUITest, UnsetSceneReferencesAreOneErrorLineAndTheHudGoesOn) {
    ExpectErrors expected{"scene references not set"};
    ui->panels.ShopButton.Reset();
    ui->vehicleUI.gearText.Reset();
    ui->moneyCounter.Reset();  // optional: not worth a word
    // Capturing has to begin before StartHud, because the check for unset references reports
    // during the HUD's start.
    LogCapture log;
    StartHud();
    GlobalConstant::isOnGunShopingPoint = true;
    GlobalConstant::isGameSuccess = true;
    // Long enough to pass the three-second wait before the success panel opens.
    scope.Seconds(3.2f);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("panels.ShopButton"));
    EXPECT_TRUE(log.Has("vehicleUI.gearText"));
    EXPECT_FALSE(log.Has("moneyCounter"));
    EXPECT_TRUE(Active(ui->panels.gameSuccess));
}

// Objective text, ammunition and shooting control depend on the mode. Mode 6 takes the 1000 stored
// rounds; mode 3 ignores them for totalBulletSM, here 12. The objective names vehicles when the
// level has some to destroy, as with the 2 cars of the second case.
TEST_F(GameUITest, StartFillsTheLabelsFromTheStoreAndTheLevel) {
    struct Case {
        int mode, cars;
        int ammo;  // expected ammunition: the stored 1000, or the shooting mode's bullets
        const char* objective;
    } cases[] = {
        {6, 0, 1000, "You Have to Kill 4 Robots to complete this Mission"},
        {3, 2, 12, "You Have to Kill 4 Robots and Destroy 2 Vehicles to complete this Mission"},
    };
    for (const Case& c : cases) {
        Build();
        GlobalConstant::Mode = c.mode;
        GlobalConstant::totalBulletSM = 12;
        GlobalConstant::totalKill = 3;
        // Shooting control, game over and, below, a time scale of 0.5 are set to values the start
        // has to correct. Left at their defaults, the checks further down could pass without the
        // start doing anything.
        GlobalConstant::isShootControlOn = true;
        GlobalConstant::isGameOver = true;
        Data::SetCoins(750);
        Data::SetAmmo(1000);
        // Hanging the levels under the canvas lets the next round's Build remove them together
        // with the old HUD.
        GameObject* levels = Child(canvas, "Levels");
        auto* level = Child(levels, "Level0")->AddComponent<LevelHandler>();
        level->totalHavetoKill = 4;
        level->totalCarHaveToDestroy = c.cars;
        levels->AddComponent<LevelManager>()->levels = {level};
        Time::timeScale = 0.5f;
        StartHud();
        EXPECT_EQ(ui->Objectivetext->text, c.objective);
        EXPECT_EQ(ui->panels.money->text, "750");
        EXPECT_EQ(ui->totalKill->text, "3");
        EXPECT_EQ(GlobalConstant::ammoCount, c.ammo);
        EXPECT_EQ(ui->panels.AmmoText->text, std::to_string(c.ammo));
        EXPECT_EQ(Data::getAmmo(), 0) << "the saved ammunition is taken into the run";
        EXPECT_EQ(GlobalConstant::isShootControlOn, c.mode == 3);
        EXPECT_FALSE(GlobalConstant::isGameOver);
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_EQ(ui->player.get(), &hero->transform());
        EXPECT_EQ(ui->soundManager.get(), sm);
    }
}

// Both end flags go up before the same frame, so the HUD has to choose. The controls go at once,
// while the panel waits one second in mode 3 and three seconds in modes 6 and 1.
TEST_F(GameUITest, GameOverAndSuccessInOneFrameOpenOnlyTheGameOverPanelAfterItsDelay) {
    const std::pair<int, float> cases[] = {{3, 1.0f}, {6, 3.0f}, {1, 3.0f}};
    for (auto [mode, delay] : cases) {
        Build();
        auto* reward = Child(canvas, "Reward")->AddComponent<MoneyCounterAdd>();
        ui->moneyCounter = reward;
        GlobalConstant::Mode = mode;
        StartHud();
        // Throttle and steering are held so that the zeros after the frame show the HUD letting go
        // of them. The 37 rounds below differ from the stored amounts for the same reason: finding
        // 37 proves the save.
        VehicleInputManager::accelFwd = 1;
        VehicleInputManager::steering = -1;
        GlobalConstant::ammoCount = 37;
        GlobalConstant::isGameOver = true;
        GlobalConstant::isGameSuccess = true;
        scope.Frames(1);
        EXPECT_EQ(VehicleInputManager::accelFwd, 0);
        EXPECT_EQ(VehicleInputManager::steering, 0);
        EXPECT_FALSE(Active(ui->panels.playerControl));
        EXPECT_FALSE(Active(ui->panels.touchControlsRoot));
        EXPECT_EQ(Data::getAmmo(), 37);
        EXPECT_EQ(sm->sourcePlaying->clip.get(), over.get());
        EXPECT_TRUE(Active(ui->panels.mainPannel)) << "the success step would have hidden it at once";

        // The two waits bracket the delay. For mode 3 the panel must be closed after about 0.9
        // seconds and open after about 1.1; for the others the same holds around three seconds.
        scope.Seconds(delay - 0.1f);
        EXPECT_FALSE(Active(ui->panels.gameOver)) << "mode " << mode;
        scope.Seconds(0.2f);
        EXPECT_TRUE(Active(ui->panels.gameOver)) << "mode " << mode;
        EXPECT_FALSE(Active(ui->panels.mainPannel));
        // Outlasts the three-second success delay as well, so a success that was merely queued
        // behind the game over would show up here.
        scope.Seconds(3.5f);
        EXPECT_FALSE(Active(ui->panels.gameSuccess)) << "mode " << mode;
        EXPECT_EQ(reward->tempMoney, 0) << "no reward after a game over";
        // The flags are global and survive the HUD. Left up, they would still be set during the
        // frame that Build runs at the start of the next round.
        GlobalConstant::isGameOver = GlobalConstant::isGameSuccess = false;
    }
}

// The rank text, the particles and the hiding of the rank label come in the first frame, ahead of
// the panel, which follows after three seconds. Rank 7 earns the same 500 as rank 1; what a win
// adds is the particle effect.
TEST_F(GameUITest, RaceSuccessWritesTheRankWithItsSuffixAndCelebratesOnlyAWin) {
    const std::tuple<int, const char*, bool> cases[] = {
        {1, "1st", true}, {2, "2nd", false}, {3, "3rd", false}, {4, "4th", false}, {7, "7th", false}};
    for (auto [rank, text, win] : cases) {
        Build();
        auto* reward = Child(canvas, "Reward")->AddComponent<MoneyCounterAdd>();
        ui->moneyCounter = reward;
        GlobalConstant::Mode = 4;
        StartHud();
        GlobalConstant::playerRank = rank;
        GlobalConstant::isGameSuccess = true;
        scope.Frames(1);
        EXPECT_EQ(ui->panels.playerPosition->text, text);
        EXPECT_EQ(Active(ui->RaceEndParticle), win) << rank;
        EXPECT_FALSE(Active(ui->raceTrackColliderColliders));
        EXPECT_FALSE(ui->RankText->gameObject().activeSelf());
        EXPECT_FALSE(Active(ui->panels.mainPannel));
        // One frame has already passed, so 2.9 seconds stop just short of the three-second delay
        // and the next 0.2 go just beyond it.
        scope.Seconds(2.9f);
        EXPECT_FALSE(Active(ui->panels.gameSuccess));
        scope.Seconds(0.2f);
        EXPECT_TRUE(Active(ui->panels.gameSuccess));
        EXPECT_EQ(reward->tempMoney, 500);
        GlobalConstant::isGameSuccess = false;
    }
}

// While a race runs the rank label shows the player's place as it changes; outside racing mode, or
// before the first ranking, it stays as it was.
TEST_F(GameUITest, RaceRankLabelFollowsThePlayersPlaceWhileTheRaceRuns) {
    Build();
    GlobalConstant::Mode = 6;
    StartHud();
    // Hidden by hand so that its later appearance is the work of the race step: mode 6 must leave
    // it off, and mode 4 must turn it on even while the rank is still 0 and the text empty.
    ui->RankText->gameObject().SetActive(false);
    GlobalConstant::playerRank = 3;
    scope.Frames(1);
    EXPECT_FALSE(ui->RankText->gameObject().activeSelf()) << "open world: no rank";

    GlobalConstant::Mode = 4;
    GlobalConstant::playerRank = 0;
    scope.Frames(1);
    EXPECT_TRUE(ui->RankText->gameObject().activeSelf());
    EXPECT_EQ(ui->RankText->text, "") << "not ranked yet";
    // 2 and 12 are both here because the suffix can't come from the last digit alone: 2 gives
    // "2nd" but 12 gives "12th". The places also go up and down, so the label has to follow
    // changes in both directions.
    const std::pair<int, const char*> places[] = {{4, "4th"}, {2, "2nd"}, {12, "12th"}, {1, "1st"}};
    for (auto [rank, text] : places) {
        GlobalConstant::playerRank = rank;
        scope.Frames(1);
        EXPECT_EQ(ui->RankText->text, text) << rank;
    }
    GlobalConstant::isGameSuccess = true;
    // The second frame checks that the per-frame rank step does not bring the label back, since
    // the mode is still 4 and a rank is still set.
    scope.Frames(2);
    EXPECT_FALSE(ui->RankText->gameObject().activeSelf()) << "the end of the race takes it off";
    GlobalConstant::isGameSuccess = false;
}

// With 2 stored as unlocked, finishing chase level 2 raises it to 3, while replaying level 1
// leaves it at 2. Mode 6 leaves it alone even though the level number matches. The success
// function is called directly, which skips the delay before the panel.
TEST_F(GameUITest, ChaseSuccessUnlocksTheNextLevelOnlyFromTheLastUnlockedOne) {
    const std::tuple<int, int, int> cases[] = {
        {1, 2, 3}, {1, 1, 2}, {6, 2, 2}};  // mode, level, unlocked after
    for (auto [mode, level, unlocked] : cases) {
        // The first case raises the stored level to 3, so it is set back to 2 for each round.
        Data::SetUnlockLevelModeChase(2);
        GlobalConstant::Mode = mode;
        GlobalConstant::currentLevel = level;
        ui->GameSuccessFunction();
        EXPECT_EQ(Data::GetUnlockLevelModeChase(), unlocked) << mode << " " << level;
        EXPECT_TRUE(Active(ui->panels.gameSuccess));
    }
}

// Any kind of connection keeps the time scale at 1 during a pause; without one it drops to 0. The
// other effects do not depend on the network: the pause flag, the mute, the panel swap and the
// saving of the ammunition.
TEST_F(GameUITest, PauseStopsTimeOnlyWithoutANetworkAndAlwaysMutes) {
    const std::pair<NetworkReachability, float> cases[] = {
        {NetworkReachability::NotReachable, 0.0f},
        {NetworkReachability::ReachableViaLocalAreaNetwork, 1.0f},
        {NetworkReachability::ReachableViaCarrierDataNetwork, 1.0f}};
    StartHud();
    for (auto [reach, scale] : cases) {
        Application::SetReachabilityForTests(reach);
        // A fresh count in the run, so that reading 55 from the store afterwards shows that
        // pausing wrote it there.
        GlobalConstant::ammoCount = 55;
        ui->btnClick("btnPause");
        EXPECT_EQ(Time::timeScale, scale);
        EXPECT_TRUE(GlobalConstant::isPause);
        EXPECT_EQ(AudioListener::volume, 0);
        EXPECT_TRUE(Active(ui->panels.pausePannel));
        EXPECT_FALSE(Active(ui->panels.mainPannel));
        EXPECT_EQ(Data::getAmmo(), 55);

        // Besides checking the way back, this leaves time, volume and panels as the next case
        // needs to find them.
        ui->btnClick("btnResume");
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(GlobalConstant::isPause);
        EXPECT_EQ(AudioListener::volume, 1);
        EXPECT_FALSE(Active(ui->panels.pausePannel));
        EXPECT_TRUE(Active(ui->panels.mainPannel));
    }
}

// Store and achievements stop time and click once on opening and once on closing, which makes 2.
// Help raises the pause flag too but leaves time running and makes no sound. After closing, the
// three of them must end in the same resumed state.
TEST_F(GameUITest, ModalPanelsStopTimeAndClickWhileHelpOnlyPauses) {
    StartHud();
    struct Case {
        const char* open;
        const char* close;
        float pausedScale;
        bool clicks;
    } cases[] = {{"btnInGamePannel", "btnCloseStore", 0, true},
                 {"btnAchivementBtn", "btnAchivementClose", 0, true},
                 {"btnHelp", "btnGotIt", 1, false}};
    for (const Case& c : cases) {
        // Clicks are counted as a difference from here, so sounds left from an earlier round do
        // not matter.
        const int before = sm->tempSoundPlay->oneShotCount();
        ui->btnClick(c.open);
        EXPECT_EQ(Time::timeScale, c.pausedScale) << c.open;
        EXPECT_TRUE(GlobalConstant::isPause) << c.open;
        EXPECT_FALSE(Active(ui->panels.mainPannel)) << c.open;
        ui->btnClick(c.close);
        EXPECT_EQ(Time::timeScale, 1) << c.close;
        EXPECT_FALSE(GlobalConstant::isPause) << c.close;
        EXPECT_TRUE(Active(ui->panels.mainPannel)) << c.close;
        EXPECT_EQ(sm->tempSoundPlay->oneShotCount() - before, c.clicks ? 2 : 0) << c.open;
        sm->tempSoundPlay->Stop();
    }
}

// Names are matched exactly: the empty string, a different case and a trailing space are refused
// just like a name that means nothing.
TEST_F(GameUITest, UnknownButtonNamesAreOneErrorLineEachAndDoNothing) {
    StartHud();
    // A time scale of 0.5 and a raised pause flag are a mix that neither pausing nor resuming
    // leaves behind, so a button that ran by mistake would disturb at least one of them.
    Time::timeScale = 0.5f;
    GlobalConstant::isPause = true;
    for (const char* name : {"", "btnpause", "btnPause ", "btnNothing", "BtnClick"}) {
        // Created anew for each name, so the count of one error line belongs to that name alone.
        ExpectErrors expected{"no button '" + std::string(name) + "'"};
        LogCapture log;
        ui->btnClick(name);
        EXPECT_EQ(log.ErrorCount(), 1) << name;
        EXPECT_TRUE(log.Has("no button '" + std::string(name) + "'")) << name;
        EXPECT_EQ(Time::timeScale, 0.5f) << name;
        EXPECT_TRUE(GlobalConstant::isPause) << name;
        EXPECT_EQ(AudioListener::volume, 1) << name;
        EXPECT_TRUE(Active(ui->panels.mainPannel)) << name;
        EXPECT_FALSE(Active(ui->panels.pausePannel)) << name;
        EXPECT_TRUE(Active(ui->toturailImg)) << name;
        EXPECT_EQ(sm->tempSoundPlay->oneShotCount(), 0) << name;
    }
}

// Opening the shop does three things: it turns the showcase camera on, sets the store back to its
// first gun and swaps the main panel for the shop's.
TEST_F(GameUITest, TheGunShopButtonOpensTheStoreTheSceneNames) {
    GameObject* shop = Child(canvas, "GunStore");
    auto* store = shop->AddComponent<Store>();
    // The camera is a child of the canvas, not of the shop, so it outlives the shop object
    // destroyed further down.
    store->weaponCamera = Child(canvas, "WeaponCamera", false);
    // Starting at 3 makes the return to 0 visible.
    store->index_ = 3;
    ui->store = store;
    ExpectErrors errors({"the showcase expects 8"});  // a store with nothing on show says so
    StartHud();
    ui->btnClick("btnGunShop");
    EXPECT_TRUE(Active(store->weaponCamera)) << "the showcase camera takes over";
    EXPECT_EQ(store->index_, 0) << "the showcase starts at its first gun";
    EXPECT_TRUE(Active(ui->panels.GunShopPannel));
    EXPECT_FALSE(Active(ui->panels.mainPannel));

    // Without a store in the scene the panel still opens.
    store->weaponCamera->SetActive(false);
    Object::Destroy(shop);
    scope.Frames(1);
    ui->btnClick("btnGunShop");
    EXPECT_TRUE(Active(ui->panels.GunShopPannel));
}

// Whoever changes the balance, the coin label shows the new total; a HUD that is gone hears nothing.
TEST_F(GameUITest, TheCoinLabelFollowsEveryChangeOfTheBalance) {
    Data::SetCoins(40);
    StartHud();
    EXPECT_EQ(ui->panels.money->text, "40");
    // No frame runs between a change and its check. The label has to be updated inside the call
    // that changes the balance (40 + 25 = 65), through the CoinsChanged listeners, and not by a
    // per-frame refresh.
    Data::AddCoins(25);
    EXPECT_EQ(ui->panels.money->text, "65");
    Data::SetCoins(500);
    EXPECT_EQ(ui->panels.money->text, "500");
    Data::DeleteData();
    EXPECT_EQ(ui->panels.money->text, "0");

    // Counted before the HUD goes, because other listeners may be registered too; what matters is
    // that exactly one leaves with it.
    const size_t listeners = Data::CoinsChanged.size();
    Object::Destroy(canvas);
    // The canvas is destroyed, so the pointer is cleared to keep a later Build from destroying it
    // a second time.
    canvas = nullptr;
    scope.Frames(1);
    EXPECT_EQ(Data::CoinsChanged.size(), listeners - 1);
    // The balance is 0 after DeleteData, so 5 is the new total. The call also shows that a change
    // still works once the HUD has stopped listening.
    EXPECT_EQ(Data::AddCoins(5), 5);
}

// Sprinting costs 0.2 a frame whatever the frame's length: five frames take the bar from 52 to 51.
// GlobalConstant::playerStamina lags one step behind at 51.2, because it is copied before the
// fifth frame's drain.
TEST_F(GameUITest, StaminaDrainsPerFrameOnlyWhileSprintingAndBreathingStartsOnce) {
    ui->staminaBar->value = 52;
    StartHud();
    scope.Frames(20);
    EXPECT_EQ(ui->staminaBar->value, 52) << "walking does not drain";

    GlobalConstant::isFastRunnig = true;
    scope.Frames(5, 1.0f / 20);  // slow frames drain as much as fast ones
    EXPECT_NEAR(ui->staminaBar->value, 51, 1e-3);
    EXPECT_NEAR(GlobalConstant::playerStamina, 51.2f, 1e-3) << "copied before the frame's drain";
    EXPECT_FALSE(sm->BreathingSource->isPlaying());

    // Six more frames take off 1.2 and bring the bar from 51 to 49.8, just under the 50 at which
    // the breathing starts.
    scope.Frames(6);
    EXPECT_LT(ui->staminaBar->value, 50);
    EXPECT_TRUE(sm->BreathingSource->isPlaying());
    EXPECT_EQ(sm->BreathingSource->clip.get(), breath.get());

    sm->BreathingSource->Stop();
    // Refilled to 60, the bar loses about 12 in the next 60 frames and falls through 50 again. The
    // sound was stopped by hand, so if it is playing afterwards, it was started a second time.
    ui->staminaBar->SetValue(60);
    scope.Frames(60);
    EXPECT_LT(ui->staminaBar->value, 50);
    EXPECT_FALSE(sm->BreathingSource->isPlaying()) << "only the first fall below 50 starts it";
}

// The bar gains 10 at five-second intervals: 40 holds at 4.9 seconds, reads 50 at 5.1 and 60 five
// seconds later. The breathing keeps full volume at exactly 50 and drops to 0.7 once the bar is
// above it.
TEST_F(GameUITest, StaminaRecoversTenEveryFiveSecondsAndQuietensTheBreathingAboveHalf) {
    ui->staminaBar->value = 40;
    StartHud();
    scope.Seconds(4.9f);
    EXPECT_EQ(ui->staminaBar->value, 40);
    scope.Seconds(0.2f);
    EXPECT_EQ(ui->staminaBar->value, 50);
    EXPECT_EQ(sm->BreathingSource->volume, 1) << "50 is not above half";
    scope.Seconds(5);
    EXPECT_EQ(ui->staminaBar->value, 60);
    EXPECT_NEAR(sm->BreathingSource->volume, 0.7f, 1e-5);
    GlobalConstant::isFastRunnig = true;
    // Called directly, so the sprinting check is tested without waiting for the next interval.
    ui->StaminaRecover();
    EXPECT_EQ(ui->staminaBar->value, 60) << "no recovery while sprinting";
}

TEST_F(GameUITest, BigMapZoomIsPulledBackIntoRangeAndTheFrameEndsThere) {
    VehicleInputManager::controlMode = 2;  // the touch controls come back with the map's close
    StartHud();
    ui->ShowBigMap(true);
    EXPECT_TRUE(GlobalConstant::isPause);
    EXPECT_TRUE(Active(ui->panels.bigMap));
    EXPECT_TRUE(Active(ui->mapUI.bigMapViewCamera));
    EXPECT_FALSE(Active(ui->panels.miniMap));
    EXPECT_FALSE(Active(ui->panels.touchControlsRoot));
    EXPECT_FALSE(Active(ui->panels.Staminapannel));
    // Steps add to the camera's size, which is kept between -783 and -200. The first two overshoot
    // either end and stop at the limit; the third starts from the limit left by the second: -783 +
    // 300 = -483. The value is read after a frame, by which time it must be back in range.
    const std::pair<float, float> zooms[] = {{1000, -200}, {-1000, -783}, {300, -483}};
    for (auto [step, size] : zooms) {
        ui->MapSize(step);
        scope.Frames(1);
        EXPECT_FLOAT_EQ(ui->mapUI.bigMapView->orthographicSize, size) << step;
    }
    EXPECT_FALSE(Active(ui->panels.touchControlsRoot)) << "the on-foot step must not run under the big map";

    // Moved away on purpose, so that the position checked next can only be where closing the map
    // has put the camera.
    ui->mapUI.bigMapView->transform().SetPosition({0, 0, 0});
    ui->ShowBigMap(false);
    EXPECT_EQ(ui->mapUI.bigMapView->transform().position(), Vector3(10, 300, 20));
    EXPECT_FALSE(GlobalConstant::isPause);
    scope.Frames(1);
    EXPECT_TRUE(Active(ui->panels.touchControlsRoot));
}

// What switches the controls is the vehicle camera being enabled. Touch control is chosen first
// because the on-screen controls, for driving and for walking, belong to that scheme and would
// stay hidden in keyboard control.
TEST_F(GameUITest, DrivingSwapsTheControlsAndWalkingBringsThemBack) {
    VehicleInputManager::controlMode = 2;
    StartHud();
    vehicleCamera->SetEnabled(true);
    GlobalConstant::inCar = true;
    scope.Frames(1);
    EXPECT_TRUE(Active(ui->panels.vehicleControl));
    EXPECT_FALSE(Active(ui->panels.playerControl));
    EXPECT_FALSE(Active(ui->panels.touchControlsRoot));
    EXPECT_TRUE(Active(ui->vehicleUI.musicPannel));

    vehicleCamera->SetEnabled(false);
    // Turned on by hand, because the return to walking has to switch it off and there would
    // otherwise be nothing to see.
    ui->panels.tachometer->SetActive(true);
    scope.Frames(1);
    EXPECT_FALSE(Active(ui->panels.vehicleControl));
    EXPECT_FALSE(Active(ui->panels.tachometer));
    EXPECT_TRUE(Active(ui->panels.playerControl));
    EXPECT_TRUE(Active(ui->panels.touchControlsRoot));

    // The vehicle camera is still off here. The input manager's own choice of vehicle controls is
    // enough to hide the on-foot ones.
    inputs->vehicleControlsChosen = true;
    scope.Frames(1);
    EXPECT_FALSE(Active(ui->panels.playerControl));
    EXPECT_FALSE(Active(ui->panels.touchControlsRoot));
}

// Both control panels are unset, so the driving step has to get past the missing references and
// still deal with the touch controls.
TEST_F(GameUITest, DrivingHidesTheTouchControlsEvenWithoutControlPanels) {
    ui->panels.playerControl.Reset();
    ui->panels.vehicleControl.Reset();
    StartHud();
    vehicleCamera->SetEnabled(true);
    scope.Frames(1);
    EXPECT_FALSE(Active(ui->panels.touchControlsRoot));
}

TEST_F(GameUITest, AfterAGameOverOnFootTheControlsStayHidden) {
    StartHud();
    GlobalConstant::isGameOver = true;
    // Ten frames go well beyond the one that handles the game over, so the controls must stay off
    // during the frames that follow it too.
    scope.Frames(10);
    EXPECT_FALSE(Active(ui->panels.playerControl));
    EXPECT_FALSE(Active(ui->panels.touchControlsRoot));
}

// Gear text and colour follow from gearbox, gear and speed. An automatic in gear 2 shows N at
// speed 0.5, whereas a manual shows N when its neutral flag is set, even at 30. Gear 0 reads R in
// both. The speed is cut to a whole number, so 42.9 shows as 42.
TEST_F(GameUITest, DashboardShowsTheFollowedCarsGearSpeedNeedleAndShift) {
    GameObject* car = GameObject::Create("Car");
    auto* control = car->AddComponent<VehicleController>();
    control->SetEnabled(false);  // its values are set by hand here
    auto* driver = car->AddComponent<TrafficDriver>();
    driver->SetEnabled(false);
    driver->carControl = control;
    // The camera's target is the link to the car: the HUD gets from it to the TrafficDriver, and
    // through carControl to the values shown.
    vehicleCamera->target = &car->transform();

    struct Case {
        bool automatic, neutral;
        int gear;
        float speed;
        const char* text;
        Color color;
    } cases[] = {
        {true, false, 3, 42.9f, "3", Color::green()}, {true, false, 0, 12, "R", Color::red()},
        {true, false, 2, 0.5f, "N", Color::white()},  {false, true, 2, 30, "N", Color::white()},
        {false, false, 4, 30, "4", Color::green()},   {false, false, 0, 5, "R", Color::red()},
    };
    for (const Case& c : cases) {
        control->automaticGear = c.automatic;
        control->NeutralGear = c.neutral;
        control->currentGear = c.gear;
        control->speed = c.speed;
        ui->ShowVehicleUI();
        EXPECT_EQ(ui->vehicleUI.gearText->text, c.text)
            << c.automatic << c.neutral << c.gear << " " << c.speed;
        EXPECT_EQ(ui->vehicleUI.gearText->color, c.color) << c.text;
        EXPECT_EQ(ui->vehicleUI.speedText->text, std::to_string(static_cast<int>(c.speed)));
    }
    EXPECT_TRUE(Active(ui->panels.tachometer));
    EXPECT_EQ(ui->driver.get(), driver);

    // The angle is rpm / 20 - 175, held between -180 and 90: 3000 gives -25 and 0 gives -175. 9000
    // would give 275 and stops at 90; -2000 would give -275 and stops at -180. The needle is
    // turned by the negated angle about z.
    const std::pair<float, float> needles[] = {{3000, -25}, {0, -175}, {9000, 90}, {-2000, -180}};
    for (auto [rpm, angle] : needles) {
        control->engineRPM = rpm;
        ui->ShowVehicleUI();
        EXPECT_FLOAT_EQ(ui->thisAngle, angle) << rpm;
        EXPECT_TRUE(ui->vehicleUI.tachometerNeedle->transform().rotation() == Quaternion::Euler(0, 0, -angle))
            << rpm;
    }
    // The bar's x scale is the shift value over 100, so 40 becomes 0.4 while y and z stay at 1.
    control->powerShift = 40;
    ui->ShowVehicleUI();
    EXPECT_EQ(ui->vehicleUI.barShiftGUI->transform().localScale(), Vector3(0.4f, 1, 1));
}

// With three levels the last index is 2. Chase (mode 1) goes to the menu from there and keeps the
// level number; from level 1 it moves on to 2 and reloads the gameplay scene. Mode 3 advances in
// the same way from 0 to 1, while modes 4 and 6 load nothing and leave the level as it is.
TEST_F(GameUITest, NextLevelReloadsUntilTheLastChaseLevelThenGoesToTheMenu) {
    ContentDir content;
    content.Write("build.json", R"({ "scenes": [
      { "name": "Intro", "path": "scenes/intro.json" }, { "name": "Menu", "path": "scenes/menu.json" },
      { "name": "Gameplay", "path": "scenes/gameplay.json" } ] })");
    for (const char* scene : {"intro", "menu", "gameplay"})
        content.Write(std::string("scenes/") + scene + ".json",
                      std::string(R"({ "objects": [ { "id": "m", "name": "In-)") + scene + R"(" } ] })");
    ASSERT_TRUE(SceneManager::Configure());

    struct Case {
        int mode, level;
        const char* scene;  // the scene after the frame
        int levelAfter;
    } cases[] = {{1, 2, "Menu", 2},
                 {1, 1, "Gameplay", 2},
                 {3, 0, "Gameplay", 1},
                 {4, 2, "Gameplay", 2},
                 {6, 0, "Gameplay", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay"));
        // A reload ends in a scene of the same name, so the name alone can't show that one
        // happened. This plain object disappears with the old scene, and the Ref to it below then
        // turns false.
        GameObject* stay = GameObject::Create("Probe");
        GameObject* levels = GameObject::Create("Levels");
        auto* manager = levels->AddComponent<LevelManager>();
        for (int i = 0; i < 3; ++i)
            manager->levels.push_back(Child(levels, "Level")->AddComponent<LevelHandler>());
        MakeSound();
        MakeTraffic();
        // The previous HUD went away with the scene that was just replaced. Clearing the stale
        // pointer keeps Build from destroying it again.
        canvas = nullptr;
        Build();
        StartHud();
        GlobalConstant::Mode = c.mode;
        GlobalConstant::currentLevel = c.level;
        Ref<GameObject> probe = stay;
        // Time stopped and the pause flag raised, as an end panel could leave them; the button has
        // to undo both before the next scene starts.
        Time::timeScale = 0;
        GlobalConstant::isPause = true;
        ui->btnClick("btnNext");
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(GlobalConstant::isPause);
        EXPECT_EQ(sm->tempSoundPlay->oneShotCount(), 1);
        sm->tempSoundPlay->Stop();
        // The button's own effects are checked before this frame, the change of scene after it.
        scope.Frames(1);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene) << c.mode << " " << c.level;
        EXPECT_EQ(static_cast<bool>(probe), c.mode == 4 || c.mode == 6) << "only a load removes the scene";
        EXPECT_EQ(GlobalConstant::currentLevel, c.levelAfter);
    }
}

// The HUD consumes the isAmmoOut flag: one frame clears it, stops time and opens the panel. The
// run stays paused until a video result of Finished, which adds 30 rounds, closes the panel and
// resumes.
TEST_F(GameUITest, AmmoOutPausesAndAFinishedVideoResumesWithMoreAmmo) {
    StartHud();
    GlobalConstant::isAmmoOut = true;
    scope.Frames(1);
    EXPECT_FALSE(GlobalConstant::isAmmoOut);
    EXPECT_TRUE(GlobalConstant::isPause);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(Active(ui->panels.AmmoOutPannel));
    EXPECT_FALSE(Active(ui->pointCanvas));

    const int ammo = GlobalConstant::ammoCount;
    ui->btnClick("btnWatchVideo");  // no ad network has a video ready: nothing happens
    EXPECT_EQ(GlobalConstant::watchVideo, 6);
    EXPECT_EQ(GlobalConstant::ammoCount, ammo);
    EXPECT_TRUE(Active(ui->panels.AmmoOutPannel));

    // A skipped video gives nothing. The result is passed in directly, so neither outcome needs a
    // real video.
    GameUI::HandleShowResult(GameUI::ShowResult::Skipped);
    EXPECT_EQ(GlobalConstant::ammoCount, ammo);
    GameUI::HandleShowResult(GameUI::ShowResult::Finished);
    EXPECT_EQ(GlobalConstant::ammoCount, ammo + 30);
    EXPECT_FALSE(Active(ui->panels.AmmoOutPannel));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(GlobalConstant::isPause);
}

// Desktop play: the touch scheme's controls only in touch control, key or controller hints in their
// place otherwise; a touch in keyboard control switches the run to touch control.
TEST_F(GameUITest, TouchControlsShowOnlyInTouchControlAndHintsStandInForThem) {
    struct Case {
        const char* what;
        int mode;
        InputDevice last;
        bool touched;
        int modeAfter;
        bool touchControls, keys, pad;
    } cases[] = {
        {"keyboard control", 1, InputDevice::KeyboardMouse, false, 1, false, true, false},
        {"a controller used last", 1, InputDevice::Controller, false, 1, false, false, true},
        {"touch control", 2, InputDevice::KeyboardMouse, false, 2, true, false, false},
        {"a finger on the screen in keyboard control", 1, InputDevice::Touch, true, 2, true, false, false},
    };
    for (const Case& c : cases) {
        Build();
        VehicleInputManager::controlMode = c.mode;
        // Forgets the device of the round before, so each case starts from its own input.
        LastDevice::Reset();
        // The touch case goes through Input, because the HUD has to notice the finger and change
        // the control mode from 1 to 2 itself. The other cases merely need the last device to be
        // set.
        if (c.touched)
            Input::SetTouch(0, {5, 5}, true);
        else
            LastDevice::kind = c.last;
        StartHud();
        scope.Frames(1);
        EXPECT_EQ(VehicleInputManager::controlMode, c.modeAfter) << c.what;
        EXPECT_EQ(Active(ui->panels.touchControlsRoot), c.touchControls) << c.what;
        EXPECT_EQ(Active(ui->panels.playerControl), c.touchControls) << c.what;
        EXPECT_EQ(Active(ui->keyHints), c.keys) << c.what;
        EXPECT_EQ(Active(ui->padHints), c.pad) << c.what;

        // Driving: the on-screen driving buttons are the touch scheme's too; no on-foot hints.
        vehicleCamera->SetEnabled(true);
        scope.Frames(1);
        EXPECT_EQ(Active(ui->panels.vehicleControl), c.touchControls) << c.what;
        EXPECT_FALSE(Active(ui->keyHints) || Active(ui->padHints)) << c.what;
        vehicleCamera->SetEnabled(false);
        // The big map hides them all and brings back only the scheme's own.
        ui->ShowBigMap(true);
        ui->ShowBigMap(false);
        EXPECT_EQ(Active(ui->panels.touchControlsRoot), c.touchControls) << c.what;
        EXPECT_EQ(Active(ui->panels.vehicleControl), c.touchControls)
            << c.what << " (closing the map shows them until the next on-foot step)";
        // Lifts the finger and lets a frame see it, so the touch does not carry over into whatever
        // runs next.
        Input::SetTouch(0, {5, 5}, false);
        scope.Frames(1);
    }
}

TEST_F(GameUITest, MouseLookCapturesTheCursorOnlyWhileTheHeroIsPlayedWithTheKeyboard) {
    // The HUD decides about the cursor frame by frame, so a frame has to pass between a change and
    // the reading of the lock state.
    auto locked = [&] {
        scope.Frames(1);
        return Cursor::lockState == CursorLockMode::Locked;
    };
    StartHud();
    EXPECT_FALSE(locked()) << "the how-to-play card is up, with its button";
    ui->btnClick("btnToturail");
    EXPECT_TRUE(locked());

    // The steps share one HUD and run in order. Each close must bring the lock back, or the next
    // step would start from a free cursor and its opening would prove nothing. The kicks panel is
    // included because it frees the cursor without pausing, so the pause flag can't be the only
    // thing looked at.
    struct Step {
        const char* what;
        std::function<void()> open, close;
    } steps[] = {
        {"pause", [&] { ui->btnClick("btnPause"); }, [&] { ui->btnClick("btnResume"); }},
        {"help", [&] { ui->btnClick("btnHelp"); }, [&] { ui->btnClick("btnGotIt"); }},
        {"big map", [&] { ui->ShowBigMap(true); }, [&] { ui->ShowBigMap(false); }},
        {"store", [&] { ui->btnClick("btnInGamePannel"); }, [&] { ui->btnClick("btnCloseStore"); }},
        {"no kicks left (does not pause)", [&] { ui->ShowKicksPanel(); }, [&] { ui->HideKicksPanel(); }},
        {"out of ammunition", [&] { GlobalConstant::isAmmoOut = true; }, [&] { ui->btnClick("btnCancel"); }},
    };
    for (const Step& step : steps) {
        step.open();
        EXPECT_FALSE(locked()) << step.what;
        step.close();
        EXPECT_TRUE(locked()) << step.what << " closed";
    }

    VehicleInputManager::controlMode = 2;
    EXPECT_FALSE(locked()) << "touch control has no mouse look to capture for";
    VehicleInputManager::controlMode = 1;
    EXPECT_TRUE(locked());

    GlobalConstant::isGameOver = true;
    // A single frame after the flag goes up, long before the game-over panel appears, the cursor
    // is already free.
    EXPECT_FALSE(locked()) << "the end of the run frees it at once";
    GlobalConstant::isGameOver = false;
    canvas->SetActive(false);
    // Read directly and not through locked(), which would run another frame first.
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None) << "a HUD switched off gives the cursor back";
}

TEST_F(GameUITest, HowToPlayCardShowsUntilTheInstallsPlayerClosedItOnce) {
    StartHud();
    EXPECT_TRUE(Active(ui->toturailImg));
    // A run that ends with the card unread: the game-over panel closes it and it comes back.
    GlobalConstant::isGameOver = true;
    // Past the longest game-over delay of three seconds, so the end panel is open whichever mode
    // is set.
    scope.Seconds(3.2f);
    EXPECT_TRUE(Active(ui->panels.gameOver));
    EXPECT_FALSE(Active(ui->toturailImg)) << "no end panel over the card";
    // The card was closed by the panel and not by the player, so nothing may be stored yet; a
    // stored key would keep the card from the next run.
    EXPECT_FALSE(PlayerPrefs::HasKey(GameUI::kHowToPlaySeenKey));

    GlobalConstant::ResetForTests();
    Build();
    StartHud();
    EXPECT_TRUE(Active(ui->toturailImg)) << "not read yet: shown again";
    // Closing the card with its own button is what records it as seen. The value is kept in
    // PlayerPrefs, outside the HUD, so the HUD built next finds it.
    ui->btnClick("btnToturail");
    EXPECT_EQ(PlayerPrefs::GetInt(GameUI::kHowToPlaySeenKey, 0), 1);

    Build();
    StartHud();
    EXPECT_FALSE(Active(ui->toturailImg)) << "the next run starts without it";
}

// The success panel follows the same rule as the game-over panel: the card is still unread when
// the run ends, and it must not stay up underneath.
TEST_F(GameUITest, SuccessPanelClosesTheCardToo) {
    StartHud();
    GlobalConstant::isGameSuccess = true;
    scope.Seconds(3.2f);
    EXPECT_TRUE(Active(ui->panels.gameSuccess));
    EXPECT_FALSE(Active(ui->toturailImg));
}

TEST_F(GameUITest, QuitOnThePausePanelEndsTheGameKeepingTheAmmunition) {
    StartHud();
    EXPECT_TRUE(Active(ui->quitButton)) << "a desktop offers it";
    ui->btnClick("btnPause");
    // Changed after the pause has already saved its count, so the 77 found in the store at the end
    // must have been written by the quit button itself.
    GlobalConstant::ammoCount = 77;
    // Rules out a request left over from earlier, which would make the check after the button
    // meaningless.
    ASSERT_FALSE(Application::quitRequested());
    ui->btnClick("btnQuit");
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Data::getAmmo(), 77);
}

}  // namespace
