// The selection screen: pages, buying, equipping and unlocking by video, against the progress store.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ads/Data_KTN.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Application.h"
#include "platform/device/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "store/ObjectSelection.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

// The object of that name, active or not.
GameObject* FindAny(const std::string& name) {
    // The callback returns true to go on and false once something is found, so the walk ends at
    // the first match. Null comes back when no object has the name, and Active relies on that.
    GameObject* found = nullptr;
    detail::ForEachGameObject(true, [&](GameObject& go) {
        if (go.name == name) found = &go;
        return found == nullptr;
    });
    return found;
}

// What the screen shows for an item: its price text and which of buy / equip is up.
struct Shown {
    // Doubles as the item's state: a number while it is for sale, Unlocked once owned, Selected
    // once equipped, and empty when the page has no price for it.
    std::string text;
    bool buy;
    bool equip;
    bool operator==(const Shown&) const = default;
};

// Three characters, two vehicles, three guns; character 2 and gun 2 are unlocked by videos.
struct PageData {
    const char* prefix;  // object names: <prefix>Model<i>, <prefix>Glow<i>
    // JSON keys of the page's record, its model array and its price array. They differ from page
    // to page, while scrollView, Glow and targetWatch are spelt the same on each.
    const char* record;
    const char* models;
    const char* prices;
    // Ready-made JSON arrays with one number per item. An entry of targetList is the number of
    // videos that unlocks the item, 0 meaning that videos never do.
    std::string priceList;
    std::string targetList;
    // How many model and glow objects are generated; the two lists above need as many entries for
    // the page to be complete.
    int items;
};

// Writes the page's scene objects as JSON: a model and a glow per item, then the list, all
// children of the panel. Character 1 becomes id Charm1 with name CharModel1, and id Charg1 with
// name CharGlow1. Each entry starts with a comma, so the text has to follow at least one other
// object in the array.
std::string Objects(const PageData& p) {
    std::string out;
    for (int i = 0; i < p.items; ++i) {
        out += R"(, {"id": ")" + std::string(p.prefix) + "m" + std::to_string(i) + R"(", "name": ")" +
               p.prefix + "Model" + std::to_string(i) + R"(", "parent": "panel"})";
        out += R"(, {"id": ")" + std::string(p.prefix) + "g" + std::to_string(i) + R"(", "name": ")" +
               p.prefix + "Glow" + std::to_string(i) + R"(", "parent": "panel"})";
    }
    out += R"(, {"id": ")" + std::string(p.prefix) + R"(list", "name": ")" + p.prefix +
           R"(List", "parent": "panel"})";
    return out;
}

// Writes the page's record as a JSON member of the ObjectSelection component. Its references use
// the ids that Objects makes (Charm1, Charg1, Charlist), so the two functions must change
// together. There is no leading comma here; SelectionScene adds it.
std::string Record(const PageData& p) {
    std::string models, glows;
    for (int i = 0; i < p.items; ++i) {
        // The separator goes in front of every entry but the first, since JSON allows no trailing
        // comma.
        models += std::string(i ? ", " : "") + R"({"ref": ")" + p.prefix + "m" + std::to_string(i) + R"("})";
        glows += std::string(i ? ", " : "") + R"({"ref": ")" + p.prefix + "g" + std::to_string(i) + R"("})";
    }
    return R"(")" + std::string(p.record) + R"(": {")" + p.models + R"(": [)" + models + R"(], ")" +
           p.prices + R"(": )" + p.priceList + R"(, "scrollView": {"ref": ")" + p.prefix +
           R"(list"}, "Glow": [)" + glows + R"(], "targetWatch": )" + p.targetList + "}";
}

