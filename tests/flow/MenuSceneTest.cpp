// The game's own menu scene as shipped: it loads without a problem, every button reaches a method
// its target has (a misspelt name would fail only when a player clicks), every name handed to
// MainMenu.BtnClick is one of its table's, and the level lists, the Ads switch and the selection
// screen's place are as the other screens expect them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "flow/LevelSelection.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

// The names of MainMenu's button table.
const std::set<std::string> kTableNames = {
    "btnPlay",       "BtnChaseMode", "BtnDriveMode", "BtnShootMode", "BtnRaceMode",     "BtnStuntMode",
    "BtFightMode",   "FreeMode",     "FreeCashMode", "FreeShooting", "BtOpenWorldMode", "PlayPrevious",
    "BtnbackMode",   "BtnHome",      "BtnStore",     "BtnStoreback", "btnSetting",      "btnBackSetting",
    "BtnAchivement", "LowQuality",   "MidQuality",   "HighQuality",  "btnMore",         "btnRateUs",
    "btnExit",       "btnYes",       "btnNo"};

// Each test gets a freshly loaded menu. The constructor keeps the outcome in fields rather than
// asserting, because a fatal gtest assertion cannot be used in a constructor; so each test begins
// by asserting loaded.
class MenuSceneTest : public GameTest {
protected:
    MenuSceneTest() {
        UseGameContent();
        // The counter is read before and after the load and subtracted, so problems left by
        // earlier loads do not count against this one.
        const int before = SceneLoadProblemCount();
        loaded = SceneManager::LoadSceneNow("Menu");
        problems = SceneLoadProblemCount() - before;
    }
    ~MenuSceneTest() override { LevelSelection::ResetCountsForTests(); }
    // Gathers the T components of the visited objects into one list; an object with two of them
    // adds both. The pointers are borrowed from the scene, so they must not be used after it is
    // replaced.
    template <class T>
    static std::vector<T*> All() {
        std::vector<T*> out;
        detail::ForEachGameObject(true, [&](GameObject& go) {
            for (T* c : go.GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    bool loaded = false;
    int problems = 0;
};

TEST_F(MenuSceneTest, LoadsWithoutAProblemAndEveryButtonReachesAMethodOfItsTarget) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(problems, 0);
    int bindings = 0;
    for (Button* button : All<Button>()) {
        const std::string where = button->gameObject().name;
        EXPECT_FALSE(button->onClick.persistent.empty()) << where << " does nothing";
        for (const ClickBinding& b : button->onClick.persistent) {
            ++bindings;
            // Fatal, unlike the checks around it, since the next line dereferences the target.
            ASSERT_TRUE(b.target) << where;
            const MethodInfo* m = b.target->GetType().FindMethod(b.method);
            ASSERT_NE(m, nullptr) << where << ": " << b.target->GetType().name << " has no " << b.method;
            // Holds in both directions: a method of one parameter needs a non-empty argument, and
            // a method of none must have an empty one.
            EXPECT_EQ(m->arity == 1, !b.argument.empty()) << where << ": " << b.method << " and its argument";
            if (b.method == "BtnClick" && std::string(b.target->GetType().name) == "MainMenu") {
                EXPECT_TRUE(kTableNames.contains(b.argument))
                    << where << ": '" << b.argument << "' is not in the table";
            }
        }
    }
    // Keeps the loop from passing on nothing: with no buttons found, no check above would run. At
    // least 61 bindings are needed.
    EXPECT_GT(bindings, 60);
}

TEST_F(MenuSceneTest, TheLevelListsTheOtherScreensExpect) {
    ASSERT_TRUE(loaded);
    std::map<int, size_t> levels;  // mode -> number of levels
    for (LevelSelection* list : All<LevelSelection>()) {
        EXPECT_EQ(list->levelButtons.size(), list->locksImg.size()) << list->gameObject().name;
        EXPECT_TRUE(list->modeSelection) << list->gameObject().name;
        levels[list->mode] = list->levelButtons.size();
    }
    // Comparing whole maps also catches a missing or an extra mode, not just a wrong number of
    // levels.
    EXPECT_EQ(levels, (std::map<int, size_t>{{0, 5}, {2, 5}, {6, 3}}));
}

TEST_F(MenuSceneTest, TheSettingsHaveAnAdsSwitchAndTheSelectionScreenComesLastInTheFile) {
    ASSERT_TRUE(loaded);
    int ads = 0;
    for (Toggle* toggle : All<Toggle>())
        for (Text* label : toggle->gameObject().GetComponentsInChildren<Text>(true))
            ads += label->text == "Ads";
    // Each label reading exactly "Ads" added 1, so both a missing switch and a second one fail.
    EXPECT_EQ(ads, 1);
    // The order of objects is checked in the file itself, not in the loaded scene.
    std::ifstream in(GP_SOURCE_DIR "/content/scenes/menu.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    bool found = false;
    for (const nlohmann::json& o : scene["objects"]) {
        // Once set, found stays true, so every later object must name a parent; the panel itself
        // is exempt.
        if (o.value("id", "") == "selection_panel") found = true;
        if (found) {
            EXPECT_TRUE(o.value("id", "") == "selection_panel" || o.contains("parent"))
                << "only the selection screen's own objects follow it: " << o.value("id", "");
        }
        if (o.value("id", "") == "ads_toggle") {
            // The quotes are part of the search, so a longer name such as "ToggleGroup" does not
            // match.
            const bool isToggle = o["components"].dump().find("\"Toggle\"") != std::string::npos;
            EXPECT_TRUE(isToggle);
        }
    }
    // Without this, a renamed panel would switch the order check off unnoticed.
    EXPECT_TRUE(found);
}

}  // namespace
