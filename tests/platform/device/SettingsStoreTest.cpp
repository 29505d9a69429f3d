/*
 * Exercises a typed key-value store kept in an SQLite file, and the static facades on top of it. A
 * typical test writes through one store, closes it by leaving a scope or calling reset(), then
 * opens the directory again and compares what comes back, so the values have to have passed
 * through the disk. The close matters, because a directory that is still held refuses a second
 * open. Two parameterized suites share one body each and take lambdas that damage the file or make
 * it impossible to open. Tests that kill a writer, change user or lower process limits do so in a
 * forked child, which reports to the parent over a pipe.
 */
#include "platform/device/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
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

#include "SettingsStoreRig.h"
#include "platform/core/Log.h"
#include "support/ExpectErrors.h"
#include "support/FaultyDisk.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Floats are compared by bit pattern. With == a NaN would never match itself, and a -0.0 that came
// back as 0.0 would go unnoticed.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    // Both hold the same alternative here, so the variant's own == compares two ints, strings,
    // bools or arrays by value.
    return a == b;
}

// Text for failure messages only. An array {1, 2} comes out as its kind name and "1,2,", an empty
// array as the kind name alone, and a bool as 1 or 0.
std::string Describe(const PrefValue& v) {
    std::ostringstream os;
    os << KindName(PrefKindOf(v)) << " ";
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The branch has to be chosen at compile time: ostream has no << for a vector, so a
            // plain if would not compile for that alternative.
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
            // A stored 5 fails at the first comparison. A stored 111 would pass it and be caught
            // by the second.
            return s.GetInt(key, 111) == 111 && s.GetInt(key, -222) == -222;
        case PrefKind::Float:
            // Both defaults are exact in binary, so == is reliable here.
            return s.GetFloat(key, 1.5f) == 1.5f && s.GetFloat(key, -2.5f) == -2.5f;
        case PrefKind::String:
            return s.GetString(key, "a") == "a" && s.GetString(key, "b") == "b";
        case PrefKind::Bool:
            // Whatever bool is stored, one of the two calls contradicts it: a stored true passes
            // the first and fails the second.
            return s.GetBool(key, true) && !s.GetBool(key, false);
        // The second call passes no default and has to give an empty array, which a stored {1, 2}
        // would not.
        case PrefKind::IntArray:
            return s.GetIntArray(key, {7}) == std::vector<int>{7} && s.GetIntArray(key).empty();
    }
    // Reached only for a value outside the five kinds above.
    return false;
}

// Kept by hand: a kind added to the enum is not covered until it is listed here and given a case
// in ReadsAsDefault.
constexpr PrefKind kAllKinds[] = {PrefKind::Int, PrefKind::Float, PrefKind::String, PrefKind::Bool,
                                  PrefKind::IntArray};

}  // namespace

TEST(SettingsStore, AbsentKeysAndOtherKindsReadAsTheDefault) {
    auto store = SettingsStore::OpenInMemory();
    // One key per kind, with values that differ from at least one of the two defaults
    // ReadsAsDefault tries.
    const std::pair<const char*, PrefValue> stored[] = {
        {"i", 5}, {"f", 0.25f}, {"s", std::string("x")}, {"b", true}, {"a", std::vector<int>{1, 2}}};
    for (const auto& [key, value] : stored) store->Set(key, value);

    // Five kinds are read against five stored keys. Only the five matching pairs may return the
    // stored value; "b", which holds true, read as Int must still give 111 and then -222.
    for (PrefKind read : kAllKinds) {
        EXPECT_TRUE(ReadsAsDefault(*store, read, "absent")) << KindName(read);
        for (const auto& [key, value] : stored)
            EXPECT_EQ(ReadsAsDefault(*store, read, key), read != PrefKindOf(value))
                << "key of kind " << KindName(PrefKindOf(value)) << " read as " << KindName(read);
    }
    // Writing another kind replaces the value and its kind.
    store->SetString("i", "now a string");
    // The key has one slot, not one per kind: after the string is written the old 5 must not be
    // found by GetInt.
    EXPECT_EQ(store->KindOf("i"), PrefKind::String);
    EXPECT_EQ(store->GetInt("i", -1), -1);
}

