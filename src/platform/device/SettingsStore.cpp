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
#include <utility>

#include "platform/core/Log.h"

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
constexpr const char* kCreateSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version=1;";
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

std::optional<std::vector<int>> DecodeIntArray(std::string_view s) {
    std::vector<int> out;
    if (s.empty()) return out;
    const char* p = s.data();
    const char* end = p + s.size();
    while (true) {
        int v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return std::nullopt;
        out.push_back(v);
        p = r.ptr;
        if (p == end) return out;
        if (*p != ',') return std::nullopt;
        ++p;
    }
}

// Floats compare by bits so that -0 over 0 (or a NaN) is still written.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

std::optional<PrefValue> DecodeRow(int kind, sqlite3_stmt* st, int col) {
    const int type = sqlite3_column_type(st, col);
    switch (static_cast<PrefKind>(kind)) {
        case PrefKind::Int:
        case PrefKind::Bool: {
            if (type != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(st, col);
            if (kind == static_cast<int>(PrefKind::Bool)) {
                if (v != 0 && v != 1) return std::nullopt;
                return PrefValue(v == 1);
            }
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return PrefValue(static_cast<int>(v));
        }
        case PrefKind::Float:
            // SQLite stores a NaN as NULL.
            if (type == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
            return PrefValue(static_cast<float>(sqlite3_column_double(st, col)));
        case PrefKind::String: {
            if (type != SQLITE_TEXT) return std::nullopt;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            return PrefValue(std::string(text ? text : "", sqlite3_column_bytes(st, col)));
        }
        case PrefKind::IntArray: {
            if (type != SQLITE_TEXT) return std::nullopt;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            auto arr = DecodeIntArray(std::string_view(text ? text : "", sqlite3_column_bytes(st, col)));
            if (!arr) return std::nullopt;
            return PrefValue(std::move(*arr));
        }
    }
    return std::nullopt;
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

// What went wrong while opening a database file.
enum class Failure { None, Damaged, Unusable };

Failure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
            return Failure::Damaged;
        default:
            return Failure::Unusable;
    }
}

}  // namespace

struct SettingsStore::Impl {
    fs::path dir;
    fs::path dbPath;  // empty in memory
    int lockFd = -1;

    sqlite3* db = nullptr;
    Statement upsert, remove, removeAll;

    mutable std::mutex mutex;  // guards the cache and the main connection
    std::unordered_map<std::string, PrefValue> cache;
    bool writeFailing = false;    // reported; silent until a write succeeds again
    bool anyWriteFailed = false;  // the cache may differ from the file: never skip a write

    // Checkpoints: a second connection used only under ckptMutex, by the worker or Checkpoint().
    sqlite3* ckptDb = nullptr;
    std::mutex ckptMutex;
    bool ckptFailing = false;
    std::thread worker;
    std::mutex wakeMutex;
    std::condition_variable wakeCv;
    bool stop = false;                 // under wakeMutex
    bool requested = false;            // under wakeMutex
    std::atomic<bool> walFull{false};  // the WAL passed kCheckpointPages
    std::atomic<bool> dirty{false};    // written since the last checkpoint

    ~Impl() { Close(); }

    void Close() {
        if (worker.joinable()) {
            {
                std::lock_guard lk(wakeMutex);
                stop = true;
            }
            wakeCv.notify_all();
            worker.join();
        }
        if (ckptDb) sqlite3_close_v2(ckptDb);
        ckptDb = nullptr;
        upsert.Finalize();
        remove.Finalize();
        removeAll.Finalize();
        // The last connection to close checkpoints the WAL into the file and removes it.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        if (lockFd >= 0) ::close(lockFd);  // releases the flock
        lockFd = -1;
    }

    std::string where() const { return dbPath.empty() ? std::string("(in memory)") : dbPath.string(); }

