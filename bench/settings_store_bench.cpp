// Settings-store latency as the game thread sees it, on a file-backed store (prefs.sqlite in a fresh
// directory under $TMPDIR, /tmp by default; point TMPDIR at the disk the data directory lives on to
// measure that one).
//
// Each call is timed on its own; the counters are p50/p99/max in microseconds and how many calls took
// over 100 us. Target: no Set* over 100 us (max_us < 100), also on a disk whose every fsync stalls for
// 10 ms ("StallingDisk": a test VFS in front of the real one). The writer thread does the commits and
// checkpoints behind the game thread's back; "Paced" leaves 250 us between calls, as game code does,
// "BackToBack" is the worst case for the queue. Save() waits for the disk by design: it is reported,
// not held to the target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/SettingsStore.h"
#include "support/FaultyDisk.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grayport-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("TotalWatchVideoGun" + std::to_string(i));
    return keys;
}

void Report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
    state.counters["over_100us"] =
        static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 100.0));
}

// A store in a fresh directory, on the real disk or on one whose fsyncs stall 10 ms each.
struct Rig {
    explicit Rig(benchmark::State& state, bool stalling) {
        if (stalling) {
            disk.emplace();
            disk->StallSyncs(std::chrono::milliseconds(10));
        }
        auto r = SettingsStore::Open(dir.path);
        if (!r.ok()) state.SkipWithError(r.message.c_str());
        store = std::move(r.store);
    }
    ~Rig() {
        store.reset();  // before the disk it was opened through
        if (disk) syncs = disk->syncs();
    }
    BenchDir dir;
    std::optional<FaultyDisk> disk;
    std::unique_ptr<SettingsStore> store;
    int syncs = 0;
};

template <class Call>
void Timed(benchmark::State& state, std::chrono::microseconds pause, const Call& call) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        call(i++);
        const auto t1 = Clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        us.push_back(d * 1e6);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    Report(state, us);
}

void SetLoop(benchmark::State& state, bool stalling, std::chrono::microseconds pause) {
    Rig rig(state, stalling);
    if (!rig.store) return;
    const auto keys = Keys(64);
    // A new value every time: no write is skipped.
    Timed(state, pause, [&](int i) { rig.store->SetInt(keys[i % keys.size()], i); });
}

void BM_SetInt_Paced(benchmark::State& state) { SetLoop(state, false, std::chrono::microseconds(250)); }
void BM_SetInt_BackToBack(benchmark::State& state) { SetLoop(state, false, std::chrono::microseconds(0)); }
void BM_SetInt_StallingDisk_Paced(benchmark::State& state) {
    SetLoop(state, true, std::chrono::microseconds(250));
}
void BM_SetInt_StallingDisk_BackToBack(benchmark::State& state) {
    SetLoop(state, true, std::chrono::microseconds(0));
}

// A purchase: coins and the owned list in one transaction.
void BM_Batch_StallingDisk_Paced(benchmark::State& state) {
    Rig rig(state, true);
    if (!rig.store) return;
    Timed(state, std::chrono::microseconds(250), [&](int i) {
        SettingsStore::Batch purchase(*rig.store);
        purchase.SetInt("coins", 100000 - i).SetIntArray("PurchasedGuns", {0, 3, i % 7});
    });
}

// Save waits for the commit of what came before it (and, on this disk, for nothing else: commits in
// WAL mode with synchronous NORMAL do not sync; the checkpoints that do run while the store is idle).
void BM_Save_StallingDisk(benchmark::State& state) {
    Rig rig(state, true);
    if (!rig.store) return;
    int i = 0;
    Timed(state, std::chrono::microseconds(2000), [&](int) {
        rig.store->SetInt("coins", ++i);
        rig.store->Save();
    });
}

// The game's save points come after quiet spells (a pause, a scene load), long enough for the writer
// to checkpoint the WAL: each Save here follows one.
void BM_Save_AfterQuiet_StallingDisk(benchmark::State& state) {
    Rig rig(state, true);
    if (!rig.store) return;
    int i = 0;
    Timed(state, SettingsStore::kCheckpointIdle + std::chrono::milliseconds(150), [&](int) {
        rig.store->SetInt("coins", ++i);
        rig.store->Save();
    });
}

void BM_GetInt(benchmark::State& state) {
    Rig rig(state, false);
    if (!rig.store) return;
    const auto keys = Keys(1000);
    for (size_t k = 0; k < keys.size(); ++k) rig.store->SetInt(keys[k], static_cast<int>(k));
    long long sum = 0;
    Timed(state, std::chrono::microseconds(0),
          [&](int i) { sum += rig.store->GetInt(keys[i % keys.size()], -1); });
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_SetInt_Paced)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt_BackToBack)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt_StallingDisk_Paced)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt_StallingDisk_BackToBack)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Batch_StallingDisk_Paced)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_StallingDisk)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_AfterQuiet_StallingDisk)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetInt)->Iterations(200000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
