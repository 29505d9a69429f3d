// The settings store's writer thread: what a change costs the caller, when it is on disk, what a
// killed process keeps, grouped writes, and a disk that stops taking writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "KillWriter.h"
#include "SettingsStoreRig.h"
#include "platform/core/Log.h"
#include "platform/device/SettingsStore.h"
#include "support/ExpectErrors.h"
#include "support/FaultyDisk.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using ChildRecord = KillRecord<20000>;

}  // namespace

// The writer commits within kDurableWithin of a change; a test run shares the machine with many
// others, so a write counts as old here only at four times that (how soon it commits is a figure for
// the store's benchmark, not for a test that a busy machine can starve).
TEST(SettingsStoreWriter, KeepsEveryWriteOldEnoughAndEverySavedOneThroughSigkill) {
    TempDir dir;
    auto* rec = static_cast<ChildRecord*>(
        ::mmap(nullptr, sizeof(ChildRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(rec, MAP_FAILED);
    std::mt19937 random(12);
    constexpr int kRounds = 30;
    const int64_t within = 4 * std::chrono::nanoseconds(SettingsStore::kDurableWithin).count();
    int checkedOld = 0;
    for (int round = 0; round < kRounds; ++round) {
        new (rec) ChildRecord();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(dir.path(), round, *rec, RoundKey(round, "counter", 0), 400);
        // Kill it at a random moment after its first write: in a commit, a checkpoint, a Save, asleep.
        ASSERT_TRUE(WaitFor([&] { return rec->made.load() > 0; }, 5s)) << "the child wrote nothing";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 500000)(random)));
        const int64_t killedAt = NowNs();
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";

        const int made = rec->made.load(), saved = rec->saved.load();
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        int lastOld = -1;
        for (int i = 0; i < made; ++i) {
            const bool old = killedAt - rec->madeAt[i] >= within;
            const bool mustBeThere = old || i <= saved;
            if (old) {
                lastOld = i;
                ++checkedOld;
            }
            if (i % 8 == 0) {
                const bool coins = store->HasKey(RoundKey(round, "coins", i));
                const bool owned = store->HasKey(RoundKey(round, "owned", i));
                EXPECT_EQ(coins, owned) << "round " << round << ": half of batch " << i << " is in the file";
                if (mustBeThere) {
                    EXPECT_TRUE(coins) << "round " << round << ": lost batch " << i;
                }
            } else if (mustBeThere) {
                EXPECT_EQ(store->GetInt(RoundKey(round, "n", i), -1), i)
                    << "round " << round << ": lost write " << i << " made "
                    << (killedAt - rec->madeAt[i]) / 1000000 << " ms before the kill (saved up to " << saved
                    << ")";
            }
        }
        EXPECT_GE(store->GetInt(RoundKey(round, "counter", 0), -1), std::max(lastOld, saved))
            << "round " << round;
        if (testing::Test::HasFailure()) break;
    }
    ::munmap(rec, sizeof(ChildRecord));
    EXPECT_GT(checkedOld, 0) << "no write was old enough to check";
}

TEST(SettingsStoreWriter, SetReturnsBeforeTheDiskAndSaveWaitsForTheCommit) {
    TempDir dir;
    FaultyDisk disk;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    const fs::path db = dir / "prefs.sqlite";

    // A disk that takes no writes: the caller still gets its value back at once.
    disk.FailWrites(true);
    ExpectErrors expected{"progress is kept for this run only"};
    LogCapture log;
    for (int i = 0; i < 200; ++i) store->SetInt("coins", i);
    EXPECT_EQ(store->GetInt("coins"), 199);
    EXPECT_FALSE(store->Save());
    store->SetString("PPAccepted", "Yes");
    EXPECT_FALSE(store->Save());
    // One line for the whole failing spell, saying what it means for the player.
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("progress is kept for this run only"))
        << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_TRUE(log.Has("disk is full")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_FALSE(InDatabase(db, "coins"));

    // The disk recovers: the changes still queued go in with the next save.
    disk.FailWrites(false);
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(InDatabase(db, "coins"));
    EXPECT_EQ(log.ErrorCount(), 1);
    store.reset();
    store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 199);
    EXPECT_EQ(store->GetString("PPAccepted"), "Yes");
}

