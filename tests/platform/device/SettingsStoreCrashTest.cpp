// The settings store under the worst a player's machine does to it: a thousand kills of a process in
// the middle of writing, a disk that fills up, a data directory that turns read-only, a damaged file,
// a file a newer version wrote. The file must stay whole, every write the store acknowledged must be
// there, and the game must go on with the player's progress and one clear error line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KillWriter.h"
#include "SettingsStoreRig.h"
#include "platform/core/Log.h"
#include "platform/device/SettingsStore.h"
#include "support/ExpectErrors.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

using WriterRecord = KillRecord<8000>;

std::string IntegrityCheck(const fs::path& db) {
    sqlite3* c = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        result = "cannot check";
        if (sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            result.clear();
            while (sqlite3_step(st) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(c);
    return result;
}

// One lane of the kill test, in a process of its own (single-threaded whenever it forks): `rounds`
// writers on its own directory, each killed at a random moment, and after each kill the file
// checked. Returns the first problem, or "" when every round held.
std::string RunKillLane(const fs::path& dir, int lane, int rounds, WriterRecord& rec, int& oldChecked) {
    std::mt19937 random(1000 + lane);
    // A write counts as acknowledged by its age at four times the durability window: the writer
    // commits well within the window, but a test shares the machine with a whole suite, and a
    // thread the scheduler does not run for a while is not the store's fault.
    const int64_t window = 4 * std::chrono::nanoseconds(SettingsStore::kDurableWithin).count();
    for (int round = 0; round < rounds; ++round) {
        new (&rec) WriterRecord();
        const pid_t child = ::fork();
        if (child < 0) return "fork failed";
        if (child == 0) WriteUntilKilled(dir, round, rec, "counter", 150);
        const auto firstWrite = Clock::now() + 10s;
        while (rec.made.load() == 0 && Clock::now() < firstWrite) std::this_thread::sleep_for(100us);
        if (rec.made.load() == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return "round " + std::to_string(round) + ": the writer made no write";
        }
        // Anywhere: in a commit, a checkpoint, a Save, a batch, asleep.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400000)(random)));
        const int64_t killedAt = NowNs();
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string where = "lane " + std::to_string(lane) + ", round " + std::to_string(round) + ": ";
        if (!WIFSIGNALED(status)) return where + "the writer ended by itself";

        const std::string integrity = IntegrityCheck(dir / "prefs.sqlite");
        if (integrity != "ok") return where + "integrity_check: " + integrity;

        const int made = rec.made.load(), saved = rec.saved.load();
        LogCapture log;
        auto r = SettingsStore::Open(dir);
        if (!r.ok()) return where + "cannot open the store again: " + r.message;
        SettingsStore& store = *r.store;
        if (log.ErrorCount() != 0) return where + "opening it logged: " + log.lines()[0].text;
        int lastAcknowledged = -1;
        for (int i = 0; i < made; ++i) {
            const bool old = killedAt - rec.madeAt[i] >= window;
            const bool acknowledged = old || i <= saved;
            oldChecked += old;
            if (acknowledged) lastAcknowledged = i;
            if (i % 8 == 0) {
                const bool coins = store.HasKey(RoundKey(round, "coins", i)),
                           owned = store.HasKey(RoundKey(round, "owned", i));
                if (coins != owned) return where + "half of batch " + std::to_string(i) + " is in the file";
                if (acknowledged && !coins) return where + "lost the acknowledged batch " + std::to_string(i);
            } else if (acknowledged && store.GetInt(RoundKey(round, "n", i), -1) != i) {
                return where + "lost the acknowledged write " + std::to_string(i) + " made " +
                       std::to_string((killedAt - rec.madeAt[i]) / 1000000) +
                       " ms before the kill (saved up to " + std::to_string(saved) + ")";
            }
        }
        if (store.GetInt("counter", -1) < lastAcknowledged) return where + "the counter went back";
        // The next round starts from a store with this one's entries; a clean wipe keeps it small.
        store.DeleteAll();
        if (!store.Checkpoint()) return where + "cannot wipe the store";
    }
    return "";
}

}  // namespace

TEST(SettingsStoreCrash, AThousandKillsLeaveAWholeFileWithEveryAcknowledgedWrite) {
    constexpr int kLanes = 8, kRoundsPerLane = 125;  // 1,000 kills
    struct Shared {
        WriterRecord records[kLanes];
        std::atomic<int> oldChecked{0};
    };
    auto* shared = static_cast<Shared*>(
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    new (shared) Shared();
    std::vector<TempDir> dirs(kLanes);
    std::vector<pid_t> lanes;
    std::vector<int> reports;
    for (int lane = 0; lane < kLanes; ++lane) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            int oldChecked = 0;
            const std::string problem =
                RunKillLane(dirs[lane].path(), lane, kRoundsPerLane, shared->records[lane], oldChecked);
            shared->oldChecked += oldChecked;
            if (!problem.empty() && ::write(pipeFds[1], problem.data(), problem.size()) < 0) ::_exit(3);
            ::_exit(problem.empty() ? 0 : 1);
        }
        ::close(pipeFds[1]);
        lanes.push_back(pid);
        reports.push_back(pipeFds[0]);
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        std::string problem;
        char buf[512];
        for (ssize_t n; (n = ::read(reports[lane], buf, sizeof buf)) > 0;)
            problem.append(buf, static_cast<size_t>(n));
        ::close(reports[lane]);
        int status = 0;
        ::waitpid(lanes[lane], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "lane " << lane << ": " << problem;
    }
    EXPECT_GT(shared->oldChecked.load(), 1000) << "too few writes were old enough to check";
    ::munmap(shared, sizeof(Shared));
}

// ---- the game on a store in trouble ----------------------------------------------------------------

namespace {

const char* kGame = GP_BINARY_DIR "/src/app/grayport";

// The player's progress before the trouble, and a game that shows it, changes it and goes on.
void WriteProgress(const fs::path& dir, int fillerKeys = 0) {
    auto store = OpenOk(dir);
    ASSERT_TRUE(store);
    for (int i = 0; i < fillerKeys; ++i) store->SetInt("filler" + std::to_string(i), i);
    store->SetInt("coins", 120);
    store->SetIntArray("PurchasedGuns", {0, 3});
}

constexpr const char* kScript = R"(expect prefs.int coins == 120
expect prefs.intarray PurchasedGuns == [0, 3]
prefs set-int coins 130
frames 3
expect prefs.int coins == 130
)";

void WriteTinyGame(const TempDir& content) {
    fs::create_directories(content / "scenes");
    content.Write("project.json", R"({"applicationIdentifier": "com.grayport.test"})");
    content.Write("remote_config.json", "{}");
    content.Write("input.json", R"({"buttons": {}, "axes": {}})");
    content.Write("build.json", R"({"scenes": [{"name": "First", "path": "scenes/first.json"}]})");
    content.Write("scenes/first.json", R"({"objects": [{"id": "root", "name": "Root"}]})");
    content.Write("script.txt", kScript);
}

struct GameRun {
    int exitCode = -1;
    std::string out, err;
    std::vector<std::string> errorLines;  // of the game's standard error
};

// Runs the game headless on `data` in a child; its output goes to files in `logs`.
pid_t StartGame(const TempDir& content, const fs::path& data, const TempDir& logs) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open((logs / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((logs / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) ::_exit(120);
    ::dup2(out, 1);
    ::dup2(err, 2);
    const std::string contentDir = content.path().string(), dataDir = data.string(),
                      script = (content / "script.txt").string();
    const char* argv[] = {kGame,        "--headless",    "--content", contentDir.c_str(),
                          "--data-dir", dataDir.c_str(), "--script",  script.c_str(),
                          nullptr};
    ::execv(kGame, const_cast<char* const*>(argv));
    ::_exit(121);
}

GameRun Finish(pid_t pid, const TempDir& logs) {
    GameRun run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = TempDir::Read(logs / "out.txt");
    run.err = TempDir::Read(logs / "err.txt");
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("error: ", 0) == 0) run.errorLines.push_back(line);
    return run;
}

// Runs `body` in a child process with mounts of its own (a mount namespace; as an ordinary user,
// inside a user namespace). The child's answer: "" when all held, "unavailable: ..." when the system
// allows no private mounts, else the problem.
std::string WithPrivateMounts(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string answer;
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0)
            answer = std::string("unavailable: unshare: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            answer = std::string("unavailable: private mounts: ") + std::strerror(errno);
        else
            answer = body();
        if (::write(pipeFds[1], answer.data(), answer.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buf[1024];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        answer.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child died: " + answer;
    return answer;
}

// What every troubled start must show: the script's three expects passed, the game ended normally,
// and exactly one error line, naming the store.
std::string JudgeRun(const GameRun& run, const std::string& lineMustSay) {
    if (run.exitCode != 0) return "the game exited with " + std::to_string(run.exitCode) + ":\n" + run.err;
    if (run.out.find("3 passed, 0 failed") == std::string::npos)
        return "the script did not pass:\n" + run.out;
    if (run.errorLines.size() != 1)
        return std::to_string(run.errorLines.size()) + " error lines:\n" + run.err;
    const std::string& line = run.errorLines[0];
    if (line.find("prefs.sqlite") == std::string::npos || line.find(lineMustSay) == std::string::npos)
        return "unclear error line (should name the store and say \"" + lineMustSay + "\"): " + line;
    return "";
}

// Fills the file system under `dir` with one file until it takes no more; false when it never did.
bool FillDisk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::string chunk(4096, 'x');
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i)
        full = ::write(fd, chunk.data(), chunk.size()) < 0 && errno == ENOSPC;
    // Partial pages too, so not one byte is left.
    for (int i = 0; i < 4096 && full; ++i)
        if (::write(fd, "x", 1) < 0) break;
    ::close(fd);
    return full;
}

}  // namespace

// The disk is full when the game starts: the progress shows, a change lives for the run, one line
// says so, and once there is room again the file holds the progress as it was.
TEST(SettingsStoreCrash, AFullDiskKeepsTheGameGoingAndTheProgressOnDisk) {
    TempDir content, data, logs;
    WriteTinyGame(content);
    const std::string answer = WithPrivateMounts([&]() -> std::string {
        if (::mount("grayport-full", data.path().c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("unavailable: tmpfs: ") + std::strerror(errno);
        {
            auto r = SettingsStore::Open(data.path());
            if (!r.ok()) return "cannot open the store on the tmpfs: " + r.message;
            r.store->SetInt("coins", 120);
            r.store->SetIntArray("PurchasedGuns", {0, 3});
        }
        if (!FillDisk(data / "filler")) return "the tmpfs never filled up";
        const GameRun run = Finish(StartGame(content, data.path(), logs), logs);
        if (std::string problem = JudgeRun(run, "prefs.sqlite"); !problem.empty()) return problem;
        // Room again: what was on the disk before is all there, and the file is whole.
        fs::remove(data / "filler");
        if (IntegrityCheck(data / "prefs.sqlite") != "ok") return "the file is damaged";
        auto r = SettingsStore::Open(data.path());
        if (!r.ok()) return "cannot open the store with room again: " + r.message;
        if (r.store->GetInt("coins") != 120 ||
            r.store->GetIntArray("PurchasedGuns") != std::vector<int>{0, 3})
            return "the progress on disk changed";
        if (!BrokenFiles(data.path()).empty()) return "the store was moved aside";
        return "";
    });
    if (answer.rfind("unavailable: ", 0) == 0)
        GTEST_SKIP() << answer
                     << " (SettingsStoreWriter.SetReturnsBeforeTheDiskAndSaveWaitsForTheCommit "
                        "covers a full disk with a simulated one)";
    EXPECT_EQ(answer, "");
}

// The disk fills up while the game runs: reads and changes go on in memory, one line says the
// progress is kept for this run only, and the file keeps what was saved before.
TEST(SettingsStoreCrash, ADiskFillingUpDuringPlayKeepsWhatWasSaved) {
    TempDir data;
    const std::string answer = WithPrivateMounts([&]() -> std::string {
        if (::mount("grayport-full", data.path().c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("unavailable: tmpfs: ") + std::strerror(errno);
        LogCapture log;
        {
            auto r = SettingsStore::Open(data.path());
            if (!r.ok()) return "cannot open the store on the tmpfs: " + r.message;
            SettingsStore& store = *r.store;
            store.SetInt("coins", 120);
            if (!store.Save()) return "the first save failed";
            if (!FillDisk(data / "filler")) return "the tmpfs never filled up";
            store.SetInt("coins", 130);
            for (int i = 0; i < 300; ++i) store.SetString("note" + std::to_string(i), std::string(1000, 'n'));
            if (store.Save()) return "a save on a full disk returned true";
            if (store.GetInt("coins") != 130) return "the run lost its change";
        }
        if (log.ErrorCount() != 1) return std::to_string(log.ErrorCount()) + " error lines";
        if (!log.Has("progress is kept for this run only"))
            return "unclear error line: " + log.lines()[0].text;
        fs::remove(data / "filler");
        if (IntegrityCheck(data / "prefs.sqlite") != "ok") return "the file is damaged";
        auto r = SettingsStore::Open(data.path());
        if (!r.ok()) return "cannot open the store with room again: " + r.message;
        if (r.store->GetInt("coins") != 120)
            return "coins on disk: " + std::to_string(r.store->GetInt("coins"));
        return "";
    });
    if (answer.rfind("unavailable: ", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
}

// The data directory is read-only (a read-only mount: root ignores permission bits).
TEST(SettingsStoreCrash, AReadOnlyDataDirectoryShowsTheProgressAndChangesNothing) {
    TempDir content, data, logs;
    WriteTinyGame(content);
    WriteProgress(data.path());
    const std::string before = TempDir::Read(data / "prefs.sqlite");
    const std::string answer = WithPrivateMounts([&]() -> std::string {
        const char* dir = data.path().c_str();
        if (::mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("unavailable: read-only bind mount: ") + std::strerror(errno);
        return JudgeRun(Finish(StartGame(content, data.path(), logs), logs), "entries read from it are used");
    });
    if (answer.rfind("unavailable: ", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
    EXPECT_EQ(TempDir::Read(data / "prefs.sqlite"), before);
    EXPECT_TRUE(BrokenFiles(data.path()).empty());
}

// A store whose file is damaged on one page: moved aside, what it still holds kept, play goes on and
// saves into the fresh file.
TEST(SettingsStoreCrash, ADamagedStoreKeepsWhatCanStillBeRead) {
    TempDir content, data, logs;
    WriteTinyGame(content);
    WriteProgress(data.path(), 2000);
    // Garbage over one leaf page that holds neither of the player's keys.
    std::string bytes = TempDir::Read(data / "prefs.sqlite");
    constexpr size_t kPage = 4096;
    size_t leaf = 0;
    for (size_t p = 1; p < bytes.size() / kPage && !leaf; ++p) {
        const std::string_view page(bytes.data() + p * kPage, kPage);
        if (bytes[p * kPage] == 0x0A && page.find("coins") == std::string_view::npos &&
            page.find("PurchasedGuns") == std::string_view::npos)
            leaf = p;
    }
    ASSERT_NE(leaf, 0u);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(leaf * kPage), kPage, static_cast<char>(0xA5));
    data.Write("prefs.sqlite", bytes);

    const GameRun run = Finish(StartGame(content, data.path(), logs), logs);
    EXPECT_EQ(JudgeRun(run, "is damaged"), "");
    EXPECT_FALSE(BrokenFiles(data.path()).empty());
    auto store = OpenOk(data.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 130);
    EXPECT_EQ(store->GetIntArray("PurchasedGuns"), (std::vector<int>{0, 3}));
}

// A file a newer version wrote (its version number higher, a column more): left exactly as it is,
// its entries shown for the run.
TEST(SettingsStoreCrash, AStoreFromANewerVersionIsReadAndLeftAlone) {
    TempDir content, data, logs;
    WriteTinyGame(content);
    WriteProgress(data.path());
    RawExec(data / "prefs.sqlite", "ALTER TABLE prefs ADD COLUMN changedAt INTEGER; PRAGMA user_version=2;");
    const std::string before = TempDir::Read(data / "prefs.sqlite");

    const GameRun run = Finish(StartGame(content, data.path(), logs), logs);
    EXPECT_EQ(JudgeRun(run, "newer version"), "");
    EXPECT_EQ(TempDir::Read(data / "prefs.sqlite"), before);
    EXPECT_TRUE(BrokenFiles(data.path()).empty());
}

TEST(SettingsStoreCrash, OlderFilesStillOpen) {
    // A file without a version (user_version 0), as a store made by hand or by an early build.
    TempDir dir;
    WriteProgress(dir.path());
    RawExec(dir / "prefs.sqlite", "PRAGMA user_version=0;");
    LogCapture log;
    auto store = OpenOk(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 120);
    EXPECT_EQ(log.ErrorCount(), 0);
}
