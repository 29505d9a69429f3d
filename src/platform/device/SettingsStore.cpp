#include "platform/device/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/device/SettingsStoreSalvage.h"

namespace fs = std::filesystem;

PrefKind PrefKindOf(const PrefValue& v) { return static_cast<PrefKind>(v.index() + 1); }

const char* KindName(PrefKind k) {
    switch (k) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
        case PrefKind::Bool:
            return "bool";
        case PrefKind::IntArray:
            return "intarray";
    }
    return "unknown";
}

namespace {

// A prepared statement kept for the life of its connection; reset after every use.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    int Prepare(sqlite3* db, const char* sql, bool persistent) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    }
    sqlite3_stmt* get() const { return stmt_; }
    int Step() { return sqlite3_step(stmt_); }
    void Reset() { sqlite3_reset(stmt_); }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a kept statement on every path out of a call, so it never holds a read snapshot.
struct ResetOnExit {
    Statement& s;
    ~ResetOnExit() { s.Reset(); }
};

constexpr const char* kDbName = "prefs.sqlite";
constexpr const char* kLockName = "prefs.lock";
constexpr const char* kSalvageName = "prefs.sqlite.salvage";  // scratch copy while salvaging
constexpr const char* kCreateSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version=1;";
static_assert(SettingsStore::kFileVersion == 1, "kCreateSql writes the version");
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

std::string EncodeIntArray(const std::vector<int>& v) {
    std::string out;
    out.reserve(v.size() * 4);
    char buf[16];
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out.push_back(',');
        auto r = std::to_chars(buf, buf + sizeof buf, v[i]);
        out.append(buf, r.ptr);
    }
    return out;
}

// Floats compare by bits so that -0 over 0 (or a NaN) is still written.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// quick_check reports one problem a line; the log gets the first few on one line.
std::string OneLine(std::string text) {
    constexpr size_t kMax = 160;
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// What went wrong while opening a database file. Only proof of damage moves a file aside: a file that
// cannot be opened now (too few file descriptors, no permission, a full or read-only disk, an I/O
// error) or one a newer version wrote is left exactly as it is.
enum class Failure { None, Damaged, Unusable };

Failure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Failure::Damaged;
        default:
            return Failure::Unusable;
    }
}

// The changes waiting for the writer: at most one per key (the latest), after an optional wipe.
struct Changes {
    bool deleteAll = false;
    std::unordered_map<std::string, std::optional<PrefValue>> rows;  // nullopt: delete the key

    bool empty() const { return !deleteAll && rows.empty(); }
    // Puts older changes (a commit that failed) under these newer ones.
    void Under(Changes&& older) {
        if (deleteAll) return;
        deleteAll = older.deleteAll;
        for (auto& [key, change] : older.rows) rows.try_emplace(key, std::move(change));
    }
};

using Clock = std::chrono::steady_clock;

// How often the writer looks at the queue while it is not asleep; well inside kDurableWithin, together
// with a commit and a checkpoint that may be running.
constexpr std::chrono::milliseconds kPollInterval{5};

}  // namespace

struct SettingsStore::Impl {
    fs::path dir;
    fs::path dbPath;  // empty in memory
    int lockFd = -1;

    // The connection: used by the opening thread until the writer starts, then by the writer alone.
    sqlite3* db = nullptr;
    Statement upsert, remove, removeAll;

    // The in-memory copy. Held only for map work; taken before queueMutex when both are needed.
    mutable std::mutex mutex;
    std::unordered_map<std::string, PrefValue> cache;
    std::unordered_set<std::string> unreadKeys;  // rows in the file that no kind could read

    // The queue and the writer's progress, under queueMutex.
    std::mutex queueMutex;
    std::condition_variable writerCv;  // wakes the writer
    std::condition_variable doneCv;    // wakes Save() and Checkpoint()
    Changes pending;
    uint64_t queued = 0;       // changes (or groups) queued so far
    uint64_t committed = 0;    // queued count covered by the last commit attempt
    uint64_t attempts = 0;     // commit attempts finished
    uint64_t started = 0;      // commit attempts begun (one at a time: attempt n ends before n + 1 begins)
    uint64_t checkpoints = 0;  // checkpoint passes
    bool failing = false;      // the last commit failed; its changes are back in `pending`
    bool stop = false;
    bool writerGone = false;
    bool sleeping = false;  // the writer waits for a change to wake it
    int saveWaiters = 0;
    bool checkpointWanted = false;
    std::thread writer;

