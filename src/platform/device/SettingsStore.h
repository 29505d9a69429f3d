#pragma once
// The settings store: the game's durable key-value progress, in SQLite.
//
// Contract
// - One table prefs(key TEXT PRIMARY KEY, kind INTEGER, value) in <dataDir>/prefs.sqlite. `kind` is a
//   PrefKind number; int and bool are INTEGER, float is REAL, string is TEXT, an int array is TEXT of
//   decimal numbers joined by commas in the order given ("3,0,2,2"; "" for an empty array).
// - Every Set/Delete is in the database (committed to the WAL) when the call returns, so a process
//   killed right after it keeps the write. Synchronous is NORMAL: a power cut may lose the last
//   writes, a crash loses none. Reads come from an in-memory copy loaded at open and updated by every
//   write; a Set with the value already stored is not written again.
// - A value read as another kind returns the caller's default (an int is never read as a bool).
// - Automatic checkpoints are off: a checkpoint inside a write would stall it for milliseconds. A
//   worker thread checkpoints (PASSIVE, its own connection, never blocking a writer) when the WAL
//   passes kCheckpointPages or kCheckpointInterval after a write, or when asked; Checkpoint() does
//   one now on the caller's thread (scene loads). The WAL starts over only when a write begins after
//   a complete checkpoint, and a checkpoint needs a few quiet milliseconds (its fsyncs): game writes,
//   a frame or more apart, leave that gap; a stream of writes that never does (a benchmark) grows
//   the WAL by a page per write until its first pause or Checkpoint(). The file keeps its largest
//   size while open; closing the store checkpoints and removes it.
// - Damage: a file that SQLite cannot open, is not a database, fails PRAGMA quick_check or has another
//   schema is renamed to prefs.sqlite.broken-<YYYYmmdd-HHMMSS> (its -wal/-shm files follow with the
//   same suffix), a fresh store is created and exactly one error line says where the old file went.
//   Rows whose value does not fit their kind are ignored (one error line) and left in the file.
//   I/O errors (disk full, read-only directory) are not damage: nothing is moved, Open fails.
// - One running copy per data directory: Open holds an exclusive flock on <dataDir>/prefs.lock for the
//   store's lifetime (the kernel drops it when the process dies). A held lock fails Open with
//   OpenError::AlreadyRunning; the executable prints the message and exits.
// - The methods are thread-safe; the global store is opened and closed from the main thread.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

    static constexpr int kCheckpointPages = 256;  // WAL frames (4 KiB pages) that wake the worker
    static constexpr std::chrono::milliseconds kCheckpointInterval{3000};  // after any write
    static constexpr std::chrono::milliseconds kCheckpointSpacing{250};    // between WAL-size wakes

    // Creates the directory if needed.
    static OpenResult Open(const std::filesystem::path& dataDir);
    // No file, no lock, no worker; the same SQL underneath.
    static std::unique_ptr<SettingsStore> OpenInMemory();
    ~SettingsStore();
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

    std::optional<PrefValue> Find(const std::string& key) const;
    std::optional<PrefKind> KindOf(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::vector<Entry> Entries() const;  // sorted by key

    void Checkpoint();         // PASSIVE checkpoint now, on this thread; no-op in memory
    void RequestCheckpoint();  // wake the worker; returns at once

    bool inMemory() const;
    const std::filesystem::path& databasePath() const;  // empty in memory

    // The store behind PlayerPrefs/ArrayPrefs. Opening replaces (and closes) the current one.
    static Status OpenGlobal(const std::filesystem::path& dataDir);
    static Status OpenGlobalInMemory();
    static void CloseGlobal();
    // The open global store, or a process-wide in-memory fallback when none is open.
    static SettingsStore& Global();

    // $XDG_DATA_HOME/grayport, else ~/.local/share/grayport; created if missing.
    static std::filesystem::path DefaultDataDir();

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Game code uses the facades; including this header brings them in too.
#include "platform/device/ArrayPrefs.h"
#include "platform/device/PlayerPrefs.h"
