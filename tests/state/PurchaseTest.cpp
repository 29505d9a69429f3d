// A purchase spends the coins and grants the item in one commit of the settings store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "platform/device/SettingsStore.h"
#include "state/Data.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

using PurchaseTest = GameTest;

TEST_F(PurchaseTest, ChargesAndGrantsTogetherOrNotAtAll) {
    Data::SetCoins(300);
    int raised = -1;
    const int token = Data::CoinsChanged.Subscribe([&](int total) { raised = total; });

    bool called = false;
    EXPECT_FALSE(Data::Purchase(301, [&](Data::Grant&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(Data::Purchase(-5, [&](Data::Grant&) { called = true; }));
    EXPECT_EQ(Data::GetCoins(), 300);
    EXPECT_EQ(Data::GetPurchaseGunsList(), std::vector<int>{0});
    EXPECT_EQ(raised, -1);

    // Exactly the balance: left at 0 and owned; two additions to one list both stay, none twice.
    EXPECT_TRUE(Data::Purchase(300, [](Data::Grant& g) {
        g.AddPurchasedGun(3).AddPurchasedGun(4).AddPurchasedGun(3).SetGuns(3).SetAmmo(70);
        g.AddPurchasedCar(2);
    }));
    EXPECT_EQ(Data::GetCoins(), 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(Data::GetPurchaseCarList(), std::vector<int>{2});
    EXPECT_EQ(Data::GetGuns(), 3);
    EXPECT_EQ(Data::getAmmo(), 70);

    // An item owned already is not added again (a free one here).
    EXPECT_TRUE(Data::Purchase(0, [](Data::Grant& g) { g.AddPurchasedGun(4); }));
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 3, 4}));
    Data::CoinsChanged.Unsubscribe(token);
}

namespace {

struct Progress {
    std::atomic<int> bought{0};  // purchases whose call returned
};

constexpr int kStartCoins = 100000;

[[noreturn]] void BuyUntilKilled(const std::filesystem::path& dir, Progress& progress) {
    if (!SettingsStore::OpenGlobal(dir).ok()) ::_exit(2);
    for (int item = 1;; ++item) {
        Data::Purchase(1, [item](Data::Grant& g) { g.AddPurchasedCharacter(item); });
        progress.bought.store(item);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

}  // namespace

// A process killed at any moment of a purchase keeps the coins and the items in step: every coin
// gone bought exactly one item, and every purchase that returned is kept.
TEST(PurchaseThroughSigkill, NeverLosesTheItemNorChargesTwice) {
    SettingsStore::CloseGlobal();  // the child opens its own on the test directory
    TempDir dir;
    auto* progress = static_cast<Progress*>(
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    {
        auto r = SettingsStore::Open(dir.path());
        ASSERT_TRUE(r.ok()) << r.message;
        r.store->SetInt("coins", kStartCoins);
    }
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        new (progress) Progress();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) BuyUntilKilled(dir.path(), *progress);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (progress->bought.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";
        const int returned = progress->bought.load();

        auto r = SettingsStore::Open(dir.path());
        ASSERT_TRUE(r.ok()) << r.message;
        const std::vector<int> owned = r.store->GetIntArray("PurchasedCharacter", {0});
        const int spent = kStartCoins - r.store->GetInt("coins", -1);
        ASSERT_EQ(spent, static_cast<int>(owned.size()) - 1)
            << "round " << round << ": coins and items apart";
        // Every purchase that returned was saved before it returned; later rounds go on buying.
        std::vector<int> expected{0};
        for (int i = 1; i <= static_cast<int>(owned.size()) - 1; ++i) expected.push_back(i);
        EXPECT_EQ(owned, expected) << "round " << round;
        EXPECT_GE(static_cast<int>(owned.size()) - 1, returned)
            << "round " << round << ": a bought item lost";
        // The next child starts numbering again at 1: clear the list so its items are new.
        r.store->SetInt("coins", kStartCoins);
        r.store->DeleteKey("PurchasedCharacter");
    }
    ::munmap(progress, sizeof(Progress));
}
