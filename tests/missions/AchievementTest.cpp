// The achievement list: rows built from the row template with their icons, bars and claim buttons,
// progress reported by name through the updater, completion on exactly the target (or at the next
// build), the notification count recounted on every build, and a claim that pays once, also across
// a restart of the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missions/AchievementItem.h"
#include "missions/AchievementManager.h"
#include "missions/AchievementUpdater.h"
#include "platform/core/CoreTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/device/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

using G = GlobalConstant;

// One row as the HUD's template lays it out: icon, name, description, reward, bar and the claim
// button (switched off), with the bar's starting fill given.
std::string RowPrefab(float startFill) {
    return R"({"objects": [
      {"id": "row", "name": "AchievementRow", "components": [{"type": "AchievementItem",
        "image": {"ref": "icon", "component": "Image"}, "name": {"ref": "name", "component": "Text"},
        "Description": {"ref": "desc", "component": "Text"},
        "rewardText": {"ref": "reward", "component": "Text"},
        "progressSlider": {"ref": "bar", "component": "Image"}, "claimBtn": {"ref": "claim"}}]},
      {"id": "icon", "name": "Icon", "parent": "row", "components": [{"type": "Image"}]},
      {"id": "name", "name": "Name", "parent": "row", "components": [{"type": "Text"}]},
      {"id": "desc", "name": "Description", "parent": "row", "components": [{"type": "Text"}]},
      {"id": "reward", "name": "Reward", "parent": "row", "components": [{"type": "Text"}]},
      {"id": "bar", "name": "Bar", "parent": "row", "components": [{"type": "Image", "imageType": "Filled",
        "fillAmount": )" +
           std::to_string(startFill) + R"(}]},
      {"id": "claim", "name": "Claim", "parent": "row", "active": false}
    ]})";
}

class AchievementTest : public GameTest {
protected:
    AchievementTest() {
        content.Write("prefabs/row.json", RowPrefab(0));
        content.Write("prefabs/row_quarter.json", RowPrefab(0.25f));
    }

    Achievement Entry(const std::string& name, float target, int reward = 50) {
        Achievement a;
        a.Name = name;
        a.Description = "Do " + name;
        a.TargetProgress = target;
        a.RewardPoints = reward;
        a.IconIncomplete = incomplete.get();
        a.IconComplete = complete.get();
        return a;
    }

    // A list as a scene holds it, built on its start (the next frame).
    AchievementManager* MakeList(std::vector<Achievement> entries,
                                 const std::string& row = "prefabs/row.json", bool panelOpen = true) {
        GameObject* container = GameObject::Create("AchievementContainer");
        container->SetActive(panelOpen);
        auto* list = GameObject::Create("AchievementList")->AddComponent<AchievementManager>();
        list->Achievements = std::move(entries);
        list->achivementPrefeb = PrefabFromPath(row);
        list->achivementContainer = container;
        scope.Frames(1);
        return list;
    }

    static AchievementItem& Row(AchievementManager* list, size_t i) { return *list->achivementList.at(i); }
    static bool ClaimShown(AchievementItem& row) { return row.claimBtn->activeSelf(); }
    static float Bar(AchievementItem& row) { return row.progressSlider->fillAmount; }
    Sprite* Icon(AchievementItem& row) const { return row.image->sprite.get(); }

    ContentDir content;
    std::unique_ptr<Sprite> incomplete = std::make_unique<Sprite>();
    std::unique_ptr<Sprite> complete = std::make_unique<Sprite>();
};

TEST_F(AchievementTest, TheListBuildsOneRowPerEntryUnderItsContainerInListOrder) {
    Data::SetAchievementProgressData("DRIVE TAXI", 30);
    AchievementManager* list = MakeList({Entry("KILL 100 PEOPLE", 100, 500), Entry("DRIVE TAXI", 120, 300)});
    ASSERT_EQ(list->achivementList.size(), 2u);
    const char* names[] = {"KILL 100 PEOPLE", "DRIVE TAXI"};
    const char* rewards[] = {"500", "300"};
    for (size_t i = 0; i < 2; ++i) {
        AchievementItem& row = Row(list, i);
        EXPECT_EQ(row.name->text, names[i]);
        EXPECT_EQ(row.Description->text, std::string("Do ") + names[i]);
        EXPECT_EQ(row.rewardText->text, rewards[i]);
        EXPECT_EQ(row.transform().parent(), &list->achivementContainer->transform());
        EXPECT_EQ(row.transform().GetSiblingIndex(), static_cast<int>(i));
        EXPECT_EQ(Icon(row), incomplete.get());
        EXPECT_FALSE(ClaimShown(row));
    }
    EXPECT_FLOAT_EQ(Row(list, 0).targetP, 100);
    EXPECT_FLOAT_EQ(Bar(Row(list, 0)), 0);
    EXPECT_FLOAT_EQ(Bar(Row(list, 1)), 0.25f) << "its row's start shows the stored 30 of 120";
}