TEST(SettingsStore, EveryKindRoundTripsThroughTheFile) {
    // Values that a careless encoding would lose: floats without a short decimal form, a signed
    // zero, infinity and NaN, an embedded NUL, SQL quoting, an empty array and an empty key. The
    // NUL string gives its length, as the plain constructor would stop after "a". The UTF-8
    // literal is split because a hex escape swallows the hex digits after it, so \x9f followed by
    // e would be read as one escape.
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
        // The scope closes this store before the directory is opened again below.
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        for (const auto& [key, value] : cases) store->Set(key, value);
    }
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    for (const auto& [key, value] : cases) {
        // Find takes no default, so a lost entry shows up as empty and cannot pass for a stored 0
        // or "".
        auto read = store->Find(key);
        // Has to be an ASSERT, since the optional is dereferenced next.
        ASSERT_TRUE(read.has_value()) << "missing " << key;
        EXPECT_TRUE(SameValue(*read, value))
            << key << ": wrote " << Describe(value) << ", read " << Describe(*read);
    }
    // The keys in the table are all different, so an equal count rules out both merged keys and
    // stray rows.
    EXPECT_EQ(store->Entries().size(), cases.size());
}

// A child process writes, saves, signals over the pipe and then sleeps with the store open. The
// parent kills it, so no destructor runs in the child, and then checks that a new store finds the
// saved values.
TEST(SettingsStore, WritesSurviveSigkillOnceSaveReturned) {
    TempDir dir;
    // The pipe tells the parent when Save() has returned; killing the child earlier would prove
    // nothing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto r = SettingsStore::Open(dir.path());
        // The child leaves through _exit on its error paths, so it neither destroys its copies of
        // the parent's objects, such as dir, nor runs on into the rest of the test.
        if (!r.ok()) ::_exit(2);
        r.store->SetInt("coins", 120);
        r.store->SetIntArray("PurchasedGuns", {0, 3});
        // The ready byte is sent only after Save() has reported success, which is the promise
        // under test.
        if (!r.store->Save()) ::_exit(4);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
        // pause() returns after a handled signal, hence the loop. The store stays open, and with
        // it the hold on the directory.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child writes its byte or exits. The parent has closed its own write end, so
    // an early exit gives 0 here instead of a wait without end.
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);

    // While the writer lives, its data directory is refused to anyone else.
    auto second = SettingsStore::Open(dir.path());
    ::kill(child, SIGKILL);
    // Reaping the child makes sure it is gone, and its hold on the directory with it, before the
    // store is opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The checks start only after the kill and the wait, so a failing ASSERT cannot leave a
    // sleeping child behind.
    ASSERT_EQ(got, 1) << "the child could not open the store";
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.error, SettingsStore::OpenError::AlreadyRunning);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // SQLite removes the -wal file when the last connection closes in good order, so finding it
    // shows that the next open really has to recover.
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite-wal"))
        << "the store was closed cleanly; no crash was simulated";

    // Recovery from the WAL is ordinary work for the store and must not log an error.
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

    // Both stores live in this one process, so the refusal has to work within a process as well as
    // between two.
    auto second = SettingsStore::Open(dir.path());
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.error, SettingsStore::OpenError::AlreadyRunning);
    EXPECT_NE(second.message.find("another copy of Grayport is already running"), std::string::npos)
        << second.message;
    // The player needs to learn which directory is in use, not just that one is.
    EXPECT_NE(second.message.find(dir.path().string()), std::string::npos) << second.message;

    // The refused copy touched nothing: the first one still writes to the same file.
    first->SetInt("coins", 6);
    EXPECT_TRUE(BrokenFiles(dir.path()).empty());
    // Frees the directory; the third open would otherwise be refused like the second.
    first.reset();

    auto third = OpenOk(dir.path());
    ASSERT_TRUE(third);
    // 6 and not 5: the write made after the refused open also reached the file.
    EXPECT_EQ(third->GetInt("coins"), 6);
}

