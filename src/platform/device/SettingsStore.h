#pragma once
// The settings store: the game's durable key-value progress, in SQLite.
//
// Contract
// - One table prefs(key TEXT PRIMARY KEY, kind INTEGER, value) in <dataDir>/prefs.sqlite. `kind` is a
//   PrefKind number; int and bool are INTEGER, float is REAL, string is TEXT, an int array is TEXT of
//   decimal numbers joined by commas in the order given ("3,0,2,2"; "" for an empty array).
// - The caller never waits on the disk. Reads come from an in-memory copy loaded at open. A Set or
//   Delete updates that copy and queues the change (a Set with the value already held queues
//   nothing); a writer thread commits everything queued so far in one transaction. After a commit
//   the writer looks at the queue every few milliseconds; a change after a quiet spell wakes it.
//   Once open, no call but Save(), Checkpoint() and closing waits for the disk: a Set* costs a few
//   microseconds (bench/settings_store_bench.cpp holds it under 0.1 ms, also on a disk whose every
//   fsync stalls for 10 ms).
// - Durability: a change survives a killed process once Save() has returned, or once it is 50 ms old
//   (kDurableWithin), whichever comes first. Save() returns when everything queued before it is
//   committed to the WAL (or the commit failed); the game runs it on a scene load, the HUD's pause,
//   focus loss and quit, and a purchase runs it after its Batch. Synchronous is NORMAL: a power cut
//   may lose the last commits, a crash loses none older than 50 ms.
// - Grouped writes: the changes of one Batch are queued together and so always land in the same
//   transaction: after a crash either all of them are in the file or none is.
// - A value read as another kind returns the caller's default (an int is never read as a bool).
// - Automatic checkpoints are off: a checkpoint's fsyncs would stall the commits behind it. The
//   writer checkpoints (PASSIVE) once the store has been quiet for kCheckpointIdle, or between two
//   commits once the WAL holds kCheckpointPages frames. After a checkpoint that copied the whole WAL
//   the writer starts the WAL over itself (it writes the file's own store version again), so the
//   header sync that starts a WAL is not paid by the next Save(). Closing the store commits what is
//   queued, checkpoints and removes the WAL.
// - Failing writes (disk full, I/O error, a file made read-only): the in-memory copy keeps the values, so
//   the run goes on with them; the failed changes stay queued and are tried again every kRetryInterval
//   and on every Save(). One error line per failing spell says the progress is kept for this run only;
//   Save() returns false while they fail.
// - Damage: only a file proven damaged is moved aside: SQLite reports it corrupt or not a database,
//   PRAGMA quick_check fails, or it holds another schema. It is renamed to
//   prefs.sqlite.broken-<YYYYmmdd-HHMMSS> (its -wal/-shm files follow with the same suffix), a fresh
//   store is created, every entry that can still be read from the damaged file (a scan of its table,
//   then of its pages one by one, so one bad page loses only the entries on it) is copied in, and
//   exactly one error line says where the old file went and how many entries were kept. Rows whose
//   value does not fit their kind are ignored (one error line) and left in the file.
// - A file that cannot be opened now is not damage: too few file descriptors, no permission to read
//   it, a read-only or full disk. Nothing is moved or changed; Open fails with OpenError::Unusable and
//   a message naming the file and the reason; the game then runs this session on an in-memory store
//   that holds whatever could still be read from the file (read from a copy in the temporary
//   directory), so the player's progress shows even where it cannot be saved.
// - Versions: the file's PRAGMA user_version is the store version that wrote it (kFileVersion; files
//   without one read as version 0, the same rows). A file of a newer version is not ours to change
//   and is not damage either: it is treated as a file that cannot be opened now (left exactly as it
//   is, its entries read for the session). A future version that changes the rows raises
//   kFileVersion and reads every older version.
// - One running copy per data directory: Open holds an exclusive flock on <dataDir>/prefs.lock for the
//   store's lifetime (the kernel drops it when the process dies). A held lock fails Open with
//   OpenError::AlreadyRunning; the executable prints the message and exits.
// - Threads: every method may be called from any thread; the global store is opened and closed from
//   the main thread. Reads and Set* take a short lock on the in-memory copy and the queue, never one
//   held across disk work. The writer thread logs only errors.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class PrefKind : int { Int = 1, Float = 2, String = 3, Bool = 4, IntArray = 5 };

// Alternative index + 1 == PrefKind.
using PrefValue = std::variant<int, float, std::string, bool, std::vector<int>>;

PrefKind PrefKindOf(const PrefValue& v);
const char* KindName(PrefKind k);  // "int", "float", "string", "bool", "intarray"

class SettingsStore {
public:
    enum class OpenError { None, AlreadyRunning, Unusable };