    // The writer's own state.
    int walFrames = 0;                     // frames in the WAL after the last commit
    int64_t fileVersion = kFileVersion;    // the file's PRAGMA user_version as opened
    std::atomic<bool> ckptFailing{false};  // read by Checkpoint()
    Clock::time_point lastCommit{};
    Clock::time_point retryAt{};

    ~Impl() { Close(); }

    bool memory() const { return dbPath.empty(); }

    void Close() {
        if (writer.joinable()) {
            {
                std::lock_guard lk(queueMutex);
                stop = true;
            }
            writerCv.notify_all();
            writer.join();
        }
        upsert.Finalize();
        remove.Finalize();
        removeAll.Finalize();
        // The last connection to close checkpoints the WAL into the file and removes it.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        if (lockFd >= 0) ::close(lockFd);  // releases the flock
        lockFd = -1;
    }

    std::string where() const { return memory() ? std::string("(in memory)") : dbPath.string(); }

    // SQLite's message, with the system's reason when there is one ("unable to open database file"
    // alone does not say that the process ran out of file descriptors).
    std::string ErrorText(int rc) const {
        std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int sys = db ? sqlite3_system_errno(db) : 0;
        if (sys != 0 && (rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB)
            text += std::string(": ") + std::strerror(sys);
        return text;
    }

    // Opens dbPath and checks it. On failure `reason` says why and db is closed.
    Failure OpenDatabase(std::string& reason, int& badRows, std::string& firstBadKey) {
        int rc = sqlite3_open_v2(dbPath.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        auto fail = [&](int code, std::string why) {
            reason = std::move(why);
            cache.clear();
            unreadKeys.clear();
            upsert.Finalize();
            remove.Finalize();
            removeAll.Finalize();
            sqlite3_close_v2(db);
            db = nullptr;
            return Classify(code);
        };
        if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 100);
        // Until the file has passed its checks, closing must not checkpoint a WAL into it (nor delete
        // the WAL): a damaged store is moved aside as it was found, a store that cannot be used now is
        // left as it was.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A file the player may read but not write opens read-only: that is not a store either.
        if (sqlite3_db_readonly(db, "main") == 1)
            return fail(SQLITE_READONLY, "the file is read-only (check its permissions)");

        // quick_check is the first read: a file that is not a database fails here.
        {
            Statement check;
            rc = check.Prepare(db, "PRAGMA quick_check", false);
            if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
            rc = check.Step();
            if (rc != SQLITE_ROW) return fail(rc, ErrorText(rc));
            const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            std::string result = first ? first : "";
            if (result != "ok") return fail(SQLITE_CORRUPT, "quick_check: " + OneLine(result));
        }

        // A newer version may have changed what the rows mean: its file is not ours to write, nor
        // damage (its schema may differ from ours), so it is checked before the schema.
        {
            Statement version;
            rc = version.Prepare(db, "PRAGMA user_version", false);
            if (rc == SQLITE_OK) rc = version.Step();
            if (rc != SQLITE_ROW) return fail(rc, ErrorText(rc));
            const int64_t v = sqlite3_column_int64(version.get(), 0);
            fileVersion = v;
            if (v > kFileVersion)
                return fail(SQLITE_READONLY, "it was written by a newer version of Grayport (store version " +
                                                 std::to_string(v) + "; this one reads up to " +
                                                 std::to_string(kFileVersion) + ")");
        }

        // Schema: our table with its three columns, or an empty file to create it in.
        {
            Statement info;
            rc = info.Prepare(db, "PRAGMA table_info(prefs)", false);
            if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
            std::vector<std::string> cols;
            int keyPk = 0;
            while ((rc = info.Step()) == SQLITE_ROW) {
                const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
                cols.emplace_back(n ? n : "");
                if (cols.back() == "key") keyPk = sqlite3_column_int(info.get(), 5);
            }
            if (rc != SQLITE_DONE) return fail(rc, ErrorText(rc));
            if (cols.empty()) {
                Statement tables;
                rc = tables.Prepare(db, "SELECT count(*) FROM sqlite_master", false);
                if (rc == SQLITE_OK) rc = tables.Step();
                if (rc != SQLITE_ROW) return fail(rc, ErrorText(rc));
                if (sqlite3_column_int(tables.get(), 0) != 0)
                    return fail(SQLITE_CORRUPT, "another schema: no prefs table");
                char* err = nullptr;
                rc = sqlite3_exec(db, kCreateSql, nullptr, nullptr, &err);
                if (rc != SQLITE_OK) {
                    std::string why = err ? err : sqlite3_errstr(rc);
                    sqlite3_free(err);
                    return fail(rc, why);
                }
                fileVersion = kFileVersion;
            } else if (cols != std::vector<std::string>{"key", "kind", "value"} || keyPk != 1) {
                return fail(SQLITE_CORRUPT, "another schema: prefs table has other columns");
            }
        }

        {
            Statement mode;
            rc = mode.Prepare(db, "PRAGMA journal_mode=WAL", false);
            if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
            rc = mode.Step();
            if (rc != SQLITE_ROW) return fail(rc, ErrorText(rc));
            const auto* m = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            // Some file systems cannot share the WAL index; the store still works, only slower.
            if (!m || std::strcmp(m, "wal") != 0)
                Debug::LogError("settings store ", where(), ": WAL journal mode is not available here (",
                                m ? m : "?", " mode used instead); writes will be slower");
            mode.Finalize();
            rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
                              nullptr);
            if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
        }

        const std::pair<Statement*, const char*> kept[] = {
            {&upsert, kUpsertSql}, {&remove, kDeleteSql}, {&removeAll, kDeleteAllSql}};
        for (auto [stmt, sql] : kept) {
            rc = stmt->Prepare(db, sql, true);
            if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
        }

        Statement all;
        rc = all.Prepare(db, "SELECT key, kind, value FROM prefs", false);
        if (rc != SQLITE_OK) return fail(rc, ErrorText(rc));
        while ((rc = all.Step()) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
            std::string key(k ? k : "", sqlite3_column_bytes(all.get(), 0));
            auto value = DecodeStoredValue(sqlite3_column_int(all.get(), 1), StoredColumnOf(all.get(), 2));
            if (!value) {
                if (badRows++ == 0) firstBadKey = key;
                unreadKeys.insert(std::move(key));
                continue;
            }
            cache.insert_or_assign(std::move(key), std::move(*value));
        }
        if (rc != SQLITE_DONE) return fail(rc, ErrorText(rc));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        sqlite3_wal_hook(db, &Impl::OnWalCommit, this);
        return Failure::None;
    }

