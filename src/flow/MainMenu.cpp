/*
 * Runs the menu scene. Buttons arrive by name through BtnClick or through methods of their own,
 * and they switch panels, record the player's choice in GlobalConstant or load the loading scene.
 * A choice must be written before the load is requested, because the scenes that follow read it
 * from those statics. The page flags remember which page is open, and the store's back button
 * relies on them. Meanwhile Update saves changes of the money counter and redraws the stored
 * balance.
 */
#include "flow/MainMenu.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "ads/Data_KTN.h"
#include "audio/SoundManger.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/input/Cursor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "store/ObjectSelection.h"

GP_REGISTER(MainMenu)

namespace {
constexpr int kMenuFrameRate = 60;
constexpr int kLowQuality = 0, kMiddleQuality = 1, kHighQuality = 2;
// Where the links go when the build names none.
constexpr const char* kDefaultDeveloperPage = "https://play.google.com/store/apps/developer?id=Grayport";
constexpr const char* kDefaultDetailsPage = "https://play.google.com/store/apps/details";

// Reads a link from the project settings, checking each step: a missing `storeLinks`, one that is
// not an object, or an entry that is not a string all give the fallback instead of a JSON
// exception. An empty string in the settings is still a string and is returned as it is.
std::string StoreLink(const char* key, const char* fallback) {
    const nlohmann::json& project = Project::settings();
    const auto links = project.find("storeLinks");
    if (links == project.end() || !links->is_object()) return fallback;
    const auto link = links->find(key);
    if (link == links->end() || !link->is_string()) return fallback;
    return link->get<std::string>();
}
}  // namespace

void MainMenu::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("mainMenu", mainMenu);
    f("menuStart", menuStart);
    f("PrivacyPolicy", PrivacyPolicy);
    f("settingPannel", settingPannel);
    f("storePannel", storePannel);
    f("soundBar", soundBar);
    f("selectionPannel", selectionPannel);
    f("lostDataPannel", lostDataPannel);
    f("soundManager", soundManager);
    f("Envo", Envo);
    f("selection", selection);
    f("achivement", achivement);
    f("moneyText", moneyText);
    f("modeselectionMoneyText", modeselectionMoneyText);
    f("checkBoxImage", checkBoxImage);
    f("lockFreeCashMode", lockFreeCashMode);
    f("freeCashBtn", freeCashBtn);
    f("qualityLevel", qualityLevel);
    f("tempMoney", tempMoney);
    f("ismainMenu", ismainMenu);
    f("isModeSelection", isModeSelection);
    f("isChaseMode", isChaseMode);
    f("isShootingMode", isShootingMode);
    f("isMegaRamp", isMegaRamp);
    f("isRacing", isRacing);
    f("isStunt", isStunt);
}

void MainMenu::VisitMethods(MethodTable<MainMenu>& m) {
    m("BtnClick", &MainMenu::BtnClick);
    m("PricayPolicyAccepted", &MainMenu::PricayPolicyAccepted);
    m("LevelBtnClick", &MainMenu::LevelBtnClick);
    m("MegaRampBtnClick", &MainMenu::MegaRampBtnClick);
    m("RaceingMode", &MainMenu::RaceingMode);
    m("OpenWorldMode", &MainMenu::OpenWorldMode);
    m("StuntMode", &MainMenu::StuntMode);
    m("GetCoins", &MainMenu::GetCoins);
    m("ShowRewardedAd", &MainMenu::ShowRewardedAd);
    m("Yes", &MainMenu::Yes);
    m("BtnClickSound", &MainMenu::BtnClickSound);
}

// Tolerates an unset reference, so a scene may leave out a panel without breaking the buttons that
// switch it.
void MainMenu::Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void MainMenu::OnEnable() {
    Show(Envo, true);
    // The time scale outlives a scene change; without this a menu opened from a paused game would
    // stay frozen.
    Time::timeScale = 1;
    ShowBalance();
    // A missing key reads as "Off", so a new player sees the lock and a dead button. The lock and
    // the button always take opposite states.
    const bool cashMode = PlayerPrefs::GetString("CashMode", "Off") == "On";
    Show(lockFreeCashMode, !cashMode);
    if (freeCashBtn) freeCashBtn->SetInteractable(cashMode);
}

