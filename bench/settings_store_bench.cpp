// Settings-store latency as the game thread sees it: one autocommitted SetInt, one GetInt, on a
// file-backed store (prefs.sqlite in a fresh directory under $TMPDIR, /tmp by default; point TMPDIR
// at the disk the data directory lives on to measure that one).
//
// Each operation is timed on its own; the counters are p50/p99/max in microseconds. Targets: write
// p99 < 500 us, read p99 < 20 us. "Paced" writes leave 250 us between calls, as game code does, so the
// checkpoint worker gets its gaps; the back-to-back run is the worst case for the WAL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/SettingsStore.h"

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
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = us.back();
    state.counters["over_1ms"] =
        static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
}

std::unique_ptr<SettingsStore> OpenStore(const BenchDir& dir, benchmark::State& state) {
    auto r = SettingsStore::Open(dir.path);
    if (!r.ok()) state.SkipWithError(r.message.c_str());
    return std::move(r.store);
}

void WriteLoop(benchmark::State& state, std::chrono::microseconds pause) {
    BenchDir dir;
    auto store = OpenStore(dir, state);
    if (!store) return;
    const auto keys = Keys(64);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        store->SetInt(keys[i % keys.size()], i);  // a new value every time: no write is skipped
        const auto t1 = Clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        us.push_back(d * 1e6);
        ++i;
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    Report(state, us);
}

void BM_SetInt_BackToBack(benchmark::State& state) { WriteLoop(state, std::chrono::microseconds(0)); }
void BM_SetInt_Paced(benchmark::State& state) { WriteLoop(state, std::chrono::microseconds(250)); }

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenStore(dir, state);
    if (!store) return;
    const auto keys = Keys(1000);
    for (size_t k = 0; k < keys.size(); ++k) store->SetInt(keys[k], static_cast<int>(k));
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    size_t i = 0;
    long long sum = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        sum += store->GetInt(keys[i++ % keys.size()], -1);
        const auto t1 = Clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        us.push_back(d * 1e6);
    }
    benchmark::DoNotOptimize(sum);
    Report(state, us);
}

}  // namespace

BENCHMARK(BM_SetInt_BackToBack)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt_Paced)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetInt)->Iterations(200000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