std::string SelectionScene() {
    // Item 0 costs nothing on each page and is the one a fresh install owns. One test searches the
    // finished scene for the characters' price list and replaces it, so its spelling, spaces
    // included, must match there.
    const PageData pages[] = {
        {"Char", "charaters", "charater_Mesh", "charater_Price", "[0, 500, 800]", "[0, 0, 3]", 3},
        {"Car", "vehicle", "vehicleMesh", "vehicl_Price", "[0, 300]", "[0, 2]", 2},
        {"Gun", "guns", "gunsMesh", "gun_Price", "[0, 200, 400]", "[0, 0, 1]", 3},
    };
    std::string objects, records;
    for (const PageData& p : pages) {
        objects += Objects(p);
        records += ", " + Record(p);
    }
    // The panel is saved inactive, so loading the scene does not yet open the screen; Show does
    // that. The page records are inserted before the component's closing brace, which makes them
    // its members, and the generated objects go at the end of the object array.
    return R"({"objects": [
      {"id": "panel", "name": "SelectionPanel", "active": false, "components": [{"type": "ObjectSelection",
        "spriteChanger": {"highlitedBgBtn": [{"ref": "tab0", "component": "Image"}, {"ref": "tab1", "component": "Image"},
                                             {"ref": "tab2", "component": "Image"}]},
        "errorPannel": {"ref": "error"}, "g_priceText": {"ref": "price", "component": "Text"},
        "pricePannel": {"ref": "pricePanel"}, "buyPannel": {"ref": "buy"}, "equippedButton": {"ref": "equip"},
        "moneyText": {"ref": "money", "component": "Text"})" +
           records + R"(}]},
      {"id": "tab0", "name": "Tab0", "parent": "panel", "components": [{"type": "Image"}]},
      {"id": "tab1", "name": "Tab1", "parent": "panel", "components": [{"type": "Image"}]},
      {"id": "tab2", "name": "Tab2", "parent": "panel", "components": [{"type": "Image"}]},
      {"id": "error", "name": "Error", "parent": "panel", "active": false},
      {"id": "price", "name": "Price", "parent": "panel", "components": [{"type": "Text"}]},
      {"id": "pricePanel", "name": "PricePanel", "parent": "panel", "active": false},
      {"id": "buy", "name": "Buy", "parent": "panel"},
      {"id": "equip", "name": "Equip", "parent": "panel"},
      {"id": "money", "name": "Money", "parent": "panel", "components": [{"type": "Text"}]})" +
           objects + "]}";
}

// Each test runs the screen from a scene file, as the game does. It first stores the coins or
// selection it needs, then calls Open, presses buttons through screen(), and reads the outcome
// from Data and from the active flags of named objects.
class ObjectSelectionTest : public GameTest {
protected:
    // Only writes and registers the scene. Loading is left to Open, so that a test can still set
    // the balance or rewrite the file beforehand.
    ObjectSelectionTest() {
        content.Write("scenes/menu.json", SelectionScene());
        SceneManager::SetBuildList({{"Menu", "scenes/menu.json"}});
    }
    // The forced network state outlives the fixture unless it is taken back here, and would then
    // reach the next test.
    ~ObjectSelectionTest() override { Application::SetReachabilityForTests(std::nullopt); }

    // Loads the menu and opens the screen, as the menu's button does.
    void Open() {
        // A failed ASSERT_TRUE leaves only this function, not the test that called it, so the test
        // would carry on without a menu.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
        Show(true);
    }
    // Opening and closing are both just a change of the panel's active flag. The frame afterwards
    // lets the screen react before a test looks at it.
    void Show(bool on) {
        FindAny("SelectionPanel")->SetActive(on);
        scope.Frames(1);
    }
    // Dereferences the instance without a check, so call it only after Open has shown the panel.
    ObjectSelection& screen() { return *ObjectSelection::Instance; }
    std::string price() { return screen().g_priceText->text; }
    // An object that cannot be found counts as inactive, so take care with the spelling of names
    // in an EXPECT_FALSE.
    bool Active(const std::string& name) {
        GameObject* go = FindAny(name);
        return go && go->activeSelf();
    }
    Shown Showing() { return {price(), Active("Buy"), Active("Equip")}; }
    // One store video watched to the end, as the network reports it.
    void FinishStoreVideo() {
        // The network has to be there before the press: without it the button shows the error and
        // isStoreWatch stays false. That flag marks a video watched for an item, as opposed to the
        // free-coins video, whose button clears it.
        Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
        screen().WatchVideoBtn();
        EXPECT_TRUE(GlobalConstant::isStoreWatch);
        ObjectSelection::HandleShowResult(ShowResult::Finished);
    }

    // A test may write scenes/menu.json again through this before it calls Open, to load a changed
    // page.
    ContentDir content;
};

// GoogleTest prints values through this operator when a comparison fails; without it, a mismatch
// of Shown would come out as raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{\"" << s.text << "\", buy " << s.buy << ", equip " << s.equip << "}";
}