// A commit that starts the WAL over syncs its header; after a checkpoint that copied the whole WAL the
// writer does that itself while nobody waits, so the save point after a quiet spell does not wait for a
// sync.
TEST(SettingsStoreWriter, ASaveAfterACheckpointDoesNotWaitForASync) {
    TempDir dir;
    FaultyDisk disk;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    store->SetInt("coins", 99);
    ASSERT_TRUE(store->Save());  // the session's first commit starts the WAL
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int checkpointed = disk.syncs();
        ASSERT_TRUE(store->Checkpoint());  // the WAL into the file (its syncs), and started over
        EXPECT_GT(disk.syncs(), checkpointed);
        const int before = disk.syncs();
        store->SetInt("coins", 100 + round);
        store->SetIntArray("PurchasedGuns", {0, round});
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(disk.syncs(), before);
    }
    store.reset();
    store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 102);
    EXPECT_EQ(store->GetIntArray("PurchasedGuns"), (std::vector<int>{0, 2}));
}

// Starting the WAL writes the store version the file has: a file of an older version (none) keeps it.
TEST(SettingsStoreWriter, StartingTheWalKeepsTheFilesVersion) {
    auto version = [](const fs::path& db) {
        sqlite3* c = nullptr;
        int v = -1;
        if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(
                c, "PRAGMA user_version",
                [](void* out, int, char** values, char**) {
                    *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
                    return 0;
                },
                &v, nullptr);
        sqlite3_close(c);
        return v;
    };
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "a file without a version" : "a new file");
        TempDir dir;
        const fs::path db = dir / "prefs.sqlite";
        if (legacy)
            RawExec(db,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                    "WITHOUT ROWID");
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        store->SetInt("coins", 7);
        ASSERT_TRUE(store->Checkpoint());
        store->SetInt("coins", 8);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(version(db), legacy ? 0 : SettingsStore::kFileVersion);
        store.reset();
        EXPECT_EQ(version(db), legacy ? 0 : SettingsStore::kFileVersion);
        store = OpenOk(dir.path());
        EXPECT_EQ(store->GetInt("coins"), 8);
    }
}

TEST(SettingsStoreWriter, ChangesReachTheFileWithinTheirTimeWithoutASave) {
    TempDir dir;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    store->SetInt("coins", 5);
    store->DeleteKey("coins");
    store->SetInt("Ammo", 40);
    // Generous for a loaded machine; the kill test holds the store to the 50 ms.
    EXPECT_TRUE(WaitFor([&] { return InDatabase(dir / "prefs.sqlite", "Ammo"); }, 2s));
    EXPECT_FALSE(InDatabase(dir / "prefs.sqlite", "coins"));
}

TEST(SettingsStoreWriter, BatchesApplyTogetherWhenCommitted) {
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        store->SetInt("coins", 500);
        store->SetIntArray("PurchasedGuns", {0});
        store->SetBool("sale", true);
        {
            SettingsStore::Batch purchase(*store);
            purchase.SetInt("coins", 400).SetIntArray("PurchasedGuns", {0, 3}).DeleteKey("sale");
            purchase.SetInt("coins", 350);  // the later change to a key wins
            // Nothing shows before the batch ends.
            EXPECT_EQ(store->GetInt("coins"), 500);
            EXPECT_TRUE(store->GetBool("sale"));
        }
        EXPECT_EQ(store->GetInt("coins"), 350);
        EXPECT_EQ(store->GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3}));
        EXPECT_FALSE(store->HasKey("sale"));
        store->SetMany({{"Ammo", 40}, {"CashMode", std::string("On")}});
        EXPECT_EQ(store->GetString("CashMode"), "On");
        EXPECT_TRUE(store->Save());
    }
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 350);
    EXPECT_EQ(store->GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3}));
    EXPECT_FALSE(store->HasKey("sale"));
    EXPECT_EQ(store->GetInt("Ammo"), 40);

    // In memory a batch behaves the same, with nothing underneath.
    auto memory = SettingsStore::OpenInMemory();
    SettingsStore::Batch(*memory).SetInt("coins", 1).SetInt("Ammo", 2);
    EXPECT_EQ(memory->GetInt("coins") + memory->GetInt("Ammo"), 3);
    EXPECT_TRUE(memory->Save());
}

TEST(SettingsStoreWriter, ReadsAndWritesFromManyThreadsAgree) {
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 500; ++i) {
                    const std::string key = "t" + std::to_string(t) + "." + std::to_string(i % 50);
                    store->SetInt(key, i);
                    EXPECT_EQ(store->GetInt(key, -1), i);
                    if (i % 100 == 0) store->Save();
                }
            });
        for (auto& th : threads) th.join();
    }
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 50; ++k)
            EXPECT_EQ(store->GetInt("t" + std::to_string(t) + "." + std::to_string(k)), 450 + k);
}
