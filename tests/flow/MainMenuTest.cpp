// The main menu in a small menu scene: its start (privacy notice, quality, balance), the button
// table's page effects, the mode and level operations that open the loading scene, the level lists
// with their locks and counts, and the camera gliding to a page's spot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/LevelSelection.h"
#include "flow/MainMenu.h"
#include "flow/MainMenuCamera.h"
#include "flow/MenuPage.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "support/GameTest.h"

namespace {

// Pages, ticks, the balance labels, a volume slider, the free-cash button with its lock, and a chase
// list of five levels (only the first open in the scene) with its mode page.
constexpr const char* kMenuScene = R"({"objects": [
  {"id": "main", "name": "MainPage"},
  {"id": "start", "name": "MenuStart", "parent": "main"},
  {"id": "money", "name": "Money", "parent": "main", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
  {"id": "privacy", "name": "Privacy", "active": false},
  {"id": "settings", "name": "Settings", "active": false},
  {"id": "store", "name": "Store", "active": false},
  {"id": "selection", "name": "Selection", "active": false},
  {"id": "lost", "name": "LostData", "active": false},
  {"id": "achievements", "name": "Achievements", "active": false},
  {"id": "envo", "name": "Envo", "active": false},
  {"id": "tick0", "name": "Tick0"}, {"id": "tick1", "name": "Tick1", "active": false},
  {"id": "tick2", "name": "Tick2", "active": false},
  {"id": "volume", "name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider", "value": 1}]},
  {"id": "lock", "name": "FreeCashLock"},
  {"id": "cash", "name": "FreeCashMode", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
  {"id": "modePage", "name": "ModePage", "active": false,
   "components": [{"type": "RectTransform"}]},
  {"id": "modeMoney", "name": "ModeMoney", "parent": "modePage", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
  {"id": "chase", "name": "ChaseList", "active": false, "components": [{"type": "LevelSelection", "mode": 0,
    "levelButtons": [{"ref": "b0"}, {"ref": "b1"}, {"ref": "b2"}, {"ref": "b3"}, {"ref": "b4"}],
    "locksImg": [{"ref": "l0"}, {"ref": "l1"}, {"ref": "l2"}, {"ref": "l3"}, {"ref": "l4"}],
    "modeSelection": {"ref": "modePage"}}]},
  {"id": "b0", "name": "Level0", "parent": "chase"}, {"id": "l0", "name": "Lock0", "parent": "chase", "active": false},
  {"id": "b1", "name": "Level1", "parent": "chase", "active": false}, {"id": "l1", "name": "Lock1", "parent": "chase"},
  {"id": "b2", "name": "Level2", "parent": "chase", "active": false}, {"id": "l2", "name": "Lock2", "parent": "chase"},
  {"id": "b3", "name": "Level3", "parent": "chase", "active": false}, {"id": "l3", "name": "Lock3", "parent": "chase"},
  {"id": "b4", "name": "Level4", "parent": "chase", "active": false}, {"id": "l4", "name": "Lock4", "parent": "chase"},
  {"id": "menu", "name": "MainMenu", "components": [{"type": "MainMenu",
    "mainMenu": {"ref": "main"}, "menuStart": {"ref": "start"}, "PrivacyPolicy": {"ref": "privacy"},
    "settingPannel": {"ref": "settings"}, "storePannel": {"ref": "store"},
    "soundBar": {"ref": "volume", "component": "Slider"}, "selectionPannel": {"ref": "selection"},
    "lostDataPannel": {"ref": "lost"}, "Envo": {"ref": "envo"}, "achivement": {"ref": "achievements"},
    "moneyText": {"ref": "money", "component": "Text"},
    "modeselectionMoneyText": {"ref": "modeMoney", "component": "Text"},
    "checkBoxImage": [{"ref": "tick0"}, {"ref": "tick1"}, {"ref": "tick2"}],
    "lockFreeCashMode": {"ref": "lock"}, "freeCashBtn": {"ref": "cash", "component": "Button"}}]}
]})";