struct DamageCase {
    // Used as the suffix of the test's name, so it has to be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    // Runs on an empty directory and leaves a prefs.sqlite there that the store must reject.
    std::function<void(const TempDir&)> make;
};

// Adds nothing to the GoogleTest base; it exists to give the parameterized test its name and
// parameter type.
class DamagedStore : public testing::TestWithParam<DamageCase> {};

// Takes a snapshot of the damaged files, lets a store open over them, then checks three things:
// the new store is empty and usable, the old bytes lie unchanged under a new name, and the next
// open finds nothing left to repair.
TEST_P(DamagedStore, IsMovedAsideWithOneErrorLineAndAFreshStoreWorks) {
    ExpectErrors expected{"is damaged"};
    TempDir dir;
    GetParam().make(dir);
    // Read before the open, because afterwards a fresh file stands under this name.
    const std::string before = TempDir::Read(dir / "prefs.sqlite");
    // Whether a -wal exists depends on the case: GarbageBytes writes one itself, while a database
    // closed in good order normally has none.
    const bool hadWal = fs::exists(dir / "prefs.sqlite-wal");
    const std::string walBefore = hadWal ? TempDir::Read(dir / "prefs.sqlite-wal") : "";

    LogCapture log;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        // None of the damage cases stores "coins", so finding it would mean data had appeared from
        // nowhere.
        EXPECT_FALSE(store->HasKey("coins"));
        store->SetInt("coins", 42);
    }
    // One line in total, although up to three files may have been moved.
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << log.lines()[0].text;
    // The old file and whatever -wal/-shm it had, all under one new name.
    auto broken = BrokenFiles(dir.path());
    // The first entry is used next as the main file's new name, so an empty list must stop the
    // test.
    ASSERT_FALSE(broken.empty());
    // The loop below accepts only this name and the same name with -wal or -shm added, so it has
    // to be the main file and not one of its companions.
    const fs::path moved = broken[0];
    for (const auto& f : broken)
        EXPECT_TRUE(f == moved || f.string() == moved.string() + "-wal" ||
                    f.string() == moved.string() + "-shm")
            << f;
    EXPECT_NE(log.lines()[0].text.find("moved it to " + moved.string()), std::string::npos)
        << log.lines()[0].text;
    // Moved, not rewritten: someone may still want to rescue the data by hand.
    EXPECT_EQ(TempDir::Read(moved), before);
    if (hadWal) {
        EXPECT_EQ(TempDir::Read(moved.string() + "-wal"), walBefore);
    }

    log.Clear();
    auto again = OpenOk(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("coins"), 42);
    EXPECT_EQ(log.ErrorCount(), 0);
    // An unchanged count shows that the second open took the fresh file as good and moved nothing
    // more.
    EXPECT_EQ(BrokenFiles(dir.path()).size(), broken.size());
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedStore,
    testing::Values(DamageCase{"GarbageBytes",
                               [](const TempDir& d) {
                                   std::string junk(8192, '\0');
                                   // A fixed formula, so the bytes are the same on every run. Byte
                                   // 0 comes out as 0 and byte 1 as 0xBB, so the file does not
                                   // begin with SQLite's "SQLite format 3" header.
                                   for (size_t i = 0; i < junk.size(); ++i)
                                       junk[i] = static_cast<char>((i * 2654435761u) >> 13);
                                   d.Write("prefs.sqlite", junk);
                                   d.Write("prefs.sqlite-wal", "not a wal either");
                               }},
                    DamageCase{
                        "AnotherSchema",
                        [](const TempDir& d) { RawExec(d / "prefs.sqlite", "CREATE TABLE scores(x);"); }},
                    DamageCase{"PrefsTableWithOtherColumns",
                               [](const TempDir& d) {
                                   // A healthy database with a table of the right name but other
                                   // columns: finding a table called prefs is not enough to accept
                                   // a file.
                                   RawExec(d / "prefs.sqlite", "CREATE TABLE prefs(name TEXT, data BLOB);");
                               }},
                    DamageCase{"CorruptedPages",
                               [](const TempDir& d) {
                                   {
                                       // The inner scope closes the store, so that its contents
                                       // are in prefs.sqlite when the bytes are read below.
                                       auto s = SettingsStore::Open(d.path());
                                       ASSERT_TRUE(s.ok());
                                       for (int i = 0; i < 2000; ++i)
                                           s.store->SetInt("key" + std::to_string(i), i);
                                   }
                                   // Keep the header page, scribble over the b-tree pages behind it.
                                   std::string bytes = TempDir::Read(d / "prefs.sqlite");
                                   // The 2000 entries have to fill more than three pages of 4096
                                   // bytes, or there would be little behind the first page to
                                   // damage.
                                   ASSERT_GT(bytes.size(), 3u * 4096);
                                   // Starting at 4096 leaves page 1 whole, so the file still looks
                                   // like SQLite and the damage shows only in the pages behind it.
                                   // A step of 7 is shorter than the 8-byte header of a leaf page,
                                   // so the header of each later page is hit at least once.
                                   for (size_t i = 4096; i < bytes.size(); i += 7)
                                       bytes[i] = static_cast<char>(0xA5);
                                   d.Write("prefs.sqlite", bytes);
                               }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(SettingsStore, OneBadPageLosesOnlyTheEntriesOnIt) {
    TempDir dir;
    // Holds 2007 entries in the end, and is later the reference for what may come back and with
    // which value.
    std::vector<std::pair<std::string, PrefValue>> written;
    for (int i = 0; i < 2000; ++i) written.emplace_back("key" + std::to_string(i), i);
    // Values longer than a page spill onto overflow pages of their own.
    for (int i = 0; i < 5; ++i)
        written.emplace_back("long" + std::to_string(i), std::string(6000, char('a' + i)));
    written.emplace_back("PurchasedGuns", std::vector<int>{0, 3, 4});
    written.emplace_back("coins", 120);
    {
        // Closing the store at the end of the scope leaves the entries in the main file, where a
        // page can be picked and overwritten.
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        for (const auto& [key, value] : written) store->Set(key, value);
    }
    // Garbage over one leaf of the table. The writer's commits fall differently from run to run, so
    // the leaf is chosen as one that holds none of the keys the test expects back, from the middle of
    // the file on and then from its start.
    const std::vector<std::string> mustSurvive = {"long0", "long4", "PurchasedGuns", "coins"};
    std::string bytes = TempDir::Read(dir / "prefs.sqlite");
    constexpr size_t kPage = 4096;
    // 0 doubles as "none found", which works because page index 0 is never chosen.
    size_t leaf = 0;
    const size_t pages = bytes.size() / kPage;
    for (size_t i = 0; i < pages && !leaf; ++i) {
        // With 10 pages the order is 5, 6, 7, 8, 9, 0, 1, 2, 3, 4.
        const size_t p = (pages / 2 + i) % pages;
        // In SQLite's file format a first byte of 0x0A marks a leaf of an index b-tree, the form
        // in which a WITHOUT ROWID table is stored. The index p counts from 0, SQLite's page
        // numbers from 1.
        if (p == 0 || bytes[p * kPage] != 0x0A) continue;  // page 1 holds the file header
        const std::string_view page(bytes.data() + p * kPage, kPage);
        bool holdsOne = false;
        // Keys are stored as plain text, so a byte search finds them. A chance match only rules
        // out a page that could have been used.
        for (const auto& key : mustSurvive) holdsOne = holdsOne || page.find(key) != std::string_view::npos;
        if (!holdsOne) leaf = p;
    }
    ASSERT_NE(leaf, 0u) << "no leaf page found";
    // The whole page goes, its header included, so no entry on it can be read.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(leaf * kPage), kPage, static_cast<char>(0xA5));
    dir.Write("prefs.sqlite", bytes);

    ExpectErrors expected{"is damaged"};
    LogCapture log;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    ASSERT_EQ(log.ErrorCount(), 1);
    // The message has to say that entries were rescued, unlike the plain replacement by an empty
    // store.
    EXPECT_TRUE(log.Has("kept the")) << log.lines()[0].text;
    EXPECT_FALSE(BrokenFiles(dir.path()).empty());
    size_t kept = 0;
    for (const auto& [key, value] : written) {
        auto read = store->Find(key);
        // A missing entry is allowed, a wrong one is not: whatever is found has to equal what was
        // written.
        if (!read) continue;
        ++kept;
        EXPECT_TRUE(SameValue(*read, value)) << key << " came back as " << Describe(*read);
    }
    // One page holds a few hundred of these entries.
    EXPECT_LT(kept, written.size()) << "the damaged page held nothing?";
    // 2007 written less 400 leaves at least 1607 that must come back.
    EXPECT_GE(kept, written.size() - 400);
    for (const auto& key : mustSurvive) EXPECT_TRUE(store->HasKey(key)) << key;

    // What was kept is in the fresh file.
    store.reset();
    // Only the messages of the second open count from here on.
    log.Clear();
    store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    // The same number as before the reopen, and no error, so the rescue was stored and need not be
    // repeated.
    EXPECT_EQ(store->Entries().size(), kept);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// A store that cannot be opened right now: the session runs without it and the file stays as it is.
struct CannotOpen {
    // The suffix of the test's name, and what PrintTo shows for the parameter.
    const char* name;
    bool asOtherUser;                                    // needs a user the file's permissions apply to
    std::function<void(const TempDir&)> prepare;         // in the test, before the child runs
    std::function<std::string(const TempDir&)> inChild;  // empty when the store behaved
};

// Opening must fail as "cannot open now", naming the file and the system's reason.
std::string RefusedNow(const TempDir& dir, const char* reason) {
    // Problems are returned as text because this runs in the forked child, where a failed EXPECT
    // would not reach the parent's test result.
    auto r = SettingsStore::Open(dir.path());
    if (r.ok()) return "the store opened";
    if (r.error != SettingsStore::OpenError::Unusable) return "not refused as unusable: " + r.message;
    // The path and the reason are both required: either alone would not tell the player what to
    // put right.
    if (r.message.find((dir / "prefs.sqlite").string()) == std::string::npos ||
        r.message.find(reason) == std::string::npos)
        return "unclear message: " + r.message;
    return "";
}

// GoogleTest finds this by its argument's namespace and uses it to print the parameter instead of
// dumping its bytes.
void PrintTo(const CannotOpen& c, std::ostream* os) { *os << c.name; }

class CannotOpenNow : public testing::TestWithParam<CannotOpen> {};

// Stores good values, lets the case set up its obstacle, and has a child try to open the store.
// Afterwards the file must be byte for byte the same and open normally once the obstacle is gone.
TEST_P(CannotOpenNow, LeavesAGoodFileAlone) {
    const CannotOpen& c = GetParam();
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        store->SetInt("coins", 120);
        store->SetIntArray("PurchasedGuns", {0, 3});
    }
    // Runs with the store closed but already created, so the files whose permissions a case
    // changes are there.
    c.prepare(dir);
    const std::string before = TempDir::Read(dir / "prefs.sqlite");

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    // The attempt needs its own process: giving up root cannot be undone, and a lowered descriptor
    // limit or failing disk should not reach the other tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        std::string problem;
        // Root ignores file permissions, so the child has to give it up first. The group goes
        // before the user, because after setuid the process may no longer change its group.
        // Without root the permissions apply already and nothing is dropped.
        if (c.asOtherUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            problem = "cannot drop to an unprivileged user";
        if (problem.empty()) problem = c.inChild(dir);
        // For an empty problem this writes zero bytes and returns 0, which is not taken as a
        // failure.
        if (::write(report[1], problem.data(), problem.size()) < 0) ::_exit(3);
        ::_exit(problem.empty() ? 0 : 1);
    }
    ::close(report[1]);
    std::string problem;
    char buf[512];
    // Reads until the child's end closes, and before waitpid, so a long message cannot leave the
    // child stuck on a full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;)
        problem.append(buf, static_cast<size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit status 0 stands for an empty problem; otherwise the text from the pipe explains the
    // failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << problem;

    EXPECT_TRUE(BrokenFiles(dir.path()).empty()) << "a good file was moved aside";
    EXPECT_EQ(TempDir::Read(dir / "prefs.sqlite"), before) << "the file was changed";
    // Gives the owner access again, which the permission cases took away, so that the reopen below
    // tests the contents only.
    fs::permissions(dir / "prefs.sqlite", fs::perms::owner_read | fs::perms::owner_write);
    LogCapture log;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 120);
    EXPECT_EQ(store->GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3}));
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The unprivileged user reaches the directory and the lock, not the database file.
void OpenToOthers(const TempDir& d, fs::perms file) {
    // Full access to the directory, so that the database file's own permissions are what stops the
    // open.
    fs::permissions(d.path(), fs::perms::all);
    // The lock file is there because the test opened a store before; fs::permissions would throw
    // if it were missing.
    fs::permissions(d / "prefs.lock", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                         fs::perms::others_exec));
    fs::permissions(d / "prefs.sqlite", file);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, CannotOpenNow,
    testing::Values(CannotOpen{"TooFewFileDescriptors", false, [](const TempDir&) {},
                               [](const TempDir& d) -> std::string {
                                   // Every limit from "no descriptor left" up to enough to open: each open
                                   // either works or is refused, and one at least is refused.
                                   rlimit saved{};
                                   ::getrlimit(RLIMIT_NOFILE, &saved);
                                   // dup returns the lowest free number, and closing it frees that
                                   // number again. The limit is one above the highest number
                                   // allowed, so a limit equal to lowest permits no new
                                   // descriptor.
                                   const int lowest = ::dup(0);
                                   ::close(lowest);
                                   int refused = 0;
                                   for (int extra = 0; extra <= 8; ++extra) {
                                       rlimit low = saved;
                                       // If lowest is 5, extra 0 leaves nothing to open, and extra
                                       // 3 leaves the numbers 5, 6 and 7 at most.
                                       low.rlim_cur = static_cast<rlim_t>(lowest + extra);
                                       ::setrlimit(RLIMIT_NOFILE, &low);
                                       // r is destroyed at the end of each pass, so a store that
                                       // did open lets go of the directory before the next try.
                                       auto r = SettingsStore::Open(d.path());
                                       ::setrlimit(RLIMIT_NOFILE, &saved);
                                       if (r.ok()) continue;
                                       // Running out of descriptors must not be mistaken for
                                       // another running copy or for a damaged file.
                                       if (r.error != SettingsStore::OpenError::Unusable) return r.message;
                                       if (r.message.find("Too many open files") == std::string::npos)
                                           return "unclear message: " + r.message;
                                       ++refused;
                                   }
                                   // Without this a range of limits that all allowed the open
                                   // would pass without testing anything.
                                   return refused > 0 ? "" : "no limit refused the open";
                               }},
                    CannotOpen{"FileNotReadableByThePlayer", true,
                               [](const TempDir& d) { OpenToOthers(d, fs::perms::none); },
                               [](const TempDir& d) { return RefusedNow(d, "Permission denied"); }},
                    CannotOpen{"FileReadOnlyForThePlayer", true,
                               [](const TempDir& d) {
                                   // The file can be read but not written, and the store must
                                   // refuse it at once instead of failing at the first save.
                                   OpenToOthers(d, fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read);
                               },
                               [](const TempDir& d) { return RefusedNow(d, "read-only"); }},
                    CannotOpen{"DiskRefusesToOpen", false, [](const TempDir&) {},
                               [](const TempDir& d) {
                                   // Lives until RefusedNow has returned, so the failure is in
                                   // force for the whole open.
                                   FaultyDisk disk;
                                   disk.FailOpens(true);
                                   return RefusedNow(d, "Too many open files");
                               }}),
    [](const testing::TestParamInfo<CannotOpen>& info) { return std::string(info.param.name); });

