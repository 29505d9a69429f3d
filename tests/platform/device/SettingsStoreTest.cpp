#include "platform/device/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include "support/TempDir.h"
#include "platform/core/Log.h"
#include "support/ExpectErrors.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<SettingsStore> OpenOk(const fs::path& dir) {
    auto r = SettingsStore::Open(dir);
    EXPECT_TRUE(r.ok()) << r.message;
    return std::move(r.store);
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

std::string Describe(const PrefValue& v) {
    std::ostringstream os;
    os << KindName(PrefKindOf(v)) << " ";
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::vector<int>>) {
                for (int i : x) os << i << ",";
            } else {
                os << x;
            }
        },
        v);
    return os.str();
}

// True when reading `key` as `kind` gives back whatever default is passed (two different ones).
bool ReadsAsDefault(const SettingsStore& s, PrefKind kind, const std::string& key) {
    switch (kind) {
        case PrefKind::Int:
            return s.GetInt(key, 111) == 111 && s.GetInt(key, -222) == -222;
        case PrefKind::Float:
            return s.GetFloat(key, 1.5f) == 1.5f && s.GetFloat(key, -2.5f) == -2.5f;
        case PrefKind::String:
            return s.GetString(key, "a") == "a" && s.GetString(key, "b") == "b";
        case PrefKind::Bool:
            return s.GetBool(key, true) && !s.GetBool(key, false);
        case PrefKind::IntArray:
            return s.GetIntArray(key, {7}) == std::vector<int>{7} && s.GetIntArray(key).empty();
    }
    return false;
}

constexpr PrefKind kAllKinds[] = {PrefKind::Int, PrefKind::Float, PrefKind::String, PrefKind::Bool,
                                  PrefKind::IntArray};

// Runs a statement on a database file directly, as another program (or a damaged disk) would.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::vector<fs::path> BrokenFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite.broken-", 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Whether the main database file itself (ignoring the WAL) holds `key`: true once it was checkpointed.
bool InMainFile(const fs::path& db, const std::string& key) {
    sqlite3* c = nullptr;
    const std::string uri = "file:" + db.string() + "?immutable=1";
    bool found = false;
    if (sqlite3_open_v2(uri.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT 1 FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(c);
    return found;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

}  // namespace

TEST(SettingsStore, AbsentKeysAndOtherKindsReadAsTheDefault) {
    auto store = SettingsStore::OpenInMemory();
    const std::pair<const char*, PrefValue> stored[] = {
        {"i", 5}, {"f", 0.25f}, {"s", std::string("x")}, {"b", true}, {"a", std::vector<int>{1, 2}}};
    for (const auto& [key, value] : stored) store->Set(key, value);

    for (PrefKind read : kAllKinds) {
        EXPECT_TRUE(ReadsAsDefault(*store, read, "absent")) << KindName(read);
        for (const auto& [key, value] : stored)
            EXPECT_EQ(ReadsAsDefault(*store, read, key), read != PrefKindOf(value))
                << "key of kind " << KindName(PrefKindOf(value)) << " read as " << KindName(read);
    }
    // Writing another kind replaces the value and its kind.
    store->SetString("i", "now a string");
    EXPECT_EQ(store->KindOf("i"), PrefKind::String);
    EXPECT_EQ(store->GetInt("i", -1), -1);
}

TEST(SettingsStore, EveryKindRoundTripsThroughTheFile) {
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"coins", 120},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.tenth", 0.1f},
        {"float.negative-zero", -0.0f},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"PPAccepted", std::string("Yes")},
        {"string.empty", std::string()},
        {"string.utf8", std::string("Gr\xc3\xbc\xc3\x9f"
                                    "e, \xe6\x9d\xb1\xe4\xba\xac")},
        {"string.nul", std::string("a\0b", 3)},
        {"string.sql", std::string("'); DROP TABLE prefs; --")},
        {"bool.true", true},
        {"bool.false", false},
        {"PurchasedGuns", std::vector<int>{3, 0, 2, 2}},
        {"array.empty", std::vector<int>{}},
        {"array.extremes", std::vector<int>{INT_MIN, -1, 0, INT_MAX}},
        {"", 7},
        {"key with spaces, commas and \xc3\xbc", 1},
    };
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        for (const auto& [key, value] : cases) store->Set(key, value);
    }
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    for (const auto& [key, value] : cases) {
        auto read = store->Find(key);
        ASSERT_TRUE(read.has_value()) << "missing " << key;
        EXPECT_TRUE(SameValue(*read, value))
            << key << ": wrote " << Describe(value) << ", read " << Describe(*read);
    }
    EXPECT_EQ(store->Entries().size(), cases.size());
}