void MainMenu::Start() {
    Time::timeScale = 1;
    ClearPageFlags();
    ismainMenu = true;
    ShowBalance();
    // Loads the stored coins into the shared counter, then copies them to `tempMoney`. With the
    // two equal, the first Update sees no change and writes nothing back.
    GlobalConstant::money = Data::GetCoins();
    tempMoney = GlobalConstant::money;
    qualityLevel = Data::GetQuailty();
    SetQuality(qualityLevel);
    if (soundManager) {
        soundManager->MainMenuSound();
        soundManager->MainMenuSound();
    }
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    BtnClick("MidQuality");
    // Shown until PricayPolicyAccepted has stored "Yes"; a missing key reads as "No".
    Show(PrivacyPolicy, PlayerPrefs::GetString("PPAccepted", "No") == "No");
    Application::targetFrameRate = kMenuFrameRate;
    // A menu is worked with a free, visible cursor, whatever the scene before it left behind.
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
}

void MainMenu::Update() {
    // `tempMoney` is the last amount seen here. When other code moves `money` from 500 to 650, the
    // difference triggers one save of 650, and the copy stops it from repeating every frame.
    if (GlobalConstant::money != tempMoney) {
        tempMoney = GlobalConstant::money;
        if (moneyText) moneyText->text = std::to_string(tempMoney);
        Data::SetCoins(tempMoney);
    }
    // Read back from the store after the save above, so both labels also show coins that were
    // written there directly, without passing through GlobalConstant::money.
    const std::string balance = std::to_string(Data::GetCoins());
    if (moneyText) moneyText->text = balance;
    if (modeselectionMoneyText) modeselectionMoneyText->text = balance;
    // Polled, not driven by a slider event, so the slider overrides any other volume set while the
    // menu runs.
    if (soundBar) AudioListener::volume = soundBar->value;
}

// Fills the label before the first Update, so no placeholder from the scene is seen.
void MainMenu::ShowBalance() {
    if (moneyText) moneyText->text = std::to_string(Data::GetCoins());
}

void MainMenu::ClearPageFlags() {
    ismainMenu = isModeSelection = isChaseMode = isShootingMode = isMegaRamp = isRacing = isStunt = false;
}

void MainMenu::SetQuality(int level) {
    // All ticks are cleared first, which keeps at most one on: level 1 leaves just the second box
    // ticked.
    for (const Ref<GameObject>& box : checkBoxImage) Show(box, false);
    // A stored level the ticks do not have (a damaged or foreign value) is applied as the quality
    // table clamps it, with no tick.
    if (level >= 0 && level < static_cast<int>(checkBoxImage.size())) Show(checkBoxImage[level], true);
    QualitySettings::SetQualityLevel(level, true);
}

void MainMenu::ModeClickSound() {
    if (soundManager) soundManager->BtnModeClickSound();
}

void MainMenu::BtnClickSound() {
    if (soundManager) soundManager->BtnClickSound();
}