TEST(SettingsStore, RowsThatDoNotFitTheirKindAreIgnoredAndKept) {
    ExpectErrors expected{"whose value does not fit their kind"};
    TempDir dir;
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        store->SetInt("coins", 7);
    }
    // Written past the store, which would not produce such rows: text under an int, a kind the
    // store does not know, an array with an empty element, a bool of 2, and an int above INT_MAX
    // (2147483647).
    RawExec(dir / "prefs.sqlite",
            "INSERT INTO prefs VALUES('textInt', 1, 'abc'), ('future', 9, 1), ('badArray', 5, '1,,2'),"
            "('boolTwo', 4, 2), ('bigInt', 1, 5000000000);");
    LogCapture log;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(log.ErrorCount(), 1);
    // Five bad rows share one log line; "coins" is not among them.
    EXPECT_TRUE(log.Has("ignored 5 entries")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(store->GetInt("coins"), 7);
    EXPECT_FALSE(store->HasKey("textInt"));
    // An ignored row acts as absent, so the caller's default comes back.
    EXPECT_EQ(store->GetIntArray("badArray", {9}), std::vector<int>{9});
    // Single bad rows do not make the file a damaged one, so it stays in place.
    EXPECT_TRUE(BrokenFiles(dir.path()).empty());
    // Writing such a key replaces the unreadable row.
    store->SetInt("textInt", 3);
    // The store has to be closed first, or the open in the next line would be refused.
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
        // Deleting a key that does not exist is allowed and must not upset the deletes and writes
        // around it.
        store->DeleteKey("never-written");
    }
    {
        auto store = OpenOk(dir.path());
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("Ammo"));
        // A deleted key gives the caller's default again, not the old 2.
        EXPECT_EQ(store->GetInt("Ammo", -1), -1);
        EXPECT_EQ(store->GetInt("coins"), 1);
        EXPECT_TRUE(store->HasKey("PurchasedGuns"));
        store->DeleteAll();
        EXPECT_TRUE(store->Entries().empty());
    }
    // A third store checks that DeleteAll reached the file and did not just empty the entries in
    // memory.
    EXPECT_TRUE(OpenOk(dir.path())->Entries().empty());
}