TEST_F(ObjectSelectionTest, FreshInstallShowsItemZeroSelectedAndTheRestPriced) {
    Open();
    // Each page has its own select handler, so a row carries a pointer to the member function and
    // the loop calls it on the screen.
    struct Row {
        const char* tab;
        void (ObjectSelection::*select)(int);
        int item;
        Shown shown;
    } rows[] = {
        {"btnCharacter", &ObjectSelection::CharaterSelectBtn, 0, {"Selected", false, false}},
        {"btnCharacter", &ObjectSelection::CharaterSelectBtn, 1, {"500", true, false}},
        {"btnCharacter", &ObjectSelection::CharaterSelectBtn, 2, {"800", true, false}},
        {"btnCar", &ObjectSelection::VehicleSelectBtn, 0, {"Selected", false, false}},
        {"btnCar", &ObjectSelection::VehicleSelectBtn, 1, {"300", true, false}},
        {"btnGuns", &ObjectSelection::GunSelectBtn, 0, {"Selected", false, false}},
        {"btnGuns", &ObjectSelection::GunSelectBtn, 2, {"400", true, false}},
    };
    for (const Row& r : rows) {
        // Pressing the tab before each item brings the page back to its stored selection, so no
        // row depends on the one before it.
        screen().BtnClick(r.tab);
        // The parentheses around the expected value are needed: the preprocessor would take the
        // commas inside the braces as separators of macro arguments.
        EXPECT_EQ(Showing(), (Shown{"Selected", false, false})) << r.tab << " opens on the stored selection";
        (screen().*r.select)(r.item);
        EXPECT_EQ(Showing(), r.shown) << r.tab << " item " << r.item;
    }
}

TEST_F(ObjectSelectionTest, TappingAnItemShowsOnlyItsModelAndGlow) {
    Open();
    // Item 1 has a neighbour on each side, so a model or glow wrongly left on shows up whether it
    // comes before or after.
    screen().CharaterSelectBtn(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Active("CharModel" + std::to_string(i)), i == 1) << i;
        EXPECT_EQ(Active("CharGlow" + std::to_string(i)), i == 1) << i;
    }
    // Changing the page must clear away the character's model and list, then bring up gun 0, the
    // stored selection of a fresh install.
    screen().BtnClick("btnGuns");
    EXPECT_FALSE(Active("CharModel1"));
    EXPECT_TRUE(Active("GunModel0"));
    EXPECT_TRUE(Active("GunList"));
    EXPECT_FALSE(Active("CharList"));
    EXPECT_TRUE(Active("PricePanel"));
}

// Whatever page the screen was left on, it opens on the characters with their tab lit.
TEST_F(ObjectSelectionTest, EveryOpeningShowsTheCharacterPage) {
    Open();
    // The last entry is the character page itself, so a reopening without a change of page is
    // covered too.
    for (const char* left : {"btnGuns", "btnCar", "btnCharacter"}) {
        screen().BtnClick(left);
        Show(false);
        Show(true);
        EXPECT_TRUE(screen().isCharaterPannel) << "left on " << left;
        EXPECT_FALSE(screen().isVehiclePannel || screen().isGunsPannel);
        EXPECT_TRUE(Active("CharList"));
        EXPECT_FALSE(Active("CarList") || Active("GunList"));
        const auto& tabs = screen().spriteChanger.highlitedBgBtn;
        // The characters' tab is image 2, not image 0, so the images do not follow the order of
        // the page records. Comparing all three at once also catches a second tab left lit.
        EXPECT_EQ((std::array{tabs[0]->enabled(), tabs[1]->enabled(), tabs[2]->enabled()}),
                  (std::array{false, false, true}));
        EXPECT_TRUE(Active("CharModel0"));
        EXPECT_FALSE(Active("GunModel0") || Active("CarModel0"));
    }
}

TEST_F(ObjectSelectionTest, BuyingAtExactlyTheBalanceLeavesZeroAndTheItemOwned) {
    // Stored before Open, because the screen copies the balance into money as it opens. 500 is the
    // price of character 1, the smallest balance that still buys it.
    Data::SetCoins(500);
    Open();
    EXPECT_EQ(GlobalConstant::money, 500);
    screen().CharaterSelectBtn(1);
    screen().Buy();
    EXPECT_EQ(Data::GetCoins(), 0);
    EXPECT_EQ(GlobalConstant::money, 0);
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0, 1}));
    // Buying only swaps the buy button for the equip button; selecting the item is a separate
    // step, done by Equipped.
    EXPECT_EQ(Showing(), (Shown{"Unlocked", false, true}));
    EXPECT_FALSE(Active("Error"));
    EXPECT_EQ(Data::GetSelectedCharacter(), 0) << "bought is owned, not yet selected";
    scope.Frames(1);
    EXPECT_EQ(screen().moneyText->text, "0");
}