TEST(SettingsStore, WriteSurvivesSigkillRightAfterTheCall) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto r = SettingsStore::Open(dir.path());
        if (!r.ok()) ::_exit(2);
        r.store->SetInt("coins", 120);
        r.store->SetIntArray("PurchasedGuns", {0, 3});
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);

    // While the writer lives, its data directory is refused to anyone else.
    auto second = SettingsStore::Open(dir.path());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "the child could not open the store";
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.error, SettingsStore::OpenError::AlreadyRunning);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite-wal"))
        << "the store was closed cleanly; no crash was simulated";

    LogCapture log;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 120);
    EXPECT_EQ(store->GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3}));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(SettingsStore, SecondOpenOfADirectoryIsRefusedUntilTheFirstCloses) {
    TempDir dir;
    auto first = OpenOk(dir.path());
    ASSERT_TRUE(first);
    first->SetInt("coins", 5);

    auto second = SettingsStore::Open(dir.path());
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.error, SettingsStore::OpenError::AlreadyRunning);
    EXPECT_NE(second.message.find("another copy of Grayport is already running"), std::string::npos)
        << second.message;
    EXPECT_NE(second.message.find(dir.path().string()), std::string::npos) << second.message;

    // The refused copy touched nothing: the first one still writes to the same file.
    first->SetInt("coins", 6);
    EXPECT_TRUE(BrokenFiles(dir.path()).empty());
    first.reset();

    auto third = OpenOk(dir.path());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetInt("coins"), 6);
}

struct Damage {
    const char* name;
    std::function<void(const TempDir&)> make;
};

class DamagedStore : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsMovedAsideWithOneErrorLineAndAFreshStoreWorks) {
    ExpectErrors expected{"is damaged"};
    TempDir dir;
    GetParam().make(dir);
    const std::string before = TempDir::Read(dir / "prefs.sqlite");
    const bool hadWal = fs::exists(dir / "prefs.sqlite-wal");
    const std::string walBefore = hadWal ? TempDir::Read(dir / "prefs.sqlite-wal") : "";

    LogCapture log;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("coins"));
        store->SetInt("coins", 42);
    }
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << log.lines()[0].text;
    // The old file and whatever -wal/-shm it had, all under one new name.
    auto broken = BrokenFiles(dir.path());
    ASSERT_FALSE(broken.empty());
    const fs::path moved = broken[0];
    for (const auto& f : broken)
        EXPECT_TRUE(f == moved || f.string() == moved.string() + "-wal" ||
                    f.string() == moved.string() + "-shm")
            << f;
    EXPECT_NE(log.lines()[0].text.find("moved it to " + moved.string()), std::string::npos)
        << log.lines()[0].text;
    EXPECT_EQ(TempDir::Read(moved), before);
    if (hadWal) {
        EXPECT_EQ(TempDir::Read(moved.string() + "-wal"), walBefore);
    }

    log.Clear();
    auto again = OpenOk(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("coins"), 42);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(BrokenFiles(dir.path()).size(), broken.size());
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedStore,
    testing::Values(Damage{"GarbageBytes",
                           [](const TempDir& d) {
                               std::string junk(8192, '\0');
                               for (size_t i = 0; i < junk.size(); ++i)
                                   junk[i] = static_cast<char>((i * 2654435761u) >> 13);
                               d.Write("prefs.sqlite", junk);
                               d.Write("prefs.sqlite-wal", "not a wal either");
                           }},
                    Damage{"AnotherSchema",
                           [](const TempDir& d) { RawExec(d / "prefs.sqlite", "CREATE TABLE scores(x);"); }},
                    Damage{"PrefsTableWithOtherColumns",
                           [](const TempDir& d) {
                               RawExec(d / "prefs.sqlite", "CREATE TABLE prefs(name TEXT, data BLOB);");
                           }},
                    Damage{"CorruptedPages",
                           [](const TempDir& d) {
                               {
                                   auto s = SettingsStore::Open(d.path());
                                   ASSERT_TRUE(s.ok());
                                   for (int i = 0; i < 2000; ++i)
                                       s.store->SetInt("key" + std::to_string(i), i);
                               }
                               // Keep the header page, scribble over the b-tree pages behind it.
                               std::string bytes = TempDir::Read(d / "prefs.sqlite");
                               ASSERT_GT(bytes.size(), 3u * 4096);
                               for (size_t i = 4096; i < bytes.size(); i += 7)
                                   bytes[i] = static_cast<char>(0xA5);
                               d.Write("prefs.sqlite", bytes);
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(SettingsStore, RowsThatDoNotFitTheirKindAreIgnoredAndKept) {
    ExpectErrors expected{"whose value does not fit their kind"};
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        store->SetInt("coins", 7);
    }
    RawExec(dir / "prefs.sqlite",
            "INSERT INTO prefs VALUES('textInt', 1, 'abc'), ('future', 9, 1), ('badArray', 5, '1,,2'),"
            "('boolTwo', 4, 2), ('bigInt', 1, 5000000000);");
    LogCapture log;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("ignored 5 entries")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(store->GetInt("coins"), 7);
    EXPECT_FALSE(store->HasKey("textInt"));
    EXPECT_EQ(store->GetIntArray("badArray", {9}), std::vector<int>{9});
    EXPECT_TRUE(BrokenFiles(dir.path()).empty());
    // Writing such a key replaces the unreadable row.
    store->SetInt("textInt", 3);
    store.reset();
    EXPECT_EQ(OpenOk(dir.path())->GetInt("textInt"), 3);
}

TEST(SettingsStore, DeletesLastAcrossReopen) {
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        store->SetInt("coins", 1);
        store->SetInt("Ammo", 2);
        store->SetIntArray("PurchasedGuns", {0});
        store->DeleteKey("Ammo");
        store->DeleteKey("never-written");
    }
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("Ammo"));
        EXPECT_EQ(store->GetInt("Ammo", -1), -1);
        EXPECT_EQ(store->GetInt("coins"), 1);
        EXPECT_TRUE(store->HasKey("PurchasedGuns"));
        store->DeleteAll();
        EXPECT_TRUE(store->Entries().empty());
    }
    EXPECT_TRUE(OpenOk(dir.path())->Entries().empty());
}

