/*
 * Puts a wrapper around SQLite's default VFS and makes it the default, so that databases opened
 * without naming a VFS go through it. Open places a small header before the real file and gives
 * SQLite the method table kMethods, whose functions find the real file through that header and
 * pass the call on. Writes and syncs are counted on the way, and the disk's settings can refuse
 * main database opens, refuse writes or delay syncs. One FaultyDisk may exist at a time, and its
 * destructor makes the real VFS the default again.
 */
#include "support/FaultyDisk.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

// The wrapper file: our header, then the real VFS's file in the same allocation.
struct FaultyDisk::File {
    // Has to stay the first member: SQLite only knows the sqlite3_file pointer, and the casts back
    // to File rely on both having the same address.
    sqlite3_file base;
    FaultyDisk* disk;
    // Points just behind this header in memory SQLite allocated, so it is never freed here.
    sqlite3_file* real;
};

namespace {

sqlite3_file* RealOf(sqlite3_file* f) { return reinterpret_cast<FaultyDisk::File*>(f)->real; }
// Uses the parameter f of the method it stands in, so each forwarding function must call its file
// that. The ## drops the comma when there are no further arguments.
#define FORWARD(method, ...) RealOf(f)->pMethods->method(RealOf(f), ##__VA_ARGS__)

}  // namespace

FaultyDisk& FaultyDisk::Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->disk; }

namespace {

int Close(sqlite3_file* f) { return FORWARD(xClose); }
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return FORWARD(xRead, buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return FORWARD(xTruncate, size); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return FORWARD(xFileSize, size); }
int Lock(sqlite3_file* f, int level) { return FORWARD(xLock, level); }
int Unlock(sqlite3_file* f, int level) { return FORWARD(xUnlock, level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return FORWARD(xCheckReservedLock, out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return FORWARD(xFileControl, op, arg); }
int SectorSize(sqlite3_file* f) { return FORWARD(xSectorSize); }
int DeviceCharacteristics(sqlite3_file* f) { return FORWARD(xDeviceCharacteristics); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return FORWARD(xShmMap, region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return FORWARD(xShmLock, offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { FORWARD(xShmBarrier); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return FORWARD(xShmUnmap, deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return FORWARD(xFetch, offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return FORWARD(xUnfetch, offset, p); }

}  // namespace

// The methods that misbehave reach the disk's settings through the file.
struct FaultyDiskMethods {
    static int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
        FaultyDisk& disk = FaultyDisk::Of(f);
        // Counted before the refusal, so writes that fail are included.
        ++disk.writes_;
        if (disk.failWrites_) return SQLITE_FULL;
        return FORWARD(xWrite, buf, amount, offset);
    }
    static int Sync(sqlite3_file* f, int flags) {
        FaultyDisk& disk = FaultyDisk::Of(f);
        ++disk.syncs_;
        // Read once into a local, so the test and the sleep use the same value. The stall comes
        // before the real sync, on the thread that asked for it.
        if (const long long us = disk.syncStall_; us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
        return FORWARD(xSync, flags);
    }
};

namespace {

// The leading 3 is the table's version, which tells SQLite that the shared-memory methods and
// Fetch and Unfetch are there. The entries are positional and must keep the order of
// sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    FaultyDiskMethods::Write,
    Truncate,
    FaultyDiskMethods::Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

FaultyDisk* g_disk = nullptr;

}  // namespace

int FaultyDisk::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->disk = disk;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // Cleared before anything can fail: SQLite doesn't close a file whose methods are null, so a
    // refused open never reaches Close with no real file behind it.
    wrapper->base.pMethods = nullptr;
    // Only main database files are refused; journals and temporary files still open.
    if (disk->failOpens_ && (flags & SQLITE_OPEN_MAIN_DB)) {
        errno = EMFILE;
        return SQLITE_CANTOPEN;
    }
    // Hands over real_ and not vfs, because the copy's pAppData now holds this object instead of
    // the real VFS's own data.
    const int rc = disk->real_->xOpen(disk->real_, name, wrapper->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (wrapper->real->pMethods) wrapper->base.pMethods = &kMethods;
    return rc;
}

FaultyDisk::FaultyDisk() {
    if (g_disk) std::abort();  // one at a time
    g_disk = this;
    sqlite3_initialize();
    real_ = sqlite3_vfs_find(nullptr);
    // A copy keeps the real functions for deleting, path handling, time and the rest; only the
    // fields set below differ.
    vfs_ = new sqlite3_vfs(*real_);
    vfs_->zName = "faulty-disk";
    // SQLite allocates this many bytes per file, so the sum must cover both parts. With a header
    // of 24 bytes and a real file of 120, it is 144.
    vfs_->szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_->pAppData = this;
    vfs_->xOpen = &FaultyDisk::Open;
    vfs_->pNext = nullptr;
    sqlite3_vfs_register(vfs_, 1);
}

FaultyDisk::~FaultyDisk() {
    // Every connection opened through this disk must be closed by now, since it would go on using
    // the VFS that is deleted below.
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(real_, 1);
    delete vfs_;
    g_disk = nullptr;
}
