/*
 * Checks the state that game code shares across scenes and objects: the static fields of
 * GlobalConstant, the values Data stores, the events and the HUD port. Data's setters write to the
 * same store that PlayerPrefs reads, so a test can set a value through one and look up its raw key
 * through the other. The fixture's scope runs the frames that components need before their effects
 * can be seen. Much of this state is static, so tests that change Time::timeScale, set
 * Data::Instance or subscribe a handler undo it before they end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateRecord.h"
#include "platform/core/Time.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"
#include "state/Data.h"
#include "state/Event.h"
#include "state/EventsManager.h"
#include "state/HudPort.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

using StateTest = GameTest;

// StateRecord finds a field by its name as a string, so the spellings here, such as firtFireTime
// and isWorngWay, are lookup keys: renaming a field on one side only makes FindField fail. The
// kind matters as well, since it tells the caller which type the field holds.
TEST_F(StateTest, SharedStateIsReadableAndWritableByName) {
    struct Case {
        const char* field;
        FieldKind kind;
    } cases[] = {{"Mode", FieldKind::Int},           {"money", FieldKind::Int},
                 {"firtFireTime", FieldKind::Float}, {"isGameOver", FieldKind::Bool},
                 {"CurrrentGun", FieldKind::Int},    {"isWorngWay", FieldKind::Bool}};
    for (auto& c : cases) {
        FieldAccess f;
        // An ASSERT, because f.kind tells nothing about a field that was not found.
        ASSERT_TRUE(StateRecord::FindField(c.field, f)) << c.field;
        EXPECT_EQ(f.kind, c.kind) << c.field;
    }
    // Nothing in this test writes these fields, so the numbers are the values the game starts
    // with.
    EXPECT_EQ(GlobalConstant::money, 10000);
    EXPECT_EQ(GlobalConstant::ammoCount, 20);
    EXPECT_FLOAT_EQ(GlobalConstant::firtFireTime, 0.8f);
    EXPECT_EQ(GlobalConstant::watchVideo, 1);
}

// Loads two scenes by their names in the build list and checks that loading the second leaves
// GlobalConstant as it was. The pause flag is kept too, so a scene that must start unpaused has to
// clear it itself.
TEST_F(StateTest, MoneySetInTheMenuSurvivesASceneChange) {
    ContentDir content;
    content.Write("scenes/a.json", R"({"objects": [{"id": "a", "name": "A"}]})");
    content.Write("scenes/b.json", R"({"objects": [{"id": "b", "name": "B"}]})");
    SceneManager::SetBuildList({{"A", "scenes/a.json"}, {"B", "scenes/b.json"}});
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    GlobalConstant::money = 321;
    GlobalConstant::isPause = true;
    ASSERT_TRUE(SceneManager::LoadSceneNow("B"));
    // Lets scene B run for two frames, so a reset made by its first updates would show as well.
    scope.Frames(2);
    EXPECT_EQ(GlobalConstant::money, 321);
    EXPECT_TRUE(GlobalConstant::isPause);
}

// Relies on the fixture starting with an empty store. Item 0 counts as owned in the gun, character
// and vehicle lists from the start, while the car list is empty and the gun in use is -1, not 0.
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

// Writes through Data and reads the raw keys, because a changed spelling would make values already
// saved unreachable. The item number is added to the end of the key, so gun 3 is stored under
// "TotalWatchVideoGun3"; achievement progress uses the given name as the whole key.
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
    // The list comes back in the order it was set, not sorted.
    Data::SetPurchaseGunsList({0, 4, 2});
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 4, 2}));
}

// Works on a store in its own folder, closed and opened again between the write and the read, so
// the value of point 7 has to come from disk. Point 8 was never set and reads false.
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

// DeleteData puts coins, ammo and the value of GetGuns back to their defaults but leaves what the
// player owns and has selected. SetGuns and SetSelectedGun are separate values: both are 3 here,
// and only the first goes back to -1.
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

// A second Data does not replace the first as Instance, yet its object is still moved to the scene
// that loads do not destroy.
TEST_F(StateTest, FirstDataIsTheInstanceAndSurvivesLoads) {
    auto* a = GameObject::Create("DataA")->AddComponent<Data>();
    auto* b = GameObject::Create("DataB")->AddComponent<Data>();
    EXPECT_EQ(Data::Instance.get(), a);
    EXPECT_EQ(b->gameObject().scene(), &scope.engine().dontDestroyScene());
    // Instance is static, so it is cleared here to keep this test's object from being seen by a
    // later one.
    Data::Instance = nullptr;
}

// Every change of the balance is stored and announced with the new total, once; sums saturate.
TEST_F(StateTest, EveryCoinChangeIsStoredAndAnnouncedOnce) {
    std::vector<int> totals;
    const int token = Data::CoinsChanged.Subscribe([&](int total) { totals.push_back(total); });
    Data::SetCoins(100);
    EXPECT_EQ(Data::AddCoins(50), 150);
    EXPECT_EQ(Data::AddCoins(-30), 120);
    // Five below the limit plus 10 would overflow an int; the sum must stop at the maximum
    // instead. The lines after it do the same at the minimum.
    Data::SetCoins(std::numeric_limits<int>::max() - 5);
    EXPECT_EQ(Data::AddCoins(10), std::numeric_limits<int>::max());
    Data::SetCoins(std::numeric_limits<int>::min() + 5);
    EXPECT_EQ(Data::AddCoins(-10), std::numeric_limits<int>::min());
    // The reset to 0 is announced like any other change and is the last entry expected in totals.
    Data::DeleteData();
    EXPECT_EQ(Data::GetCoins(), 0);
    Data::CoinsChanged.Unsubscribe(token);
    // Comes after the handler was removed, so a total of 1 must not appear in the list.
    Data::AddCoins(1);
    EXPECT_EQ(totals, (std::vector<int>{100, 150, 120, std::numeric_limits<int>::max() - 5,
                                        std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 5,
                                        std::numeric_limits<int>::min(), 0}));
}

// A handler may leave (or remove another) while the event runs; one removed is not called again.
TEST_F(StateTest, AHandlerRemovedDuringTheEventIsNotCalledInIt) {
    Event<int> event;
    std::vector<int> calls;
    // Declared before the first handler, which captures it by reference: its id is known only
    // after the second Subscribe, but before the first Raise.
    int second = 0;
    const int first = event.Subscribe([&](int v) {
        calls.push_back(v);
        event.Unsubscribe(second);
    });
    second = event.Subscribe([&](int v) { calls.push_back(-v); });
    // The first handler records 1 and removes the second before its turn, so -1 is never recorded.
    // Raise(2) makes it remove the same id again, which must do no harm, and Raise(3) finds no
    // handler left.
    event.Raise(1);
    event.Raise(2);
    event.Unsubscribe(first);
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.size(), 0u);
}

// One HUD per scene: the latest registration wins, and a HUD leaving clears only its own.
TEST_F(StateTest, TheHudPortHoldsTheLatestHudUntilThatOneLeaves) {
    // The overrides are empty because the test compares only which HUD is current and calls
    // nothing on it.
    struct Hud : HudPort {
        void HideAmmoOutPanel() override {}
        void RadioTrackChanged(int) override {}
        void ShowKicksPanel() override {}
    } first, second;
    auto* a = GameObject::Create("HudA")->AddComponent<Behaviour>();
    auto* b = GameObject::Create("HudB")->AddComponent<Behaviour>();
    EXPECT_EQ(HudPort::Current(), nullptr);
    HudPort::Register(*a, first);
    HudPort::Register(*b, second);
    EXPECT_EQ(HudPort::Current(), &second);
    HudPort::Clear(first);  // the old HUD's OnDestroy after the new one's Awake
    EXPECT_EQ(HudPort::Current(), &second);
    HudPort::Clear(second);
    EXPECT_EQ(HudPort::Current(), nullptr);
}

// IsEnemyDeath raises the event, despite its name. The first call adds 1 and 2, the second only 2
// because a has left, and the third nothing, which gives {1, 2, 2}.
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
    // By now once is false again, so it is isonceCall, still set, that keeps the scale at 0.5
    // through the next three seconds.
    EXPECT_FALSE(status->once);
    Time::timeScale = 0.5f;
    scope.Seconds(3.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    // The time scale is static and would otherwise slow the tests that follow.
    Time::timeScale = 1;
}

TEST_F(StateTest, StatusWritesItsHealthIntoTheSharedEnemyHealthOnStart) {
    auto* go = GameObject::Create("Car");
    // The object is inactive while hp is set, so the component starts with 3050 and not with its
    // default; activating it and running one frame then lets it start.
    go->SetActive(false);
    auto* status = go->AddComponent<StatusInGame>();
    status->hp = 3050;
    go->SetActive(true);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(GlobalConstant::enemyHealth, 3050);
}