    // Renames the database and its -wal/-shm files to <name>.broken-<stamp>[-n]; the new path or empty.
    fs::path MoveAside(std::string& error) {
        const std::string base = dbPath.string() + ".broken-" + LocalStamp();
        fs::path target = base;
        for (int n = 2; fs::exists(target) || fs::exists(WithSuffix(target, "-wal")); ++n)
            target = base + "-" + std::to_string(n);
        std::error_code ec;
        fs::rename(dbPath, target, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        for (const char* side : {"-wal", "-shm"}) {
            const fs::path from = WithSuffix(dbPath, side);
            if (fs::exists(from)) fs::rename(from, WithSuffix(target, side), ec);
        }
        return target;
    }

    // Returns an error message when the lock is held by another process (or another store in this one).
    std::optional<std::string> TakeLock(OpenError& code) {
        const fs::path lockPath = dir / kLockName;
        lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) {
            code = OpenError::Unusable;
            return "cannot create the lock file " + lockPath.string() + ": " + std::strerror(errno);
        }
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            std::string holder;
            char buf[32] = {};
            if (::pread(lockFd, buf, sizeof buf - 1, 0) > 0)
                holder = std::string(buf).substr(0, std::strcspn(buf, "\n"));
            ::close(lockFd);
            lockFd = -1;
            if (err == EWOULDBLOCK) {
                code = OpenError::AlreadyRunning;
                return "another copy of Grayport is already running with data directory " + dir.string() +
                       (holder.empty() ? std::string() : " (pid " + holder + ")");
            }
            code = OpenError::Unusable;
            return "cannot lock " + lockPath.string() + ": " + std::strerror(err);
        }
        // The pid only makes the refusal message more helpful; the lock itself is what counts.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(lockFd, 0) == 0) {
            const ssize_t written = ::pwrite(lockFd, pid.data(), pid.size(), 0);
            (void)written;
        }
        return std::nullopt;
    }

    // Runs inside every commit, on the thread committing.
    static int OnWalCommit(void* self, sqlite3*, const char*, int frames) {
        static_cast<Impl*>(self)->walFrames = frames;
        return SQLITE_OK;
    }

    bool BindAndStep(Statement& st, const std::string& key, const PrefValue* v) {
        sqlite3_stmt* s = st.get();
        ResetOnExit reset{st};
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string text;  // outlives the step
        if (v) {
            sqlite3_bind_int(s, 2, static_cast<int>(PrefKindOf(*v)));
            switch (PrefKindOf(*v)) {
                case PrefKind::Int:
                    sqlite3_bind_int(s, 3, std::get<int>(*v));
                    break;
                case PrefKind::Float:
                    sqlite3_bind_double(s, 3, std::get<float>(*v));
                    break;
                case PrefKind::Bool:
                    sqlite3_bind_int(s, 3, std::get<bool>(*v) ? 1 : 0);
                    break;
                case PrefKind::String: {
                    const auto& str = std::get<std::string>(*v);
                    sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
                    break;
                }
                case PrefKind::IntArray:
                    text = EncodeIntArray(std::get<std::vector<int>>(*v));
                    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
                    break;
            }
        }
        return st.Step() == SQLITE_DONE;
    }

    // One transaction for all of `changes`; on failure nothing of them is in the file and `error`
    // says why.
    bool Commit(const Changes& changes, std::string& error) {
        auto failed = [&](int rc) {
            error = ErrorText(rc);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        };
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        if (changes.deleteAll) {
            ResetOnExit reset{removeAll};
            rc = removeAll.Step();
            if (rc != SQLITE_DONE) return failed(rc);
        }
        for (const auto& [key, change] : changes.rows) {
            if (!BindAndStep(change ? upsert : remove, key, change ? &*change : nullptr))
                return failed(sqlite3_errcode(db));
        }
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        return true;
    }

    void RunCheckpoint() {
        int logFrames = 0, done = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
        // The next commit starts the WAL over; until then nothing asks for another pass.
        walFrames = 0;
        if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) {
            ckptFailing = false;
        } else if (!ckptFailing.exchange(true)) {
            Debug::LogError("settings store ", where(), ": checkpoint failed: ", ErrorText(rc),
                            "; the changes stay in the WAL file");
        }
        if (rc == SQLITE_OK && logFrames > 0 && done == logFrames) StartWal();
    }

    // The commit that starts the WAL over (the first after a checkpoint that copied all of it) writes
    // the WAL's header and syncs it, so that a power cut cannot mix old frames with new ones; on a disk
    // whose syncs stall, that commit stalls too, and so does a Save() waiting for it: the save point
    // after every quiet spell. So right after such a checkpoint the writer starts the WAL itself, while
    // nobody waits: it writes the store version the file already has, and the game's commits after it
    // only append. (Not at opening: a store opened and closed without a change leaves its file as it
    // was; the session's first commit still starts its WAL.) Best effort: when it fails (a full disk),
    // the next commit starts the WAL and reports what goes wrong.
    void StartWal() {
        const std::string sql = "PRAGMA user_version=" + std::to_string(fileVersion);
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && walFrames <= 1)
            walFrames = 0;  // that frame alone needs no checkpoint of its own
    }

    // Queues changes that the in-memory copy already holds. Called with `mutex` held, so the queue
    // keeps the order in which the copy changed.
    template <class Add>
    void Enqueue(const Add& add) {
        if (memory()) return;
        bool wake = false;
        {
            std::lock_guard lk(queueMutex);
            wake = sleeping && pending.empty();
            add(pending);
            ++queued;
        }
        if (wake) writerCv.notify_one();
    }

    void WriterLoop() {
        std::unique_lock lk(queueMutex);
        for (;;) {
            if (!pending.empty()) {
                // After a failure, wait for the retry time unless someone waits in Save() or we close.
                if (failing && !stop && saveWaiters == 0)
                    writerCv.wait_until(lk, retryAt, [this] { return stop || saveWaiters > 0; });
                Changes taken = std::exchange(pending, Changes{});
                const uint64_t upTo = queued;
                ++started;
                lk.unlock();
                std::string error;
                const bool ok = Commit(taken, error);
                if (ok) taken = Changes{};  // freed here, not under the lock a Set may be waiting for
                lk.lock();
                ++attempts;
                committed = upTo;
                const bool report = !ok && !failing;
                failing = !ok;
                if (!ok) {
                    pending.Under(std::move(taken));
                    retryAt = Clock::now() + kRetryInterval;
                }
                lastCommit = Clock::now();
                doneCv.notify_all();
                if (report) {
                    lk.unlock();
                    Debug::LogError("settings store ", where(), ": cannot save (", error,
                                    "); progress is kept for this run only");
                    lk.lock();
                }
                if (!ok && stop) break;
                continue;
            }
            if (stop) break;
            const bool due = checkpointWanted || walFrames >= kCheckpointPages;
            if (!due && walFrames > 0 && Clock::now() < lastCommit + kCheckpointIdle) {
                // Light sleep after a commit: a Set does not wake us (a wake-up is a system call on
                // the game thread); we look at the queue again every kPollInterval.
                writerCv.wait_until(
                    lk, std::min(Clock::now() + kPollInterval, lastCommit + kCheckpointIdle),
                    [this] { return stop || checkpointWanted || (saveWaiters > 0 && !pending.empty()); });
                continue;
            }
            if (!due && walFrames == 0) {
                // Nothing to do until the next change, which wakes us.
                sleeping = true;
                writerCv.wait(lk, [this] { return stop || !pending.empty() || checkpointWanted; });
                sleeping = false;
                continue;
            }
            // Quiet for kCheckpointIdle with frames in the WAL, a full WAL, or asked.
            checkpointWanted = false;
            lk.unlock();
            RunCheckpoint();
            lk.lock();
            ++checkpoints;
            doneCv.notify_all();
        }
        writerGone = true;
        doneCv.notify_all();
    }

    bool Save() {
        if (memory()) return true;
        std::unique_lock lk(queueMutex);
        // After a failure, only an attempt that begins after this call counts: one already under way
        // may have begun before the disk came back.
        const uint64_t target = queued, begunBefore = started;
        if (committed >= target && !failing) return true;
        ++saveWaiters;
        writerCv.notify_one();
        doneCv.wait(
            lk, [&] { return writerGone || (committed >= target && (!failing || attempts > begunBefore)); });
        --saveWaiters;
        return !failing && committed >= target;
    }

    bool Checkpoint() {
        if (memory()) return true;
        const bool saved = Save();
        std::unique_lock lk(queueMutex);
        const uint64_t before = checkpoints;
        checkpointWanted = true;
        writerCv.notify_one();
        doneCv.wait(lk, [&] { return writerGone || checkpoints > before; });
        return saved && !ckptFailing;
    }
};

