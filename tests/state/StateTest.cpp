#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateRecord.h"
#include "platform/core/Time.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"
#include "state/Data.h"
#include "state/Data_KTN.h"
#include "state/EventsManager.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

using StateTest = GameTest;

TEST_F(StateTest, SharedStateIsReadableAndWritableByName) {
    struct Case {
        const char* field;
        FieldKind kind;
    } cases[] = {{"Mode", FieldKind::Int}, {"money", FieldKind::Int}, {"firtFireTime", FieldKind::Float},
                 {"isGameOver", FieldKind::Bool}, {"CurrrentGun", FieldKind::Int}, {"isWorngWay", FieldKind::Bool}};
    for (auto& c : cases) {
        FieldAccess f;
        ASSERT_TRUE(StateRecord::FindField(c.field, f)) << c.field;
        EXPECT_EQ(f.kind, c.kind) << c.field;
    }
    EXPECT_EQ(GlobalConstant::money, 10000);
    EXPECT_EQ(GlobalConstant::ammoCount, 20);
    EXPECT_FLOAT_EQ(GlobalConstant::firtFireTime, 0.8f);
    EXPECT_EQ(GlobalConstant::watchVideo, 1);
}

TEST_F(StateTest, MoneySetInTheMenuSurvivesASceneChange) {
    ContentDir content;
    content.Write("scenes/a.json", R"({"objects": [{"id": "a", "name": "A"}]})");
    content.Write("scenes/b.json", R"({"objects": [{"id": "b", "name": "B"}]})");
    SceneManager::SetBuildList({{"A", "scenes/a.json"}, {"B", "scenes/b.json"}});
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    GlobalConstant::money = 321;
    GlobalConstant::isPause = true;
    ASSERT_TRUE(SceneManager::LoadSceneNow("B"));
    scope.Frames(2);
    EXPECT_EQ(GlobalConstant::money, 321);
    EXPECT_TRUE(GlobalConstant::isPause);
}

TEST_F(StateTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(Data::GetCoins(), 0);
    EXPECT_EQ(Data::GetGuns(), -1);
    EXPECT_EQ(Data::getAmmo(), 0);
    EXPECT_EQ(Data::GetPurchaseGunsList(), std::vector<int>{0});
    EXPECT_EQ(Data::GetPurchaseCharacterList(), std::vector<int>{0});
    EXPECT_EQ(Data::GetPurchaseVehicleList(), std::vector<int>{0});
    EXPECT_TRUE(Data::GetPurchaseCarList().empty());
    EXPECT_FALSE(Data::GetMoneyReceivedOneTime());
    EXPECT_EQ(PlayerPrefs::GetString("PPAccepted", "No"), "No");
}

TEST_F(StateTest, KeysAreSpelledAsStored) {
    Data::SetTotalWatchVideoGuns(3, 2);
    Data::SetTotalWatchVideoCharacter(10, 4);
    Data::SetTotalWatchVideoVehicle(0, 1);
    Data::SetQuailty(2);
    Data::SetCalimAchivement(5);
    Data::SetAchievementProgressData("Runner", 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWatchVideoGun3"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWatchVideoCharacter10"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWatchVideoVehicle0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("qualitySetting"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("claimAchivement"), 5);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Runner"), 0.5f);
    Data::SetPurchaseGunsList({0, 4, 2});
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 4, 2}));
}

TEST_F(StateTest, AchievementPointSurvivesReopeningTheStore) {
    TempDir dir;
    const auto data = dir / "data";
    ASSERT_TRUE(SettingsStore::OpenGlobal(data).ok());
    Data::SetAchivementPoint(7, true);
    SettingsStore::CloseGlobal();
    ASSERT_TRUE(SettingsStore::OpenGlobal(data).ok());
    EXPECT_TRUE(Data::GetAchivementPoint(7));
    EXPECT_FALSE(Data::GetAchivementPoint(8));
    SettingsStore::CloseGlobal();
}

