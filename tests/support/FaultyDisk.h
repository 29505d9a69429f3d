#pragma once
// A disk that misbehaves on request, for the settings store's tests and benchmark: a SQLite VFS that
// wraps the system's default one and, while this object lives, is the default for every connection
// opened. It can stall every fsync (a slow or busy disk), fail writes (a full disk), or refuse to open
// database files (too few file descriptors). Close every connection opened through it (the stores)
// before it goes out of scope. One at a time.
#include <atomic>
#include <chrono>

struct sqlite3_vfs;

class FaultyDisk {
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Every xSync sleeps this long before it syncs.
    void StallSyncs(std::chrono::microseconds each) { syncStall_ = each.count(); }
    // Every xWrite fails with SQLITE_FULL ("database or disk is full") while set.
    void FailWrites(bool on) { failWrites_ = on; }
    // Opening a main database file fails with SQLITE_CANTOPEN (the system's EMFILE) while set.
    void FailOpens(bool on) { failOpens_ = on; }

    int syncs() const { return syncs_; }
    int writes() const { return writes_; }

    struct File;  // an open file: ours around the real VFS's

private:
    friend struct FaultyDiskMethods;
    static int Open(sqlite3_vfs* vfs, const char* name, struct sqlite3_file* file, int flags, int* outFlags);
    static FaultyDisk& Of(struct sqlite3_file* f);

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
    std::atomic<long long> syncStall_{0};
    std::atomic<bool> failWrites_{false}, failOpens_{false};
    std::atomic<int> syncs_{0}, writes_{0};
};