namespace {
// What a store file that cannot be used now still holds, read from a copy in the system's temporary
// directory (the data directory may be read-only or full); empty when it cannot be read at all.
std::vector<std::pair<std::string, PrefValue>> ReadCopyOf(const fs::path& db) {
    std::error_code ec;
    if (!fs::exists(db, ec)) return {};
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    const fs::path scratch = tmp / ("grayport-prefs-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(Clock::now().time_since_epoch().count()) + ".sqlite");
    return SalvageSettings(db, scratch);
}
}  // namespace

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// An in-memory store for the session, holding what the file could still give, and the message's end.
void SettingsStore::OfferReadOnlyCopy(OpenResult& result, const fs::path& db) {
    result.readOnlyCopy = OpenInMemory();
    size_t n = 0;
    for (auto& [key, value] : ReadCopyOf(db)) {
        result.readOnlyCopy->impl_->cache.insert_or_assign(std::move(key), std::move(value));
        ++n;
    }
    result.message += n == 0 ? "; no entry could be read from it"
                             : "; the " + std::to_string(n) + " entries read from it are used";
}
SettingsStore::~SettingsStore() = default;

SettingsStore::OpenResult SettingsStore::Open(const fs::path& dataDir) {
    OpenResult result;
    auto impl = std::make_unique<Impl>();
    std::error_code ec;
    impl->dir = dataDir.empty() ? fs::path(".") : dataDir;
    fs::create_directories(impl->dir, ec);
    if (ec || !fs::is_directory(impl->dir)) {
        result.error = OpenError::Unusable;
        result.message = "cannot use data directory " + impl->dir.string() + ": " +
                         (ec ? ec.message() : std::string("not a directory"));
        return result;
    }
    impl->dbPath = impl->dir / kDbName;

    // The lock comes first: a second copy must never touch (or move aside) the first one's files.
    if (auto refused = impl->TakeLock(result.error)) {
        result.message = *refused;
        // No lock on a read-only disk, where nothing writes the file: its progress still shows.
        if (result.error == OpenError::Unusable) {
            result.message = "cannot open settings store " + impl->dbPath.string() + " now: " + *refused;
            OfferReadOnlyCopy(result, impl->dbPath);
        }
        return result;
    }

    std::string reason, firstBadKey;
    int badRows = 0;
    Failure f = impl->OpenDatabase(reason, badRows, firstBadKey);
    if (f == Failure::Damaged && !fs::exists(impl->dbPath)) f = Failure::Unusable;  // nothing there to move
    if (f == Failure::Damaged) {
        std::string moveError;
        const fs::path movedTo = impl->MoveAside(moveError);
        if (movedTo.empty()) {
            result.error = OpenError::Unusable;
            result.message = "settings store " + impl->dbPath.string() + " is damaged (" + reason +
                             ") and cannot be moved aside: " + moveError;
            OfferReadOnlyCopy(result, impl->dbPath);
            return result;
        }
        badRows = 0;
        std::string freshReason;
        f = impl->OpenDatabase(freshReason, badRows, firstBadKey);
        if (f != Failure::None) {
            result.error = OpenError::Unusable;
            result.message = "settings store " + impl->dbPath.string() + " was damaged (" + reason +
                             ", moved to " + movedTo.string() +
                             ") and a new one cannot be created: " + freshReason;
            OfferReadOnlyCopy(result, movedTo);
            return result;
        }
        // What the damaged file still holds goes into the fresh one.
        Changes salvaged;
        for (auto& [key, value] : SalvageSettings(movedTo, impl->dir / kSalvageName)) {
            impl->cache.insert_or_assign(key, value);
            salvaged.rows.emplace(std::move(key), std::move(value));
        }
        std::string commitError;
        if (!salvaged.empty() && !impl->Commit(salvaged, commitError)) {
            result.error = OpenError::Unusable;
            result.message = "settings store " + impl->dbPath.string() + " was damaged (" + reason +
                             ", moved to " + movedTo.string() +
                             ") and what it still held cannot be saved: " + commitError;
            OfferReadOnlyCopy(result, movedTo);
            return result;
        }
        if (salvaged.empty())
            Debug::LogError("settings store ", impl->dbPath.string(), " is damaged (", reason,
                            "); moved it to ", movedTo.string(),
                            " and started with defaults (no entry could be read from it)");
        else
            Debug::LogError("settings store ", impl->dbPath.string(), " is damaged (", reason,
                            "); moved it to ", movedTo.string(), " and kept the ", salvaged.rows.size(),
                            " entries that could still be read from it");
    } else if (f == Failure::Unusable) {
        result.error = OpenError::Unusable;
        result.message = "cannot open settings store " + impl->dbPath.string() + " now: " + reason +
                         " (the file is left as it is)";
        OfferReadOnlyCopy(result, impl->dbPath);
        return result;
    }
    if (badRows > 0)
        Debug::LogError("settings store ", impl->dbPath.string(), ": ignored ", badRows,
                        " entries whose value does not fit their kind (first \"", firstBadKey, "\")");

    impl->lastCommit = Clock::now();
    Impl* raw = impl.get();
    impl->writer = std::thread([raw] { raw->WriterLoop(); });
    result.store.reset(new SettingsStore(std::move(impl)));
    return result;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<Impl>()));
}

int SettingsStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    const int* v = it == impl_->cache.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    const float* v = it == impl_->cache.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    const std::string* v = it == impl_->cache.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool SettingsStore::GetBool(const std::string& key, bool def) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    const bool* v = it == impl_->cache.end() ? nullptr : std::get_if<bool>(&it->second);
    return v ? *v : def;
}

std::vector<int> SettingsStore::GetIntArray(const std::string& key, const std::vector<int>& def) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    const auto* v = it == impl_->cache.end() ? nullptr : std::get_if<std::vector<int>>(&it->second);
    return v ? *v : def;
}

void SettingsStore::Set(const std::string& key, const PrefValue& v) {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it != impl_->cache.end()) {
        // The copy matches what is in the file or already queued for it.
        if (SameValue(it->second, v)) return;
        it->second = v;
    } else {
        impl_->cache.emplace(key, v);
        impl_->unreadKeys.erase(key);
    }
    impl_->Enqueue([&](Changes& c) { c.rows.insert_or_assign(key, v); });
}

void SettingsStore::SetMany(const std::vector<std::pair<std::string, PrefValue>>& values) {
    Batch batch(*this);
    for (const auto& [key, value] : values) batch.Set(key, value);
}

void SettingsStore::Apply(std::vector<Change>& changes) {
    if (changes.empty()) return;
    std::lock_guard lk(impl_->mutex);
    std::vector<Change*> effective;
    for (auto& change : changes) {
        auto& [key, value] = change;
        auto it = impl_->cache.find(key);
        if (value) {
            if (it != impl_->cache.end() && SameValue(it->second, *value)) continue;
            impl_->cache.insert_or_assign(key, *value);
            impl_->unreadKeys.erase(key);
        } else {
            const bool unread = impl_->unreadKeys.erase(key) != 0;
            if (it == impl_->cache.end() && !unread) continue;
            if (it != impl_->cache.end()) impl_->cache.erase(it);
        }
        effective.push_back(&change);
    }
    if (effective.empty()) return;
    impl_->Enqueue([&](Changes& c) {
        for (Change* change : effective)
            c.rows.insert_or_assign(std::move(change->first), std::move(change->second));
    });
    changes.clear();
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {}
SettingsStore::Batch::~Batch() { Commit(); }

SettingsStore::Batch& SettingsStore::Batch::Set(const std::string& key, PrefValue v) {
    changes_.emplace_back(key, std::move(v));
    return *this;
}

SettingsStore::Batch& SettingsStore::Batch::DeleteKey(const std::string& key) {
    changes_.emplace_back(key, std::nullopt);
    return *this;
}

void SettingsStore::Batch::Commit() {
    store_.Apply(changes_);
    changes_.clear();
}

std::optional<PrefValue> SettingsStore::Find(const std::string& key) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::nullopt;
    return it->second;
}