TEST(SettingsStore, EntriesListEveryKeySortedWithItsKind) {
    auto store = SettingsStore::OpenInMemory();
    // Written in the order b, a, c, so a list in insertion order would fail the checks below.
    store->SetString("b", "x");
    store->SetBool("a", false);
    // An empty array is still an entry with a kind, not the same as an absent key.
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

    // Committed to the WAL, not yet in the main file: no commit waits for a checkpoint.
    store->SetInt("explicit", 1);
    ASSERT_TRUE(store->Save());
    // The two checks together place the write: the database as a whole has it, the main file alone
    // does not, so it sits in the WAL.
    EXPECT_TRUE(InDatabase(db, "explicit"));
    EXPECT_FALSE(InMainFile(db, "explicit")) << "a checkpoint ran right after a commit";
    EXPECT_TRUE(store->Checkpoint());
    EXPECT_TRUE(InMainFile(db, "explicit"));

    // A quiet store checkpoints by itself.
    store->SetInt("idle", 1);
    ASSERT_TRUE(store->Save());
    // The wait allows twenty idle periods, so that a slow machine does not fail the test; it can
    // end as soon as the key turns up.
    EXPECT_TRUE(WaitFor([&] { return InMainFile(db, "idle"); }, SettingsStore::kCheckpointIdle * 20));

    // A store that is never quiet checkpoints between commits once the WAL is long: each Save()
    // below is one commit of at least one frame, and none comes 250 ms after the last.
    for (int i = 0; i < SettingsStore::kCheckpointPages + 20; ++i) {
        store->SetInt("busy" + std::to_string(i), i);
        ASSERT_TRUE(store->Save());
    }
    // The oldest of these keys, so whichever checkpoint ran during the loop must have carried it
    // over.
    EXPECT_TRUE(InMainFile(db, "busy0"));
}