TEST_F(StateTest, DeleteDataKeepsOwnedListsAndSelections) {
    Data::SetCoins(900);
    Data::SetAmmo(40);
    Data::SetGuns(3);
    Data::SetPurchaseGunsList({0, 3});
    Data::SetPurchaseCharacterList({0, 1});
    Data::SetSelectedCharacter(1);
    Data::SetSelectedGun(3);
    Data::DeleteData();
    EXPECT_EQ(Data::GetCoins(), 0);
    EXPECT_EQ(Data::getAmmo(), 0);
    EXPECT_EQ(Data::GetGuns(), -1);
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 3}));
    EXPECT_EQ(Data::GetPurchaseCharacterList(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Data::GetSelectedCharacter(), 1);
    EXPECT_EQ(Data::GetSelectedGun(), 3);
}

TEST_F(StateTest, FirstDataIsTheInstanceAndSurvivesLoads) {
    auto* a = GameObject::Create("DataA")->AddComponent<Data>();
    auto* b = GameObject::Create("DataB")->AddComponent<Data>();
    EXPECT_EQ(Data::Instance.get(), a);
    EXPECT_EQ(b->gameObject().scene(), &scope.engine().dontDestroyScene());
    Data::Instance = nullptr;
}

TEST_F(StateTest, RewardedVideoFivePaysFiftyOnce) {
    LogCapture log;
    Data::SetCoins(120);
    GlobalConstant::watchVideo = 5;
    Data_KTN::RewardedAdWatched();
    EXPECT_EQ(Data::GetCoins(), 170);
    EXPECT_EQ(log.Count("Reward Received"), 1);
    EXPECT_EQ(log.Count("reward"), 1);  // the lower-case line, not "Reward Received"
}

TEST_F(StateTest, RewardedVideoSixAddsAmmunitionByModeAndResumes) {
    struct Case {
        int mode;
        int added;
    } cases[] = {{6, 30}, {3, 3}, {1, 30}};
    for (auto& c : cases) {
        GlobalConstant::Mode = c.mode;
        GlobalConstant::ammoCount = 5;
        GlobalConstant::isPause = true;
        Time::timeScale = 0;
        GlobalConstant::watchVideo = 6;
        Data_KTN::RewardedAdWatched();
        EXPECT_EQ(GlobalConstant::ammoCount, 5 + c.added) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(GlobalConstant::isPause);
    }
}

TEST_F(StateTest, RewardsForAbsentStoresChangeNothing) {
    Data::SetCoins(10);
    for (int v : {1, 2, 3, 4, 0, 9}) {
        GlobalConstant::watchVideo = v;
        Data_KTN::RewardedAdWatched();
    }
    GlobalConstant::isStoreWatch = true;
    Data_KTN::StoreRewardedAdWathced();
    EXPECT_EQ(Data::GetCoins(), 10);
    EXPECT_EQ(GlobalConstant::ammoCount, 20);
}

TEST_F(StateTest, EnemyDeathCallsHandlersInSubscriptionOrder) {
    std::vector<int> calls;
    int a = EventsManager::SubscribeEnemyDeath([&] { calls.push_back(1); });
    int b = EventsManager::SubscribeEnemyDeath([&] { calls.push_back(2); });
    EventsManager::IsEnemyDeath();
    EventsManager::UnsubscribeEnemyDeath(a);
    EventsManager::IsEnemyDeath();
    EventsManager::UnsubscribeEnemyDeath(b);
    EventsManager::IsEnemyDeath();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST_F(StateTest, DeadTargetRestoresSlowedTimeOnceInItsLifetime) {
    auto* go = GameObject::Create("Enemy");
    auto* status = go->AddComponent<StatusInGame>();
    status->hp = 0;
    Time::timeScale = 0.5f;
    scope.Frames(1);
    EXPECT_TRUE(status->isonceCall);
    scope.Seconds(1.4f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    scope.Seconds(0.2f);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    // A second slow-motion is not undone: nothing clears isonceCall, not even re-enabling.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(status->once);
    Time::timeScale = 0.5f;
    scope.Seconds(3.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    Time::timeScale = 1;
}

TEST_F(StateTest, StatusWritesItsHealthIntoTheSharedEnemyHealthOnStart) {
    auto* go = GameObject::Create("Car");
    go->SetActive(false);
    auto* status = go->AddComponent<StatusInGame>();
    status->hp = 3050;
    go->SetActive(true);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(GlobalConstant::enemyHealth, 3050);
}