    struct OpenResult {
        std::unique_ptr<SettingsStore> store;  // null on failure
        OpenError error = OpenError::None;
        std::string message;  // why it failed, ready to print
        // On OpenError::Unusable: an in-memory store with every entry that could still be read from
        // the file (none when it could not be read at all).
        std::unique_ptr<SettingsStore> readOnlyCopy;
        bool ok() const { return store != nullptr; }
    };

    // Status of the global store; on failure the facades keep working on an in-memory store.
    struct Status {
        OpenError error = OpenError::None;
        std::string message;
        bool ok() const { return error == OpenError::None; }
    };

    struct Entry {
        std::string key;
        PrefValue value;
        PrefKind kind() const { return PrefKindOf(value); }
    };

    static constexpr int kFileVersion = 1;  // PRAGMA user_version of the files this version writes
    static constexpr std::chrono::milliseconds kDurableWithin{50};
    static constexpr std::chrono::milliseconds kCheckpointIdle{250};  // quiet time before a checkpoint
    static constexpr int kCheckpointPages = 256;  // WAL frames (4 KiB pages) that checkpoint between commits
    static constexpr std::chrono::milliseconds kRetryInterval{1000};  // after a failed commit

    // Several changes that land in one transaction, for changes that belong together (a purchase: the
    // coins and the owned item). Nothing is visible to reads or queued until Commit() or the end of the
    // scope; a later change to the same key in the batch replaces the earlier one.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();  // commits what was not committed
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        Batch& SetInt(const std::string& key, int v) { return Set(key, PrefValue(v)); }
        Batch& SetFloat(const std::string& key, float v) { return Set(key, PrefValue(v)); }
        Batch& SetString(const std::string& key, const std::string& v) { return Set(key, PrefValue(v)); }
        Batch& SetBool(const std::string& key, bool v) { return Set(key, PrefValue(v)); }
        Batch& SetIntArray(const std::string& key, const std::vector<int>& v) {
            return Set(key, PrefValue(v));
        }
        Batch& Set(const std::string& key, PrefValue v);
        Batch& DeleteKey(const std::string& key);
        // Applies the changes to the in-memory copy and queues them together; the batch is empty again.
        void Commit();

    private:
        SettingsStore& store_;
        std::vector<std::pair<std::string, std::optional<PrefValue>>> changes_;  // nullopt: delete
    };

    // Creates the directory if needed.
    static OpenResult Open(const std::filesystem::path& dataDir);
    // No file, no lock, no writer: the in-memory copy alone.
    static std::unique_ptr<SettingsStore> OpenInMemory();
    ~SettingsStore();  // commits what is queued (waits for the disk)
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool GetBool(const std::string& key, bool def = false) const;
    std::vector<int> GetIntArray(const std::string& key, const std::vector<int>& def = {}) const;

    void SetInt(const std::string& key, int v) { Set(key, PrefValue(v)); }
    void SetFloat(const std::string& key, float v) { Set(key, PrefValue(v)); }
    void SetString(const std::string& key, const std::string& v) { Set(key, PrefValue(v)); }
    void SetBool(const std::string& key, bool v) { Set(key, PrefValue(v)); }
    void SetIntArray(const std::string& key, const std::vector<int>& v) { Set(key, PrefValue(v)); }
    void Set(const std::string& key, const PrefValue& v);
    // The grouped write in one call: the same as a Batch holding these changes.
    void SetMany(const std::vector<std::pair<std::string, PrefValue>>& values);

    std::optional<PrefValue> Find(const std::string& key) const;
    std::optional<PrefKind> KindOf(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::vector<Entry> Entries() const;  // sorted by key

    // Waits until everything queued before the call is committed; false when the commit failed (the
    // changes stay queued and in memory). True at once in memory.
    bool Save();
    // Save(), then a checkpoint of the WAL into the main file; waits for both. No-op in memory.
    bool Checkpoint();

    bool inMemory() const;
    const std::filesystem::path& databasePath() const;  // empty in memory

    // The store behind PlayerPrefs/ArrayPrefs. Opening replaces (and closes) the current one; when the
    // file cannot be used now, the read-only copy of its entries takes its place.
    static Status OpenGlobal(const std::filesystem::path& dataDir);
    static Status OpenGlobalInMemory();
    static void CloseGlobal();
    // The open global store, or a process-wide in-memory fallback when none is open.
    static SettingsStore& Global();

    // $XDG_DATA_HOME/grayport, else ~/.local/share/grayport; created if missing.
    static std::filesystem::path DefaultDataDir();

private:
    struct Impl;
    using Change = std::pair<std::string, std::optional<PrefValue>>;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    static void OfferReadOnlyCopy(OpenResult& result, const std::filesystem::path& db);
    void Apply(std::vector<Change>& changes);
    std::unique_ptr<Impl> impl_;
};

// Game code uses the facades; including this header brings them in too.
#include "platform/device/ArrayPrefs.h"
#include "platform/device/PlayerPrefs.h"