TEST_F(ObjectSelectionTest, BuyingShortOfCoinsShowsTheErrorAndChangesNothing) {
    // One coin less than vehicle 1 costs.
    Data::SetCoins(299);
    Open();
    screen().BtnClick("btnCar");
    screen().VehicleSelectBtn(1);
    screen().Buy();
    EXPECT_TRUE(Active("Error"));
    EXPECT_EQ(Data::GetCoins(), 299);
    EXPECT_EQ(Data::GetPurchaseVehicleList(), (std::vector<int>{0}));
    EXPECT_EQ(Showing(), (Shown{"300", true, false}));
    screen().CancelBtn();
    EXPECT_FALSE(Active("Error"));
}

// Buy is reached only from the buy area, but a second call for an owned item must not charge again.
TEST_F(ObjectSelectionTest, AnOwnedItemIsNotSoldTwice) {
    Data::SetCoins(1000);
    Open();
    screen().BtnClick("btnGuns");
    screen().GunSelectBtn(1);
    // The first call takes 200 of the 1000 coins. A second charge would leave 600, and a second
    // entry would make the list {0, 1, 1}.
    screen().Buy();
    screen().Buy();
    EXPECT_EQ(Data::GetCoins(), 800);
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 1}));
}

TEST_F(ObjectSelectionTest, EquippedStoresTheSelectionOfTheShownPageOnly) {
    Data::SetCoins(1000);
    Open();
    screen().BtnClick("btnGuns");
    screen().GunSelectBtn(1);
    screen().Buy();
    // Created after the purchase, so the counts below cover only what Equipped logs.
    LogCapture log;
    screen().Equipped();
    EXPECT_EQ(Data::GetSelectedGun(), 1);
    EXPECT_EQ(Data::GetSelectedCharacter(), 0);
    EXPECT_EQ(Data::GetSelectedVehicle(), 0);
    EXPECT_EQ(Showing(), (Shown{"Selected", false, false}));
    EXPECT_EQ(log.Count("id : 1"), 1);
    EXPECT_EQ(log.Count("1slectedgun"), 1);
    // Back on the page later, the equipped gun opens selected and gun 0 is owned, not selected.
    screen().BtnClick("btnCharacter");
    screen().BtnClick("btnGuns");
    EXPECT_EQ(Showing(), (Shown{"Selected", false, false}));
    screen().GunSelectBtn(0);
    EXPECT_EQ(Showing(), (Shown{"Unlocked", false, true}));
}

TEST_F(ObjectSelectionTest, AnItemNotOwnedCannotBeEquipped) {
    Open();
    // Character 2 is not owned on a fresh install. The call goes straight to the handler, past the
    // hidden equip button, so the handler itself has to refuse.
    screen().CharaterSelectBtn(2);
    screen().Equipped();
    EXPECT_EQ(Data::GetSelectedCharacter(), 0);
}

// Videos reach the screen through the reward dispatcher; a target of 3 holds across a restart.
TEST_F(ObjectSelectionTest, AVideoTargetOfThreeUnlocksOnTheThirdAcrossARestart) {
    // Outlives both openings of the settings store, which is how the video count gets from the
    // first run to the second.
    TempDir dir;
    ASSERT_TRUE(SettingsStore::OpenGlobal(dir.path()).ok());
    Open();
    screen().CharaterSelectBtn(2);
    // Two videos of the three needed: the count is stored, but the item is still for sale at its
    // full price.
    FinishStoreVideo();
    FinishStoreVideo();
    EXPECT_EQ(Data::GetTotalWatchVideoCharacter(2), 2);
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0}));
    EXPECT_EQ(Showing(), (Shown{"800", true, false}));

    SettingsStore::CloseGlobal();  // the game quits; the next launch opens the same store
    ASSERT_TRUE(SettingsStore::OpenGlobal(dir.path()).ok());
    // The new screen has to pick up the stored count of 2, so that one more video makes 3 and
    // meets the target.
    Open();
    screen().CharaterSelectBtn(2);
    FinishStoreVideo();
    EXPECT_EQ(Data::GetTotalWatchVideoCharacter(2), 3);
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Showing(), (Shown{"Unlocked", false, true}));
    EXPECT_EQ(Data::GetCoins(), 0) << "an unlock by video costs nothing";
    // Closed while the directory still exists, as dir is destroyed at the end of this body.
    SettingsStore::CloseGlobal();
}