// Completion comes from the update that lands exactly on the target; one that steps over it shows
// only at the next build of the list.
TEST_F(AchievementTest, AnAchievementCompletesOnTheUpdateThatReachesExactlyItsTarget) {
    struct Case {
        const char* what;
        float target, step;
        int updates;
        bool completeAtOnce;
    } cases[] = {
        {"whole steps onto a whole target", 10, 1, 10, true},
        {"halves onto a whole target", 2, 0.5f, 4, true},
        {"tenths past a whole target", 1, 0.3f, 4, false},  // 1.2: over it, never on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        SettingsStore::OpenGlobalInMemory();
        G::notificationCount = 0;
        AchievementManager* list = MakeList({Entry("OTHER", 5), Entry("DIE 10 TIME", c.target, 50)});
        AchievementItem& row = Row(list, 1);
        for (int i = 1; i < c.updates; ++i) AchievementUpdater::Instance().Add("DIE 10 TIME", c.step);
        EXPECT_FALSE(ClaimShown(row));
        EXPECT_EQ(Icon(row), incomplete.get());
        EXPECT_EQ(G::notificationCount, 0);
        EXPECT_LT(Bar(row), 1);
        AchievementUpdater::Instance().Add("DIE 10 TIME", c.step);
        EXPECT_EQ(AchievementUpdater::Instance().UpdatedItemIndex, 1);
        EXPECT_FLOAT_EQ(Bar(row), 1);
        EXPECT_EQ(ClaimShown(row), c.completeAtOnce);
        EXPECT_EQ(Icon(row), c.completeAtOnce ? complete.get() : incomplete.get());
        EXPECT_EQ(G::notificationCount, c.completeAtOnce ? 1 : 0);
        // Further progress, and an update that adds nothing, complete nothing again.
        AchievementUpdater::Instance().Add("DIE 10 TIME", 0);
        AchievementUpdater::Instance().Add("DIE 10 TIME", c.step);
        EXPECT_EQ(G::notificationCount, c.completeAtOnce ? 1 : 0);

        AchievementManager* rebuilt = MakeList({Entry("OTHER", 5), Entry("DIE 10 TIME", c.target, 50)});
        EXPECT_TRUE(ClaimShown(Row(rebuilt, 1))) << "the next build shows every completed one";
        EXPECT_EQ(Icon(Row(rebuilt, 1)), complete.get());
    }
}

TEST_F(AchievementTest, BuildingTheListTwiceCountsEachUnclaimedCompletedAchievementTwice) {
    Data::SetAchievementProgressData("GO TO FITNESS", 1);  // complete, unclaimed
    Data::SetAchievementProgressData("GO FOR DANCE", 3);   // complete, claimed
    Data::SetAchievemenClaim("isGO FOR DANCE", true);
    Data::SetAchievementProgressData("FIND ALL POINT", 4);  // not yet
    const std::vector<Achievement> entries{Entry("GO TO FITNESS", 1), Entry("GO FOR DANCE", 1),
                                           Entry("FIND ALL POINT", 10)};
    AchievementManager* first = MakeList(entries);
    EXPECT_EQ(G::notificationCount, 1);
    EXPECT_EQ(Data::GetCalimAchivement(), 1);
    const bool claimShown[] = {true, false, false};
    Sprite* icons[] = {complete.get(), complete.get(), incomplete.get()};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ClaimShown(Row(first, i)), claimShown[i]) << entries[i].Name;
        EXPECT_EQ(Icon(Row(first, i)), icons[i]) << entries[i].Name;
    }
    AchievementManager* second = MakeList(entries);
    EXPECT_EQ(G::notificationCount, 2);
    EXPECT_EQ(Data::GetCalimAchivement(), 2);
    EXPECT_EQ(second->tempNotificationCount, 1) << "the count as the second build found it";
}