// One entry point for the named buttons. Names are compared exactly, including case and spelling
// ("BtFightMode", "BtOpenWorldMode"), and an unknown name does nothing, without a message. A
// renamed button in the scene therefore needs the same change here.
void MainMenu::BtnClick(std::string name) {
    // The page flags: each mode button sets its own and clears the rest.
    const auto page = [this](bool MainMenu::*flag) {
        ClearPageFlags();
        this->*flag = true;
    };
    // Applies the level, keeps it in the field and stores it for the next run; the three quality
    // buttons differ only in the number.
    const auto quality = [this](int level) {
        SetQuality(level);
        qualityLevel = level;
        Data::SetQuailty(level);
        BtnClickSound();
    };
    // Sets the mode before asking for the scene, as LoadingScene reads it on start to choose what
    // to load.
    const auto play = [](int mode) {
        GlobalConstant::Mode = mode;
        SceneManager::LoadScene(kLoadingBuildIndex);
    };

    if (name == "btnPlay") {
        Show(achivement, false);
        Show(settingPannel, false);
        Show(mainMenu, false);
        page(&MainMenu::isModeSelection);
        ModeClickSound();
    } else if (name == "BtnChaseMode") {
        page(&MainMenu::isChaseMode);
        // Records the mode without loading anything. Play starts later from a level button, and
        // LevelBtnClick then relies on this value still being in place.
        GlobalConstant::Mode = 1;
        ModeClickSound();
    } else if (name == "BtnDriveMode") {
        page(&MainMenu::isMegaRamp);
        GlobalConstant::Mode = 2;
        ModeClickSound();
    } else if (name == "BtnShootMode") {
        page(&MainMenu::isShootingMode);
        GlobalConstant::Mode = 3;
        ModeClickSound();
    } else if (name == "BtnRaceMode") {
        page(&MainMenu::isRacing);
        GlobalConstant::Mode = 4;
        ModeClickSound();
    } else if (name == "BtnStuntMode") {
        page(&MainMenu::isStunt);
        GlobalConstant::Mode = 7;
        ModeClickSound();
    } else if (name == "BtFightMode") {
        GlobalConstant::Mode = 5;
        ModeClickSound();
    } else if (name == "FreeMode") {
        play(1);
        ModeClickSound();
    } else if (name == "FreeCashMode") {
        // 3 is the one mode that LoadingScene sends to its free-cash scene; the other values
        // passed to `play` lead to the open world.
        play(3);
        ModeClickSound();
    } else if (name == "FreeShooting") {
        play(4);
        ModeClickSound();
    } else if (name == "BtOpenWorldMode") {
        play(6);
        ModeClickSound();
    } else if (name == "PlayPrevious") {
        // Leaves mode and level alone, so play starts again with whatever GlobalConstant still
        // holds.
        SceneManager::LoadScene(kLoadingBuildIndex);
        BtnClickSound();
    } else if (name == "BtnbackMode") {
        Show(mainMenu, true);
        Show(storePannel, false);
        isRacing = isModeSelection = isChaseMode = isShootingMode = isMegaRamp = false;
        ismainMenu = true;
        BtnClickSound();
    } else if (name == "BtnHome") {
        Show(storePannel, false);
        // Leaves the mode selection as the current page. The `mainMenu` panel is not touched,
        // since btnPlay has already hidden it on the way here.
        isStunt = isChaseMode = isShootingMode = isMegaRamp = isRacing = ismainMenu = false;
        isModeSelection = true;
        BtnClickSound();
    } else if (name == "BtnStore") {
        Show(mainMenu, false);
        // The page flags are left as they are on purpose of the way back: BtnStoreback reads them
        // to find the page the store was opened from.
        Show(storePannel, true);
        BtnClickSound();
    } else if (name == "BtnStoreback") {
        // From the main page its panel comes back. From the mode pages tested below it stays
        // hidden, so closing the store uncovers the page beneath.
        if (ismainMenu) {
            Show(mainMenu, true);
            Show(storePannel, false);
        } else if (isModeSelection || isChaseMode || isMegaRamp || isShootingMode || isRacing) {
            Show(mainMenu, false);
            Show(storePannel, false);
        }
        BtnClickSound();
    } else if (name == "btnSetting") {
        Show(achivement, false);
        // Hidden while the settings are open; btnBackSetting brings it back together with
        // `mainMenu`.
        Show(menuStart, false);
        Show(settingPannel, true);
        ModeClickSound();
    } else if (name == "btnBackSetting") {
        Show(achivement, false);
        Show(settingPannel, false);
        Show(mainMenu, true);
        Show(menuStart, true);
        ModeClickSound();
    } else if (name == "BtnAchivement") {
        Show(settingPannel, false);
        Show(mainMenu, false);
        Show(achivement, true);
        BtnClickSound();
    } else if (name == "LowQuality") {
        quality(kLowQuality);
    } else if (name == "MidQuality") {
        quality(kMiddleQuality);
    } else if (name == "HighQuality") {
        quality(kHighQuality);
    } else if (name == "btnMore") {
        Show(settingPannel, false);
        Application::OpenURL(DeveloperPageUrl());
        BtnClickSound();
    } else if (name == "btnRateUs") {
        Show(achivement, false);
        Show(settingPannel, false);
        Application::OpenURL(DetailsPageUrl());
    } else if (name == "btnExit") {
        Show(achivement, false);
        Show(settingPannel, false);
        Yes();
        BtnClickSound();
    } else if (name == "btnYes") {
        // Both answers close `lostDataPannel`, but only this one calls DeleteData, and it does so
        // before the selection panel opens.
        Data::DeleteData();
        Show(selectionPannel, true);
        Show(mainMenu, false);
        Show(lostDataPannel, false);
        BtnClickSound();
    } else if (name == "btnNo") {
        Show(lostDataPannel, false);
        BtnClickSound();
    }
}