TEST_F(ObjectSelectionTest, VideosThatDoNotFinishOrFindNoNetworkCountNothing) {
    Open();
    screen().BtnClick("btnGuns");
    screen().GunSelectBtn(2);
    Application::SetReachabilityForTests(NetworkReachability::NotReachable);
    screen().WatchVideoBtn();
    EXPECT_TRUE(Active("Error"));
    EXPECT_FALSE(GlobalConstant::isStoreWatch);
    screen().CancelBtn();
    Application::SetReachabilityForTests(NetworkReachability::ReachableViaCarrierDataNetwork);
    screen().WatchVideoBtn();
    // One request gets three results in turn. The first two leave the count at 0 but do not use up
    // the request, so the finished one still counts and meets the target of 1.
    ObjectSelection::HandleShowResult(ShowResult::Skipped);
    ObjectSelection::HandleShowResult(ShowResult::Failed);
    EXPECT_EQ(Data::GetTotalWatchVideoGuns(2), 0);
    ObjectSelection::HandleShowResult(ShowResult::Finished);  // target 1
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 2}));
}

// Items whose target is 0 are sold for coins only: videos count but never unlock them.
TEST_F(ObjectSelectionTest, AnItemWithoutAVideoTargetIsNeverUnlockedByVideos) {
    Open();
    // Character 1 has a target of 0. A bare test for count >= target would unlock it at once, so 0
    // has to be treated as having no target.
    screen().CharaterSelectBtn(1);
    for (int i = 0; i < 3; ++i) FinishStoreVideo();
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0}));
}

// The free-coins button pays the menu's fifty through the dispatcher, not an unlock.
TEST_F(ObjectSelectionTest, TheFreeCoinsVideoPaysFiftyAndUnlocksNothing) {
    Open();
    screen().CharaterSelectBtn(2);
    // Set as if an item's video had been asked for earlier, so that the check below shows
    // BtnWatchVideo clearing it; the reward must not count towards character 2.
    GlobalConstant::isStoreWatch = true;
    screen().BtnWatchVideo();
    EXPECT_EQ(GlobalConstant::watchVideo, 5);
    EXPECT_FALSE(GlobalConstant::isStoreWatch);
    ObjectSelection::HandleShowResult(ShowResult::Finished);
    EXPECT_EQ(Data::GetCoins(), 50);
    EXPECT_EQ(Data::GetTotalWatchVideoCharacter(2), 0);
    scope.Frames(1);
    EXPECT_EQ(screen().moneyText->text, "0") << "the stored balance changed, money did not";
}

TEST_F(ObjectSelectionTest, ASelectionBeyondThePageShowsItemZero) {
    // Stored before Open, since the page reads its selection as it opens. With items 0 to 2, index
    // 7 lies past the models, so the screen reports it and falls back to 0.
    Data::SetSelectedCharacter(7);
    ExpectErrors expected{"no character 7 (the page has 3); showing character 0"};
    Open();
    EXPECT_TRUE(Active("CharModel0"));
    EXPECT_EQ(screen().buttonIndex, 0);
}

TEST_F(ObjectSelectionTest, MissingEntriesOfAPageAreReportedAndNeverSold) {
    std::string scene = SelectionScene();
    // 13 is the length of the text replaced. Character 2 now has a model but no price. If the text
    // were not found, replace would throw std::out_of_range, so a changed price list cannot slip
    // by.
    scene.replace(scene.find("[0, 500, 800]"), 13, "[0, 500]");
    content.Write("scenes/menu.json", scene);
    ExpectErrors expected{"the character page has 3 models but 2 prices"};
    // More than any price on the page, so the refusal below cannot be due to the balance.
    Data::SetCoins(5000);
    Open();
    screen().CharaterSelectBtn(2);
    EXPECT_EQ(price(), "");
    screen().Buy();
    EXPECT_EQ(Data::GetCoins(), 5000);
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0}));
}

TEST_F(ObjectSelectionTest, StoreVideosWithoutAScreenChangeNothing) {
    GlobalConstant::isStoreWatch = true;
    Data_KTN::StoreRewardedAdWathced();  // no selection screen was ever shown
    Open();
    Show(false);
    // This second load brings a new panel, saved inactive and not shown since, so the reward below
    // again finds no open screen.
    SceneManager::LoadSceneNow("Menu");  // the screen's scene has gone
    scope.Frames(1);
    Data_KTN::StoreRewardedAdWathced();
    // Item 0 is what the character page had selected while it was open, so a stray count would
    // land there.
    EXPECT_EQ(Data::GetTotalWatchVideoCharacter(0), 0);
}

}  // namespace