TEST(SettingsStore, EntriesListEveryKeySortedWithItsKind) {
    auto store = SettingsStore::OpenInMemory();
    store->SetString("b", "x");
    store->SetBool("a", false);
    store->SetIntArray("c", {});
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].kind(), PrefKind::Bool);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].kind(), PrefKind::String);
    EXPECT_EQ(entries[2].kind(), PrefKind::IntArray);
    EXPECT_EQ(store->KindOf("c"), PrefKind::IntArray);
    EXPECT_EQ(store->KindOf("zzz"), std::nullopt);
}

TEST(SettingsStore, CheckpointsMoveWritesIntoTheMainFile) {
    TempDir dir;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    const fs::path db = dir / "prefs.sqlite";

    store->SetInt("explicit", 1);
    EXPECT_FALSE(InMainFile(db, "explicit")) << "a write was checkpointed inside the write call";
    store->Checkpoint();
    EXPECT_TRUE(InMainFile(db, "explicit"));

    store->SetInt("requested", 1);
    store->RequestCheckpoint();
    EXPECT_TRUE(WaitFor([&] { return InMainFile(db, "requested"); }, std::chrono::seconds(5)));

    // Enough writes to pass the WAL threshold wake the worker without being asked.
    for (int i = 0; i < SettingsStore::kCheckpointPages + 50; ++i)
        store->SetInt("bulk" + std::to_string(i), i);
    EXPECT_TRUE(WaitFor([&] { return InMainFile(db, "bulk0"); }, std::chrono::seconds(2)));
}

TEST(PlayerPrefs, UseTheOpenedStoreAndAMemoryStoreWhenNoneIsOpen) {
    SettingsStore::CloseGlobal();
    PlayerPrefs::SetInt("scratch", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("scratch"), 3);

    TempDir dir;
    ASSERT_TRUE(SettingsStore::OpenGlobal(dir.path()).ok());
    EXPECT_FALSE(PlayerPrefs::HasKey("scratch"));
    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::SetFloat("Collector", 0.5f);
    PlayerPrefs::SetString("PPAccepted", "Yes");
    ArrayPrefs::SetBool("OneTimeMoney", true);
    ArrayPrefs::SetIntArray("PurchasedGuns", {0, 3, 4});
    PlayerPrefs::Save();
    SettingsStore::CloseGlobal();

    ASSERT_TRUE(SettingsStore::OpenGlobal(dir.path()).ok());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetFloat("Collector"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("PPAccepted", "No"), "Yes");
    EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), "Off");
    EXPECT_TRUE(ArrayPrefs::GetBool("OneTimeMoney"));
    EXPECT_EQ(PlayerPrefs::GetInt("OneTimeMoney", 9), 9);  // a bool is not an int
    EXPECT_EQ(ArrayPrefs::GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3, 4}));
    EXPECT_TRUE(ArrayPrefs::GetIntArray("PurchasedCar").empty());
    EXPECT_EQ(ArrayPrefs::GetIntArray("PurchasedVehicle", {0}), std::vector<int>{0});
    PlayerPrefs::DeleteKey("coins");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(ArrayPrefs::GetBool("OneTimeMoney"));

    // A directory held elsewhere is refused; the facades go on in memory.
    auto holder = SettingsStore::Open(dir / "held");
    ASSERT_TRUE(holder.ok());
    const auto status = SettingsStore::OpenGlobal(dir / "held");
    EXPECT_EQ(status.error, SettingsStore::OpenError::AlreadyRunning);
    PlayerPrefs::SetInt("coins", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
    EXPECT_FALSE(holder.store->HasKey("coins"));
    SettingsStore::CloseGlobal();
}

TEST(SettingsStore, DefaultDataDirFollowsXdgThenHome) {
    TempDir dir;
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    struct Case {
        const char* xdg;  // null: unset
        fs::path expected;
    };
    const std::string xdgDir = (dir / "xdg").string();
    const Case cases[] = {
        {xdgDir.c_str(), dir / "xdg" / "grayport"},
        {nullptr, dir / "home" / ".local" / "share" / "grayport"},
        {"relative/ignored", dir / "home" / ".local" / "share" / "grayport"},
    };
    ::setenv("HOME", (dir / "home").c_str(), 1);
    for (const auto& c : cases) {
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(SettingsStore::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (savedHome)
        ::setenv("HOME", home.c_str(), 1);
    else
        ::unsetenv("HOME");
}