// A claim pays the reward once; the stored flag keeps it paid in a later run of the game, where the
// list shows no claim button for it and pays nothing when asked again.
TEST_F(AchievementTest, AClaimPaysOnceAlsoAfterTheGameIsStartedAgain) {
    TempDir dir;
    const auto data = dir / "data";
    ASSERT_TRUE(SettingsStore::OpenGlobal(data).ok());
    Data::SetCoins(120);
    Data::SetAchievementProgressData("STEAL VEHICLE", 5);
    AchievementManager* list = MakeList({Entry("STEAL VEHICLE", 5, 250)});
    AchievementItem& row = Row(list, 0);
    ASSERT_TRUE(ClaimShown(row));
    ASSERT_EQ(G::notificationCount, 1);
    row.ClaimBtn();
    row.ClaimBtn();  // a second click before the button is gone
    EXPECT_EQ(Data::GetCoins(), 370);
    EXPECT_EQ(G::money, 370) << "the mirror is the stored total";
    EXPECT_EQ(G::notificationCount, 0);
    EXPECT_FALSE(ClaimShown(row));
    EXPECT_TRUE(Data::GetAchievemenClaim("isSTEAL VEHICLE"));
    EXPECT_FLOAT_EQ(Data::GetAchievementProgressData("STEAL VEHICLE"), 5);
    SettingsStore::CloseGlobal();

    // The next run: a fresh process state over the same store.
    Engine::Get().DestroyAll();
    GlobalConstant::ResetForTests();
    ASSERT_TRUE(SettingsStore::OpenGlobal(data).ok());
    AchievementManager* again = MakeList({Entry("STEAL VEHICLE", 5, 250)});
    EXPECT_FALSE(ClaimShown(Row(again, 0)));
    EXPECT_EQ(Icon(Row(again, 0)), complete.get());
    EXPECT_EQ(G::notificationCount, 0);
    Row(again, 0).ClaimBtn();
    EXPECT_EQ(Data::GetCoins(), 370);
    SettingsStore::CloseGlobal();
}

TEST_F(AchievementTest, AnUpdateForANameNotInTheListIsStoredAndMovesNoRow) {
    AchievementManager* list = MakeList({Entry("KILL 100 PEOPLE", 100), Entry("DIE BY DROWNING", 1)});
    AchievementUpdater::Instance().Add("KILL 100 PEOPLE", 1);
    AchievementUpdater::Instance().Add("NOT IN THE LIST", 1);
    EXPECT_FLOAT_EQ(Data::GetAchievementProgressData("NOT IN THE LIST"), 1);
    EXPECT_EQ(AchievementUpdater::Instance().UpdatedItemIndex, 0) << "the last row moved";
    EXPECT_FLOAT_EQ(Bar(Row(list, 0)), 0.01f);
    EXPECT_FLOAT_EQ(Bar(Row(list, 1)), 0);
    EXPECT_EQ(G::notificationCount, 0);
    EXPECT_FALSE(ClaimShown(Row(list, 1)));

    // Without a list in the scene the progress still counts.
    Engine::Get().DestroyAll();
    AchievementUpdater::Instance().Add("DIE BY DROWNING", 1);
    EXPECT_FLOAT_EQ(Data::GetAchievementProgressData("DIE BY DROWNING"), 1);
    EXPECT_EQ(G::notificationCount, 0);
}

TEST_F(AchievementTest, ARowStartsFromItsTemplatesFillPlusTheStoredFractionUntilTheNextUpdate) {
    Data::SetAchievementProgressData("DRIVE TAXI", 2);
    AchievementManager* list = MakeList({Entry("DRIVE TAXI", 8)}, "prefabs/row_quarter.json");
    EXPECT_FLOAT_EQ(Bar(Row(list, 0)), 0.5f);
    AchievementUpdater::Instance().Add("DRIVE TAXI", 1);
    EXPECT_FLOAT_EQ(Bar(Row(list, 0)), 3.0f / 8);
}

// The HUD's rows wait in its closed panel: they start when it first opens. An update before then
// has set the bar from the stored progress, and the start does not add that again.
TEST_F(AchievementTest, ARowOfAClosedPanelOpensWithTheBarItsLastUpdateGaveIt) {
    Data::SetAchievementProgressData("DRIVE TAXI", 30);
    AchievementManager* list = MakeList({Entry("DRIVE TAXI", 120)}, "prefabs/row.json", false);
    AchievementItem& row = Row(list, 0);
    EXPECT_FALSE(row.gameObject().activeInHierarchy());
    AchievementUpdater::Instance().Add("DRIVE TAXI", 6);
    list->achivementContainer->SetActive(true);
    scope.Frames(2);
    EXPECT_FLOAT_EQ(Bar(row), 0.3f);
}

TEST_F(AchievementTest, ARewardThatIsNotAWholeNumberCannotBeClaimed) {
    Data::SetAchievementProgressData("GO FOR DANCE", 1);
    Data::SetCoins(10);
    AchievementManager* list = MakeList({Entry("GO FOR DANCE", 1)});
    AchievementItem& row = Row(list, 0);
    ExpectErrors expected{"is not a whole number"};
    row.rewardText->text = "50 coins";
    row.ClaimBtn();
    EXPECT_EQ(Data::GetCoins(), 10);
    EXPECT_TRUE(ClaimShown(row));
    EXPECT_FALSE(Data::GetAchievemenClaim("isGO FOR DANCE"));
}

}  // namespace
