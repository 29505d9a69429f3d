// The achievement list of the generated city's HUD: an entry with its row for every achievement the
// game reports, rows waiting in the closed panel, and one completed during play claimed there for
// its coins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/AchievementItem.h"
#include "missions/AchievementManager.h"
#include "missions/AchievementUpdater.h"
#include "missions/GameUI.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

// Every name the game reports progress under.
const char* const kReported[] = {"GO TO FITNESS",    "GO FOR DANCE",    "FIND ALL POINT",
                                 "COMPLETE LEVEL 5", "DRIVE TAXI",      "STEAL VEHICLE",
                                 "DIE 10 TIME",      "DIE BY DROWNING", "KILL 100 PEOPLE"};

// This fixture runs on the game's own content rather than a scene written by the test, so it
// checks that the city's data and the achievement code fit together. The test reads the list and
// its rows, reports progress through the updater, then opens the panel and claims through the row.
class AchievementCityTest : public GameTest {
protected:
    AchievementCityTest() { UseGameContent(); }
};

TEST_F(AchievementCityTest, TheHudListsEveryReportedAchievementAndPaysAClaimFromItsPanel) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay Openworld"));
    scope.Frames(2);
    auto* list = Object::FindObjectOfType<AchievementManager>();
    ASSERT_NE(list, nullptr) << "an active list: progress moves its rows while the panel is closed";
    ASSERT_TRUE(GameUI::Instance);
    GameUI& hud = *GameUI::Instance;
    // Entries and rows are parallel: the index found for a name is used below for both lists.
    ASSERT_EQ(list->achivementList.size(), list->Achievements.size());
    for (const char* name : kReported) {
        SCOPED_TRACE(name);
        // A name missing from the list gives a negative index, which has to be ruled out before
        // the cast to size_t.
        const int index = list->LastIndexOf(name);
        ASSERT_GE(index, 0) << "not in the list";
        const Achievement& entry = list->Achievements[static_cast<size_t>(index)];
        // The bar shows progress divided by the target, so a target of zero would give no usable
        // fraction.
        EXPECT_GT(entry.TargetProgress, 0);
        EXPECT_GT(entry.RewardPoints, 0);
        EXPECT_TRUE(entry.IconComplete && entry.IconIncomplete);
        AchievementItem* row = list->achivementList[static_cast<size_t>(index)].get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name->text, name);
        EXPECT_EQ(row->rewardText->text, std::to_string(entry.RewardPoints));
        EXPECT_EQ(row->image->sprite.get(), entry.IconIncomplete.get());
        EXPECT_TRUE(row->transform().IsChildOf(hud.panels.AchivementPannel->transform()));
        EXPECT_FALSE(row->claimBtn->activeSelf());
    }
    EXPECT_EQ(GlobalConstant::notificationCount, 0);

    // Completed during play, with the panel closed; claimed once it is open.
    const int gym = list->LastIndexOf("GO TO FITNESS");
    const float target = list->Achievements[static_cast<size_t>(gym)].TargetProgress;
    AchievementItem& row = *list->achivementList[static_cast<size_t>(gym)];
    // Steps of 1 make the sum land exactly on the target, which is what completes an achievement
    // during play; a larger step could pass over it.
    for (int i = 0; i < static_cast<int>(target); ++i) AchievementUpdater::Instance().Add("GO TO FITNESS", 1);
    // The row already reacts although its panel is still closed, because the update reaches it
    // through the list.
    EXPECT_TRUE(row.claimBtn->activeSelf());
    EXPECT_EQ(GlobalConstant::notificationCount, 1);
    hud.btnClick("btnAchivementBtn");
    scope.Frames(2);
    EXPECT_TRUE(row.gameObject().activeInHierarchy());
    // Opening the panel starts the row; its bar must still show the full fraction set by the last
    // update.
    EXPECT_FLOAT_EQ(row.progressSlider->fillAmount, 1);
    // The payment is measured against the current balance, so the test does not depend on the
    // coins a new game begins with.
    const int before = Data::GetCoins();
    row.ClaimBtn();
    EXPECT_EQ(Data::GetCoins(), before + list->Achievements[static_cast<size_t>(gym)].RewardPoints);
    // The claim must also refresh the money shown on the HUD, not just the stored total.
    EXPECT_EQ(hud.panels.money->text, std::to_string(Data::GetCoins()));
    EXPECT_FALSE(row.claimBtn->activeSelf());
    EXPECT_EQ(GlobalConstant::notificationCount, 0);
}

}  // namespace