void MainMenu::PricayPolicyAccepted() {
    Show(PrivacyPolicy, false);
    // The exact value Start compares with; any text other than "No" would keep the panel closed as
    // well.
    PlayerPrefs::SetString("PPAccepted", "Yes");
}

// Sets the level but not the mode, which comes from the mode button pressed before: BtnChaseMode
// and then level 4 start play with mode 1 and level 4.
void MainMenu::LevelBtnClick(int level) {
    GlobalConstant::currentLevel = level;
    SceneManager::LoadScene(kLoadingScene);
}

void MainMenu::MegaRampBtnClick(int level) {
    // The argument goes to `vehicleType`, despite its name, and `currentLevel` keeps its old
    // value. The mode is again the one set earlier, 2 after BtnDriveMode.
    GlobalConstant::vehicleType = level;
    SceneManager::LoadScene(kLoadingScene);
}

// Sets its own mode, so a button bound here works without a BtnClick before it. OpenWorldMode does
// the same.
void MainMenu::RaceingMode() {
    GlobalConstant::Mode = 4;
    SceneManager::LoadScene(kLoadingScene);
}

void MainMenu::OpenWorldMode() {
    GlobalConstant::Mode = 6;
    SceneManager::LoadScene(kLoadingScene);
}

void MainMenu::StuntMode(int level) {
    // Level and mode are both written here, so nothing depends on BtnStuntMode having run first.
    GlobalConstant::currentLevel = level;
    GlobalConstant::Mode = 7;
    SceneManager::LoadScene(kLoadingScene);
}

void MainMenu::GetCoins() {
    // Has to be set before the ad is shown: the callback receives just a ShowResult, so the kind
    // of reward can reach the paying code only through this shared value.
    GlobalConstant::watchVideo = kVideoCoinsReward;
    ShowRewardedAd();
}

// Tries the second network first and the third only when that has nothing ready. If neither is
// ready, the press has no effect. HandleShowResult is handed to the second network alone.
void MainMenu::ShowRewardedAd() {
    if (SecondNetwork::IsReady("rewardedVideo"))
        SecondNetwork::Show("rewardedVideo", &MainMenu::HandleShowResult);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
}

void MainMenu::HandleShowResult(ShowResult result) {
    // A skipped or failed ad pays nothing, because only a finished one reaches Data_KTN.
    if (result == ShowResult::Finished) Data_KTN::RewardedAdWatched();
}

void MainMenu::Yes() {
    // What the player owns is on disk before the game ends.
    PlayerPrefs::Save();
    Application::Quit();
}

std::string MainMenu::DeveloperPageUrl() { return StoreLink("developerPage", kDefaultDeveloperPage); }

std::string MainMenu::DetailsPageUrl() {
    // The query is appended to configured links too, so a `detailsPage` in the settings must be a
    // bare page address without a "?" of its own.
    return StoreLink("detailsPage", kDefaultDetailsPage) + "?id=" + Application::identifier;
}