    // Opens dbPath (or ":memory:") and checks it. On failure `reason` says why and db is closed.
    Failure OpenDatabase(std::string& reason, int& badRows, std::string& firstBadKey) {
        const bool memory = dbPath.empty();
        const std::string name = memory ? std::string(":memory:") : dbPath.string();
        int rc = sqlite3_open_v2(name.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        auto fail = [&](int code, std::string why) {
            reason = std::move(why);
            cache.clear();
            upsert.Finalize();
            remove.Finalize();
            removeAll.Finalize();
            sqlite3_close_v2(db);
            db = nullptr;
            return Classify(code);
        };
        if (rc != SQLITE_OK) return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 100);
        // Until the file has passed its checks, closing must not checkpoint a WAL into it (nor delete
        // the WAL): a damaged store is moved aside as it was found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // quick_check is the first read: a file that is not a database fails here.
        {
            Statement check;
            rc = check.Prepare(db, "PRAGMA quick_check", false);
            if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
            rc = check.Step();
            if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db));
            const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            std::string result = first ? first : "";
            if (result != "ok") return fail(SQLITE_CORRUPT, "quick_check: " + OneLine(result));
        }

        // Schema: our table with its three columns, or an empty file to create it in.
        {
            Statement info;
            rc = info.Prepare(db, "PRAGMA table_info(prefs)", false);
            if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
            std::vector<std::string> cols;
            int keyPk = 0;
            while ((rc = info.Step()) == SQLITE_ROW) {
                const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
                cols.emplace_back(n ? n : "");
                if (cols.back() == "key") keyPk = sqlite3_column_int(info.get(), 5);
            }
            if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));
            if (cols.empty()) {
                Statement tables;
                rc = tables.Prepare(db, "SELECT count(*) FROM sqlite_master", false);
                if (rc == SQLITE_OK) rc = tables.Step();
                if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db));
                if (sqlite3_column_int(tables.get(), 0) != 0)
                    return fail(SQLITE_CORRUPT, "another schema: no prefs table");
                char* err = nullptr;
                rc = sqlite3_exec(db, kCreateSql, nullptr, nullptr, &err);
                if (rc != SQLITE_OK) {
                    std::string why = err ? err : sqlite3_errstr(rc);
                    sqlite3_free(err);
                    return fail(rc, why);
                }
            } else if (cols != std::vector<std::string>{"key", "kind", "value"} || keyPk != 1) {
                return fail(SQLITE_CORRUPT, "another schema: prefs table has other columns");
            }
        }

        if (!memory) {
            Statement mode;
            rc = mode.Prepare(db, "PRAGMA journal_mode=WAL", false);
            if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
            rc = mode.Step();
            const auto* m = rc == SQLITE_ROW
                                ? reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0))
                                : nullptr;
            if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db));
            // Some file systems cannot share the WAL index; the store still works, only slower.
            if (!m || std::strcmp(m, "wal") != 0)
                Debug::LogError("settings store ", where(), ": WAL journal mode is not available here (",
                                m ? m : "?", " mode used instead); writes will be slower");
            mode.Finalize();
            rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
                              nullptr);
            if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
        }

        const std::pair<Statement*, const char*> kept[] = {
            {&upsert, kUpsertSql}, {&remove, kDeleteSql}, {&removeAll, kDeleteAllSql}};
        for (auto [stmt, sql] : kept) {
            rc = stmt->Prepare(db, sql, true);
            if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
        }

        Statement all;
        rc = all.Prepare(db, "SELECT key, kind, value FROM prefs", false);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
        while ((rc = all.Step()) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
            std::string key(k ? k : "", sqlite3_column_bytes(all.get(), 0));
            auto value = DecodeRow(sqlite3_column_int(all.get(), 1), all.get(), 2);
            if (!value) {
                if (badRows++ == 0) firstBadKey = key;
                continue;
            }
            cache.insert_or_assign(std::move(key), std::move(*value));
        }
        if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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

    // Runs inside every commit on the main connection: keep it to a flag and, rarely, a notify.
    static int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
        auto* impl = static_cast<Impl*>(self);
        impl->dirty.store(true, std::memory_order_relaxed);
        if (pages >= kCheckpointPages && !impl->walFull.exchange(true)) {
            std::lock_guard lk(impl->wakeMutex);
            impl->wakeCv.notify_one();
        }
        return SQLITE_OK;
    }

    void Request() {
        {
            std::lock_guard lk(wakeMutex);
            requested = true;
        }
        wakeCv.notify_one();
    }

    bool StartCheckpointer(std::string& error) {
        int rc =
            sqlite3_open_v2(dbPath.c_str(), &ckptDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            error = ckptDb ? sqlite3_errmsg(ckptDb) : sqlite3_errstr(rc);
            sqlite3_close_v2(ckptDb);
            ckptDb = nullptr;
            return false;
        }
        sqlite3_exec(ckptDb, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
                     nullptr);
        sqlite3_wal_hook(db, &Impl::OnWalCommit, this);
        worker = std::thread([this] { WorkerLoop(); });
        return true;
    }

    void WorkerLoop() {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now() - kCheckpointSpacing;
        std::unique_lock lk(wakeMutex);
        while (!stop) {
            wakeCv.wait_for(lk, kCheckpointInterval, [this] { return stop || requested || walFull.load(); });
            if (stop) break;
            // A full WAL under a stream of writes would wake us on every commit: keep a spacing.
            if (!requested && walFull.load())
                wakeCv.wait_until(lk, last + kCheckpointSpacing, [this] { return stop || requested; });
            if (stop) break;
            const bool due = requested || walFull.load() || dirty.load(std::memory_order_relaxed);
            requested = false;
            if (!due) continue;
            lk.unlock();
            RunCheckpoint();
            last = Clock::now();
            lk.lock();
        }
    }

    void RunCheckpoint() {
        std::lock_guard lk(ckptMutex);
        if (!ckptDb) return;
        // Cleared first: writes during the checkpoint mark them again.
        dirty.store(false, std::memory_order_relaxed);
        walFull.store(false);
        // Never waits for the writer: a write landing during the pass only means the WAL cannot start
        // over yet, and the next pass (or the first quiet moment) catches up.
        int logFrames = 0, done = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(ckptDb, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
        if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) {
            ckptFailing = false;
        } else if (!ckptFailing) {
            ckptFailing = true;
            Debug::LogError("settings store ", where(), ": checkpoint failed: ", sqlite3_errmsg(ckptDb),
                            "; writes stay in the WAL file");
        }
    }

    void ReportWrite(bool ok, const std::string& key) {
        if (ok) {
            writeFailing = false;
            return;
        }
        anyWriteFailed = true;
        if (writeFailing) return;
        writeFailing = true;
        Debug::LogError("settings store ", where(), ": cannot write \"", key, "\": ", sqlite3_errmsg(db),
                        "; the value is kept for this session only");
    }

    bool WriteRow(const std::string& key, const PrefValue& v) {
        sqlite3_stmt* st = upsert.get();
        ResetOnExit reset{upsert};
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, static_cast<int>(PrefKindOf(v)));
        std::string text;  // outlives the step
        switch (PrefKindOf(v)) {
            case PrefKind::Int:
                sqlite3_bind_int(st, 3, std::get<int>(v));
                break;
            case PrefKind::Float:
                sqlite3_bind_double(st, 3, std::get<float>(v));
                break;
            case PrefKind::Bool:
                sqlite3_bind_int(st, 3, std::get<bool>(v) ? 1 : 0);
                break;
            case PrefKind::String: {
                const auto& s = std::get<std::string>(v);
                sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                break;
            }
            case PrefKind::IntArray:
                text = EncodeIntArray(std::get<std::vector<int>>(v));
                sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
                break;
        }
        return upsert.Step() == SQLITE_DONE;
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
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
        return result;
    }

    std::string reason, firstBadKey;
    int badRows = 0;
    Failure f = impl->OpenDatabase(reason, badRows, firstBadKey);
    if (f == Failure::Damaged && !fs::exists(impl->dbPath)) f = Failure::Unusable;  // nothing there to move
    if (f == Failure::Damaged) {
        impl->cache.clear();
        std::string moveError;
        const fs::path movedTo = impl->MoveAside(moveError);
        if (movedTo.empty()) {
            result.error = OpenError::Unusable;
            result.message = "settings store " + impl->dbPath.string() + " is damaged (" + reason +
                             ") and cannot be moved aside: " + moveError;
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
            return result;
        }
        Debug::LogError("settings store ", impl->dbPath.string(), " is damaged (", reason, "); moved it to ",
                        movedTo.string(), " and started with defaults");
    } else if (f == Failure::Unusable) {
        result.error = OpenError::Unusable;
        result.message = "cannot open settings store " + impl->dbPath.string() + ": " + reason;
        return result;
    }
    if (badRows > 0)
        Debug::LogError("settings store ", impl->dbPath.string(), ": ignored ", badRows,
                        " entries whose value does not fit their kind (first \"", firstBadKey, "\")");

    std::string ckptError;
    if (!impl->StartCheckpointer(ckptError)) {
        result.error = OpenError::Unusable;
        result.message = "cannot open a second connection to " + impl->dbPath.string() + ": " + ckptError;
        return result;
    }
    result.store.reset(new SettingsStore(std::move(impl)));
    return result;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    std::string reason, firstBadKey;
    int badRows = 0;
    if (impl->OpenDatabase(reason, badRows, firstBadKey) != Failure::None)
        throw std::runtime_error("cannot open an in-memory SQLite database: " + reason);
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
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
    if (it != impl_->cache.end() && !impl_->anyWriteFailed && SameValue(it->second, v)) return;
    impl_->ReportWrite(impl_->WriteRow(key, v), key);
    if (it != impl_->cache.end())
        it->second = v;
    else
        impl_->cache.emplace(key, v);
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
    if (impl_->cache.erase(key) == 0 && !impl_->anyWriteFailed) return;
    Statement& st = impl_->remove;
    ResetOnExit reset{st};
    sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    impl_->ReportWrite(st.Step() == SQLITE_DONE, key);
}

void SettingsStore::DeleteAll() {
    std::lock_guard lk(impl_->mutex);
    impl_->cache.clear();
    Statement& st = impl_->removeAll;
    ResetOnExit reset{st};
    const bool ok = st.Step() == SQLITE_DONE;
    impl_->ReportWrite(ok, "(all keys)");
    // Every row is gone, including ones the cache never held: the two agree again.
    if (ok) impl_->anyWriteFailed = false;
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

void SettingsStore::Checkpoint() { impl_->RunCheckpoint(); }

void SettingsStore::RequestCheckpoint() {
    if (impl_->worker.joinable()) impl_->Request();
}

bool SettingsStore::inMemory() const { return impl_->dbPath.empty(); }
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
    GlobalSlot() = std::move(r.store);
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