std::optional<PrefKind> SettingsStore::KindOf(const std::string& key) const {
    std::lock_guard lk(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::nullopt;
    return PrefKindOf(it->second);
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lk(impl_->mutex);
    return impl_->cache.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lk(impl_->mutex);
    // A row no kind could read is in the file only: deleting it is still a change.
    const bool unread = impl_->unreadKeys.erase(key) != 0;
    if (impl_->cache.erase(key) == 0 && !unread) return;
    impl_->Enqueue([&](Changes& c) { c.rows.insert_or_assign(key, std::nullopt); });
}

void SettingsStore::DeleteAll() {
    std::lock_guard lk(impl_->mutex);
    impl_->cache.clear();
    impl_->unreadKeys.clear();
    impl_->Enqueue([](Changes& c) {
        c.rows.clear();
        c.deleteAll = true;
    });
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
    std::vector<Entry> out;
    {
        std::lock_guard lk(impl_->mutex);
        out.reserve(impl_->cache.size());
        for (const auto& [k, v] : impl_->cache) out.push_back({k, v});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

bool SettingsStore::Save() { return impl_->Save(); }
bool SettingsStore::Checkpoint() { return impl_->Checkpoint(); }

bool SettingsStore::inMemory() const { return impl_->memory(); }
const fs::path& SettingsStore::databasePath() const { return impl_->dbPath; }

namespace {
std::unique_ptr<SettingsStore>& GlobalSlot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore::Status SettingsStore::OpenGlobal(const fs::path& dataDir) {
    CloseGlobal();  // a store already open on this directory would hold the lock
    OpenResult r = Open(dataDir);
    GlobalSlot() = r.store ? std::move(r.store) : std::move(r.readOnlyCopy);
    return Status{r.error, r.message};
}

SettingsStore::Status SettingsStore::OpenGlobalInMemory() {
    CloseGlobal();
    GlobalSlot() = OpenInMemory();
    return {};
}

void SettingsStore::CloseGlobal() { GlobalSlot().reset(); }

SettingsStore& SettingsStore::Global() {
    if (auto& s = GlobalSlot()) return *s;
    static std::unique_ptr<SettingsStore> fallback = OpenInMemory();
    return *fallback;
}

fs::path SettingsStore::DefaultDataDir() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = fs::path(home ? home : ".") / ".local" / "share";
    }
    fs::path dir = base / "grayport";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Debug::LogError("cannot create data directory ", dir.string(), ": ", ec.message());
    return dir;
}