// Loads a small menu scene and works it through the same calls its buttons make. Much of what the
// menu touches is static and outlives a scene: level counts, quality, volume, time scale, quit
// request and link opener. The constructor and destructor therefore reset these, so that the tests
// can run in any order.
class MainMenuTest : public GameTest {
protected:
    MainMenuTest() {
        content.Write("scenes/first.json", R"({"objects": []})");
        content.Write("scenes/menu.json", kMenuScene);
        content.Write("scenes/loading.json", R"({"objects": []})");
        // The order gives the build indices: Menu is 1 and LoadingScene is 2, the index a later
        // test looks for. The first and loading scenes are empty because only the fact that they
        // were opened matters.
        SceneManager::SetBuildList({{"StartVideo", "scenes/first.json"},
                                    {"Menu", "scenes/menu.json"},
                                    {"LoadingScene", "scenes/loading.json"}});
        LevelSelection::ResetCountsForTests();
        QualitySettings::ResetToDefaults();
        // Links are recorded instead of opened. The function holds this fixture's address, so the
        // destructor must take it out again before the fixture is gone.
        Application::SetUrlOpenerForTests([this](const std::string& url) { opened.push_back(url); });
        AudioListener::volume = 1;
    }
    ~MainMenuTest() override {
        Application::SetUrlOpenerForTests({});
        Application::ClearQuitRequest();
        LevelSelection::ResetCountsForTests();
        QualitySettings::ResetToDefaults();
        AudioListener::volume = 1;
        Time::timeScale = 1;
    }
    // Opens the menu and runs its first frame (its start).
    void OpenMenu() {
        // Every call loads the scene afresh, so stored data must be set before it, and pointers
        // into the previous menu must not be used after it.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
        scope.Frames(1);
    }
    // Searched for on every call, because each OpenMenu builds a new menu.
    MainMenu& menu() { return *Object::FindObjectOfType<MainMenu>(); }
    // The object of the loaded menu with that name, inactive ones included.
    static GameObject* Named(const char* name) {
        GameObject* found = nullptr;
        // Objects waiting to be destroyed are skipped, since after a reload one of the same name
        // may remain from the old scene. The callback returns false at the first match, which ends
        // the walk.
        detail::ForEachGameObject(true, [&](GameObject& go) {
            if (go.name == name && !go.destroyPending()) found = &go;
            return found == nullptr;
        });
        // The failure is only recorded, as an ASSERT cannot be used in a function that returns a
        // value. The callers below take the null as "not active".
        if (!found) ADD_FAILURE() << "no object " << name;
        return found;
    }
    // True only if the object and all its parents are on. ActiveSelf below asks for the object's
    // own switch alone, so it can tell a page that was switched off from one hidden by its parent.
    static bool Active(const char* name) {
        GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    static bool ActiveSelf(const char* name) {
        GameObject* go = Named(name);
        return go && go->activeSelf();
    }
    ContentDir content;
    std::vector<std::string> opened;
};

TEST_F(MainMenuTest, ThePrivacyNoticeShowsUntilItIsAcceptedOnce) {
    OpenMenu();
    EXPECT_TRUE(Active("Privacy")) << "a fresh install asks";
    menu().PricayPolicyAccepted();
    EXPECT_FALSE(Active("Privacy"));
    EXPECT_EQ(PlayerPrefs::GetString("PPAccepted", "No"), "Yes");
    // The menu is loaded again, so the notice can only stay away because of the stored answer, not
    // because of the object's state.
    OpenMenu();
    EXPECT_FALSE(Active("Privacy")) << "never again once accepted";
}

TEST_F(MainMenuTest, EveryMenuStartAppliesTheStoredQualityThenEndsAtTheMiddleOne) {
    // 7 lies beyond the highest level, 2, and must be taken as 2.
    for (int stored : {0, 1, 2, 7}) {
        SCOPED_TRACE(stored);
        Data::SetQuailty(stored);
        std::vector<int> applied;
        // A level applied without the expensive changes is recorded as -100, so it can never match
        // the expected list. The listener holds a reference to this round's applied list and must
        // be removed before the round ends.
        const int token = QualitySettings::AddChangeListener(
            [&](int level, bool expensive) { applied.push_back(expensive ? level : -100); });
        OpenMenu();
        QualitySettings::RemoveChangeListener(token);
        const int clamped = std::min(stored, 2);
        // For a stored 7 the list is 2, 1. For a stored 1 it is 1, 1: the listener hears both
        // settings even though the level does not change.
        EXPECT_EQ(applied, (std::vector<int>{clamped, 1}))
            << "the stored level first, with the expensive changes";
        // The stored value ends at 1 too, so the choice set before the load is gone after one menu
        // start, and the tick moves from the scene's Tick0 to Tick1.
        EXPECT_EQ(Data::GetQuailty(), 1);
        EXPECT_EQ(menu().qualityLevel, 1);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
        EXPECT_FALSE(Active("Tick0"));
        EXPECT_TRUE(Active("Tick1"));
        EXPECT_FALSE(Active("Tick2"));
    }
}

TEST_F(MainMenuTest, StartShowsTheStoredBalanceAndMakesTheMenuLive) {
    Data::SetCoins(1234);
    // A stale balance in memory; the stored 1234 must win at start.
    GlobalConstant::money = 10;
    Time::timeScale = 0;  // a paused game left for the menu
    OpenMenu();
    EXPECT_EQ(GlobalConstant::money, 1234);
    EXPECT_EQ(menu().tempMoney, 1234);
    EXPECT_EQ(menu().moneyText->text, "1234");
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_EQ(static_cast<int>(Screen::sleepTimeout), SleepTimeout::NeverSleep);
    EXPECT_TRUE(Active("Envo"));
    EXPECT_TRUE(menu().ismainMenu);
}

TEST_F(MainMenuTest, AnotherScreensChangeOfMoneyIsStoredAndBothLabelsShowTheBalance) {
    OpenMenu();
    // The main page is hidden and the mode page shown, yet both labels must keep following the
    // balance.
    Named("MainPage")->SetActive(false);
    Named("ModePage")->SetActive(true);
    // The balance flows both ways. A change of the value in memory is written to the store within
    // a frame, and a change of the store, as below, reaches the labels.
    GlobalConstant::money = 750;  // the selection screen bought or paid something
    scope.Frames(1);
    EXPECT_EQ(Data::GetCoins(), 750);
    EXPECT_EQ(menu().tempMoney, 750);
    Data::SetCoins(900);  // a reward paid straight into the store
    scope.Frames(1);
    EXPECT_EQ(menu().moneyText->text, "900");
    EXPECT_EQ(menu().modeselectionMoneyText->text, "900");
}

// The slider is the volume: the city's pause mutes the game, and its "Main Menu" leaves it muted;
// the menu's first frame gives it the slider's value again.
TEST_F(MainMenuTest, TheVolumeFollowsTheSliderFromTheFirstFrame) {
    AudioListener::volume = 0;
    OpenMenu();
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    menu().soundBar->SetValue(0.25f);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
}

TEST_F(MainMenuTest, TheFreeCashModeOpensOnlyWhileCashModeIsOn) {
    // The empty row leaves the key unset, to try the default. It has to come first, because what a
    // later row stores stays for the rows after it.
    for (const char* stored : {"", "Off", "On"}) {
        SCOPED_TRACE(stored);
        if (*stored) PlayerPrefs::SetString("CashMode", stored);
        OpenMenu();
        const bool open = std::string(stored) == "On";
        EXPECT_EQ(Active("FreeCashLock"), !open);
        EXPECT_EQ(menu().freeCashBtn->interactable(), open);
    }
}

// Each row: the buttons clicked in order after the menu's start, then the page flags (main menu,
// mode selection, chase, shooting, mega ramp, racing, stunt), the pages shown, the pages hidden and
// the mode.
struct PageCase {
    // Clicks are passed by name to the menu's BtnClick in this order, all before the next frame
    // runs.
    std::vector<const char*> clicks;
    // The test builds its string in this same order, so a row with several flags would have to
    // list them in it too.
    std::string flags;  // "M S C H R A T" letters of the flags set
    // Checked with the object's own switch, so a child such as MenuStart can be expected on or off
    // apart from its page.
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    int mode;
};

TEST_F(MainMenuTest, TheButtonsSwitchPagesAndFlagsAsTheTableSays) {
    // Rows with several clicks show that the result depends on the way taken: the store's back
    // button returns to the main page, the mode page or the race list according to the flag still
    // set. BtnHome goes back to mode selection but keeps the mode chosen before, here 1. The fight
    // button sets mode 5 without leaving the mode selection page.
    const PageCase cases[] = {
        {{}, "M", {"MainPage", "MenuStart"}, {"Settings", "Store"}, 0},
        {{"btnPlay"}, "S", {}, {"MainPage", "Settings", "Achievements"}, 0},
        {{"btnPlay", "BtnChaseMode"}, "C", {}, {"MainPage"}, 1},
        {{"btnPlay", "BtnDriveMode"}, "R", {}, {"MainPage"}, 2},
        {{"btnPlay", "BtnShootMode"}, "H", {}, {"MainPage"}, 3},
        {{"btnPlay", "BtnRaceMode"}, "A", {}, {"MainPage"}, 4},
        {{"btnPlay", "BtnStuntMode"}, "T", {}, {"MainPage"}, 7},
        {{"btnPlay", "BtFightMode"}, "S", {}, {"MainPage"}, 5},
        {{"btnPlay", "BtnbackMode"}, "M", {"MainPage"}, {"Store"}, 0},
        {{"btnPlay", "BtnChaseMode", "BtnHome"}, "S", {}, {"Store"}, 1},
        {{"BtnStore"}, "M", {"Store"}, {"MainPage"}, 0},
        {{"BtnStore", "BtnStoreback"}, "M", {"MainPage"}, {"Store"}, 0},
        {{"btnPlay", "BtnStore", "BtnStoreback"}, "S", {}, {"MainPage", "Store"}, 0},
        {{"btnPlay", "BtnRaceMode", "BtnStore", "BtnStoreback"}, "A", {}, {"MainPage", "Store"}, 4},
        // The stunt page is not among the pages the store goes back to: the store stays open.
        {{"btnPlay", "BtnStuntMode", "BtnStore", "BtnStoreback"}, "T", {"Store"}, {"MainPage"}, 7},
        {{"btnSetting"}, "M", {"Settings", "MainPage"}, {"MenuStart", "Achievements"}, 0},
        {{"btnSetting", "btnBackSetting"}, "M", {"MainPage", "MenuStart"}, {"Settings"}, 0},
        {{"BtnAchivement"}, "M", {"Achievements"}, {"MainPage", "Settings"}, 0},
        {{"btnSetting", "btnMore"}, "M", {}, {"Settings"}, 0},
        {{"btnSetting", "btnRateUs"}, "M", {}, {"Settings"}, 0},
        {{"NoSuchButton"}, "M", {"MainPage"}, {"Store", "Settings"}, 0},
    };
    for (const PageCase& c : cases) {
        std::string trace;
        for (const char* name : c.clicks) trace += std::string(name) + " ";
        SCOPED_TRACE(trace);
        // The mode is static and survives the load, so it is cleared for the rows that expect 0.
        GlobalConstant::Mode = 0;
        OpenMenu();
        for (const char* name : c.clicks) menu().BtnClick(name);
        // Gives a scene change asked for by a click the time to happen; without it the scene check
        // at the end of the loop could pass too early.
        scope.Frames(1);
        const MainMenu& m = menu();
        // One letter for each flag set. Comparing the whole string also catches a flag that should
        // have been cleared by a later click.
        const std::string flags = std::string(m.ismainMenu ? "M" : "") + (m.isModeSelection ? "S" : "") +
                                  (m.isChaseMode ? "C" : "") + (m.isShootingMode ? "H" : "") +
                                  (m.isMegaRamp ? "R" : "") + (m.isRacing ? "A" : "") +
                                  (m.isStunt ? "T" : "");
        EXPECT_EQ(flags, c.flags);
        for (const char* page : c.shown) EXPECT_TRUE(ActiveSelf(page)) << page;
        for (const char* page : c.hidden) EXPECT_FALSE(ActiveSelf(page)) << page;
        EXPECT_EQ(GlobalConstant::Mode, c.mode);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu") << "no page button leaves the menu";
    }
}

TEST_F(MainMenuTest, PlayPreviousRightAfterLaunchOpensTheLoadingSceneInModeZero) {
    OpenMenu();
    menu().BtnClick("PlayPrevious");
    scope.Frames(1);
    // Index 2 is LoadingScene in the fixture's build list.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_EQ(GlobalConstant::Mode, 0);
}

// The buttons and operations that leave for play: the mode each sets, the level and vehicle, and
// the scene opened (all the loading scene, by build index or by name).
TEST_F(MainMenuTest, ModeAndLevelOperationsOpenTheLoadingSceneWithTheirChoice) {
    // The last three columns are the mode, the level and the vehicle expected after act has run.
    // The level buttons rely on the page chosen before them: the same LevelBtnClick leaves with
    // mode 1 from the chase page and mode 3 from the shooting page. The mega ramp stores its
    // number as the vehicle and leaves the level at 0.
    struct Case {
        const char* what;
        std::function<void(MainMenu&)> act;
        int mode, level, vehicle;
    } cases[] = {
        {"FreeMode", [](MainMenu& m) { m.BtnClick("FreeMode"); }, 1, 0, 0},
        {"FreeCashMode", [](MainMenu& m) { m.BtnClick("FreeCashMode"); }, 3, 0, 0},
        {"FreeShooting", [](MainMenu& m) { m.BtnClick("FreeShooting"); }, 4, 0, 0},
        {"BtOpenWorldMode", [](MainMenu& m) { m.BtnClick("BtOpenWorldMode"); }, 6, 0, 0},
        {"fight", [](MainMenu& m) { m.BtnClick("BtFightMode"), m.BtnClick("PlayPrevious"); }, 5, 0, 0},
        {"chase level 3", [](MainMenu& m) { m.BtnClick("BtnChaseMode"), m.LevelBtnClick(3); }, 1, 3, 0},
        {"shooting level 4", [](MainMenu& m) { m.BtnClick("BtnShootMode"), m.LevelBtnClick(4); }, 3, 4, 0},
        {"mega ramp 2", [](MainMenu& m) { m.BtnClick("BtnDriveMode"), m.MegaRampBtnClick(2); }, 2, 0, 2},
        {"stunt 1", [](MainMenu& m) { m.StuntMode(1); }, 7, 1, 0},
        {"race", [](MainMenu& m) { m.RaceingMode(); }, 4, 0, 0},
        {"open world", [](MainMenu& m) { m.OpenWorldMode(); }, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the level or vehicle of one row would still stand in the next, where 0 is
        // expected.
        GlobalConstant::ResetForTests();
        OpenMenu();
        c.act(menu());
        // The operation only asks for the scene; the change is seen after the next frame.
        scope.Frames(1);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadingScene");
        EXPECT_EQ(GlobalConstant::Mode, c.mode);
        EXPECT_EQ(GlobalConstant::currentLevel, c.level);
        EXPECT_EQ(GlobalConstant::vehicleType, c.vehicle);
    }
}

TEST_F(MainMenuTest, TheLostDataAnswerForgetsTheBalanceAndOpensTheSelectionScreen) {
    Data::SetCoins(300);
    Data::SetAmmo(40);
    Data::SetPurchaseCharacterList({0, 2});
    Data::SetSelectedCharacter(2);
    OpenMenu();
    // Opened by hand, since these checks are about the answer and not about what brings the panel
    // up. It is opened again below because "no" has closed it.
    menu().lostDataPannel->SetActive(true);
    menu().BtnClick("btnNo");
    EXPECT_FALSE(ActiveSelf("LostData"));
    EXPECT_EQ(Data::GetCoins(), 300) << "no keeps everything";
    menu().lostDataPannel->SetActive(true);
    menu().BtnClick("btnYes");
    scope.Frames(1);
    EXPECT_EQ(Data::GetCoins(), 0);
    EXPECT_EQ(Data::getAmmo(), 0);
    // Only the coins and the ammunition are dropped; the bought characters and the selected one
    // are kept.
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Data::GetSelectedCharacter(), 2);
    EXPECT_TRUE(ActiveSelf("Selection"));
    EXPECT_FALSE(ActiveSelf("MainPage"));
    EXPECT_FALSE(ActiveSelf("LostData"));
}

TEST_F(MainMenuTest, TheStoreLinksAreTheBuildsAndRateUsNamesThisGame) {
    OpenMenu();
    menu().BtnClick("btnMore");
    menu().BtnClick("btnRateUs");
    // The count is asserted before the entries are read, as a missing link would make the indexing
    // below run past the end.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], MainMenu::DeveloperPageUrl());
    EXPECT_TRUE(opened[0].starts_with("https://"));
    EXPECT_EQ(opened[1], MainMenu::DetailsPageUrl());
    // The link must end with the running application's own identifier, so it follows the build and
    // is not a fixed name.
    EXPECT_TRUE(opened[1].ends_with("?id=" + Application::identifier)) << opened[1];
}

TEST_F(MainMenuTest, ExitSavesAndQuits) {
    OpenMenu();
    EXPECT_FALSE(Application::quitRequested());
    menu().BtnClick("btnExit");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuTest, AFreeCoinsRequestWithNoVideoReadyPaysNothing) {
    Data::SetCoins(100);
    OpenMenu();
    menu().GetCoins();
    scope.Frames(2);
    // The request is marked with 5 in watchVideo, but marking it pays nothing: the balance is
    // still 100 after two more frames, both in the store and in memory.
    EXPECT_EQ(GlobalConstant::watchVideo, 5);
    EXPECT_EQ(Data::GetCoins(), 100);
    EXPECT_EQ(GlobalConstant::money, 100);
}

TEST_F(MainMenuTest, OnlyAVideoWatchedToTheEndPaysTheFiftyCoins) {
    struct Case {
        ShowResult result;
        int paid;
    } cases[] = {{ShowResult::Finished, 50}, {ShowResult::Skipped, 0}, {ShowResult::Failed, 0}};
    for (const Case& c : cases) {
        // The balance and the kind of reward are set again for each result, so every row starts
        // from 100 coins and a pending coins request. Finished gives 150, the other two leave 100.
        Data::SetCoins(100);
        GlobalConstant::watchVideo = MainMenu::kVideoCoinsReward;
        // A static method, so the payment goes straight to the store and no menu has to be loaded.
        MainMenu::HandleShowResult(c.result);
        EXPECT_EQ(Data::GetCoins(), 100 + c.paid) << static_cast<int>(c.result);
    }
}

TEST_F(MainMenuTest, TheChaseListOpensItsLevelsUpToTheStoredOne) {
    struct Case {
        int stored;
        int open;  // levels 0 .. open-1 unlocked
    } cases[] = {{0, 1}, {2, 3}, {4, 5}, {9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Data::SetUnlockLevelModeChase(c.stored);
        OpenMenu();
        // Capturing starts after the menu is open, so that only what the list logs on coming on is
        // counted.
        LogCapture log;
        Named("MainPage")->SetActive(false);
        // The checks follow with no frame in between: the list must set its buttons and locks
        // while it is being switched on.
        Named("ChaseList")->SetActive(true);
        EXPECT_EQ(log.Count(std::to_string(c.stored) + "unlockLevelChaseMode"), 1);
        for (int i = 0; i < 5; ++i) {
            const std::string level = "Level" + std::to_string(i), lock = "Lock" + std::to_string(i);
            EXPECT_EQ(ActiveSelf(level.c_str()), i < c.open) << level;
            EXPECT_EQ(ActiveSelf(lock.c_str()), i >= c.open) << lock;
        }
    }
}

TEST_F(MainMenuTest, AListStoresItsLastLevelAndGoesBackToTheModePage) {
    EXPECT_EQ(LevelSelection::LastLevel(1), std::nullopt) << "no list has stored a count yet";
    OpenMenu();
    // The argument includes inactive objects; the chase list is off in the scene and would not be
    // found otherwise.
    LevelSelection* list = Object::FindObjectOfType<LevelSelection>(true);
    ASSERT_NE(list, nullptr);
    list->gameObject().SetActive(true);
    scope.Frames(1);
    // Five buttons give 4, the index of the last level and not the number of levels. Mode 1 reads
    // this value, while mode 3 stays empty because no list for it has come on.
    EXPECT_EQ(LevelSelection::totalChaseLevel, 4);
    EXPECT_EQ(LevelSelectionCalls::LastLevel(1), 4);
    EXPECT_EQ(LevelSelection::LastLevel(3), std::nullopt);
    list->levelBtnClick(3);
    EXPECT_EQ(GlobalConstant::currentLevel, 3);
    // Going back does both halves of the switch: the mode page comes on and the list itself goes
    // off.
    list->BtnBack();
    EXPECT_TRUE(ActiveSelf("ModePage"));
    EXPECT_FALSE(ActiveSelf("ChaseList"));
}

TEST(MainMenuCamera, GlidesTowardItsTargetByFrameTimeTimesSpeed) {
    EngineScope scope;
    GameObject* spot = GameObject::Create("Spot");
    spot->transform().SetPosition({10, 0, 0});
    spot->transform().SetRotation(Quaternion::Euler({0, 90, 0}));
    GameObject* cam = GameObject::Create("Camera");
    auto* glide = cam->AddComponent<MainMenuCamera>();
    glide->speed = 3;
    // A frame without a target must pass quietly and leave the camera at the origin.
    scope.Frames(1);
    EXPECT_EQ(cam->transform().position(), Vector3::zero()) << "no target, no move";
    glide->target = &spot->transform();
    scope.Frames(1);
    const float t = Time::deltaTime * 3;
    // Each frame covers the fraction deltaTime x speed of the way still left. At 60 frames a
    // second that is 3 / 60 = 0.05, so the first frame moves 0.5 of the 10 units.
    EXPECT_NEAR(cam->transform().position().x, 10 * t, 1e-4f);
    // The steps shrink as the camera gets near, so it closes in without passing the spot. After
    // 300 frames 0.95 to the power of 300 of the distance is left, far below the tolerance.
    scope.Seconds(5);
    EXPECT_NEAR(cam->transform().position().x, 10, 0.01f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 90, 0.5f);
}

}  // namespace

namespace {
// Pages aim the menu camera at their spot when they come on, however they come on; a page that is
// hidden, or an object that switches another page, leaves it alone.
TEST(MenuPage, APageComingOnPointsTheCameraAtItsSpot) {
    EngineScope scope;
    GameObject* cam = GameObject::Create("Camera");
    auto* glide = cam->AddComponent<MainMenuCamera>();
    GameObject* spotA = GameObject::Create("SpotA");
    GameObject* spotB = GameObject::Create("SpotB");
    GameObject* pageA = GameObject::Create("PageA");
    // Switched off before the component is added, so that the spot and camera are set by the time
    // the page first comes on.
    pageA->SetActive(false);
    auto* a = pageA->AddComponent<MenuPage>();
    a->cameraSpot = &spotA->transform();
    a->menuCamera = glide;
    GameObject* other = GameObject::Create("OtherScreen");
    other->SetActive(false);
    GameObject* link = GameObject::Create("Link");
    auto* b = link->AddComponent<MenuPage>();
    // With page set, the behaviour stands for another object: its own object being active aims
    // nothing, and Show switches that other object on and aims the camera.
    b->page = other;
    b->cameraSpot = &spotB->transform();
    b->menuCamera = glide;
    EXPECT_FALSE(glide->target) << "a link does not aim on its own";

    pageA->SetActive(true);  // by anyone: a list's back button, the menu's table
    EXPECT_EQ(glide->target.get(), &spotA->transform());
    b->Show();
    EXPECT_TRUE(other->activeSelf());
    EXPECT_EQ(glide->target.get(), &spotB->transform());
    // Page A is off after this, so the direct AimCamera call must do nothing, and the camera keeps
    // the target set last, spot B.
    a->Hide();
    a->AimCamera();
    EXPECT_EQ(glide->target.get(), &spotB->transform()) << "a hidden page leaves the camera";
}
}  // namespace