TEST(PlayerPrefs, UseTheOpenedStoreAndAMemoryStoreWhenNoneIsOpen) {
    // The global store is shared by the whole process; start without one, whatever ran before.
    SettingsStore::CloseGlobal();
    PlayerPrefs::SetInt("scratch", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("scratch"), 3);

    TempDir dir;
    ASSERT_TRUE(SettingsStore::OpenGlobal(dir.path()).ok());
    // What was written to the memory store is not carried over into the opened one.
    EXPECT_FALSE(PlayerPrefs::HasKey("scratch"));
    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::SetFloat("Collector", 0.5f);
    PlayerPrefs::SetString("PPAccepted", "Yes");
    ArrayPrefs::SetBool("OneTimeMoney", true);
    ArrayPrefs::SetIntArray("PurchasedGuns", {0, 3, 4});
    PlayerPrefs::Save();
    // Closing and opening again makes the reads below come from the file.
    SettingsStore::CloseGlobal();

    ASSERT_TRUE(SettingsStore::OpenGlobal(dir.path()).ok());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetFloat("Collector"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("PPAccepted", "No"), "Yes");
    // Never written, so the default shows. The array keys further down repeat this without a
    // default and with {0}.
    EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), "Off");
    EXPECT_TRUE(ArrayPrefs::GetBool("OneTimeMoney"));
    EXPECT_EQ(PlayerPrefs::GetInt("OneTimeMoney", 9), 9);  // a bool is not an int
    EXPECT_EQ(ArrayPrefs::GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3, 4}));
    EXPECT_TRUE(ArrayPrefs::GetIntArray("PurchasedCar").empty());
    EXPECT_EQ(ArrayPrefs::GetIntArray("PurchasedVehicle", {0}), std::vector<int>{0});
    PlayerPrefs::DeleteKey("coins");
    // Without a default argument an absent int reads as 0.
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
    // The facades' write stayed in memory and did not slip into the store that holds the
    // directory.
    EXPECT_FALSE(holder.store->HasKey("coins"));
    SettingsStore::CloseGlobal();
}

TEST(SettingsStore, DefaultDataDirFollowsXdgThenHome) {
    TempDir dir;
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the pointers from getenv may no longer be valid after setenv. Later
    // the pointers are only tested for null.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    struct Case {
        const char* xdg;  // null: unset
        fs::path expected;
    };
    // Kept in a variable because the first case stores only a pointer into it.
    const std::string xdgDir = (dir / "xdg").string();
    // A relative XDG_DATA_HOME counts as unset, so the third case expects the same directory as
    // the second.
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
        // The temporary directory started without these paths, so the call has to create them as
        // well as name them.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // A variable that was unset is removed again and not set to "", so later code sees the
    // environment as it was.
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (savedHome)
        ::setenv("HOME", home.c_str(), 1);
    else
        ::unsetenv("HOME");
}
