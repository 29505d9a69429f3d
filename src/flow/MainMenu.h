#pragma once
// The main menu: the balance, the mode and level choice, the store panel, the settings (quality and
// volume), the achievements, the selection screen, the privacy notice and the coins-for-a-video
// offer. Every button of the menu reaches BtnClick with its name (bound in content/scenes/menu.json);
// the level and mode operations below open the loading scene. Pages the table does not switch are
// switched by the scene's MenuPage bindings.
//
// On start the stored quality is applied and then replaced by the middle level, so every menu start
// ends at quality 1, stored and ticked. The privacy notice shows until it is accepted once. The page
// flags record only where the store was opened from: they decide what "BtnStoreback" does.
//
// The links of "btnMore" and "btnRateUs" are build settings, content/project.json "storeLinks":
//   {"developerPage": "https://...", "detailsPage": "https://..."}
// ("id=<application identifier>" is added to the details page); the device layer opens only https
// and store links.
#include <string>
#include <vector>

#include "platform/ads/ShowResult.h"
#include "platform/core/Engine.h"

class Button;
class ObjectSelection;
class Slider;
class SoundManger;
class Text;
template <class C>
class MethodTable;

class MainMenu : public Behaviour {
    GP_OBJECT(MainMenu, Behaviour)
public:
    // Scene data
    Ref<GameObject> mainMenu;
    Ref<GameObject> menuStart;  // the main page's start block, hidden while the settings are open
    Ref<GameObject> PrivacyPolicy;
    Ref<GameObject> settingPannel;
    Ref<GameObject> storePannel;
    Ref<Slider> soundBar;  // master volume, 0..1
    Ref<GameObject> selectionPannel;
    Ref<GameObject> lostDataPannel;
    Ref<SoundManger> soundManager;
    Ref<GameObject> Envo;                        // the 3D backdrop
    Ref<ObjectSelection> selection;              // the selection screen; the menu does not call it
    Ref<GameObject> achivement;                  // the achievements panel
    Ref<Text> moneyText;                         // balance on the main page
    Ref<Text> modeselectionMoneyText;            // and on the mode page
    std::vector<Ref<GameObject>> checkBoxImage;  // quality ticks: 0 low, 1 middle, 2 high
    Ref<GameObject> lockFreeCashMode;
    Ref<Button> freeCashBtn;

    // Run time
    int qualityLevel = 0;
    int tempMoney = 0;  // the money value the menu last showed
    bool ismainMenu = true;
    bool isModeSelection = false;
    bool isChaseMode = false;
    bool isShootingMode = false;
    bool isMegaRamp = false;
    bool isRacing = false;
    bool isStunt = false;

    // The build index the mode buttons open (the loading scene) and the scene the level operations
    // open by name.
    static constexpr int kLoadingBuildIndex = 2;
    static inline const char* kLoadingScene = "LoadingScene";
    static constexpr int kVideoCoinsReward = 5;  // GlobalConstant::watchVideo: the free-coins row

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // The button table; an unknown name does nothing.
    void BtnClick(std::string name);
    void PricayPolicyAccepted();
    void LevelBtnClick(int level);
    void MegaRampBtnClick(int level);
    void RaceingMode();
    void OpenWorldMode();
    void StuntMode(int level);
    void GetCoins();
    // The second network's "rewardedVideo" when ready, else the third network's rewarded
    // interstitial (its end reaches Data_KTN through that network's events), else nothing.
    void ShowRewardedAd();
    // A video watched to the end pays through Data_KTN; a skipped or failed one pays nothing. Static:
    // the video may end after the menu has gone.
    static void HandleShowResult(ShowResult result);
    void Yes();
    void BtnClickSound();

    // The store links of the build, from project.json (defaults when it has none).
    static std::string DeveloperPageUrl();
    static std::string DetailsPageUrl();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MainMenu>& m);

private:
    void ClearPageFlags();
    void ShowBalance();
    void SetQuality(int level);
    void ModeClickSound();
    static void Show(const Ref<GameObject>& go, bool on);
};
