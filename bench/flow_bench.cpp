// The way into play and back, headless, on the game's own content.
//
// MenuToFirstGameplayFrame: from the main menu, a mode button's load of the loading scene (at the
// end of the frame, as the menu makes it), the loading scene's background load of "Gameplay
// Openworld" and its activation, up to the end of the city's first frame. Frames run back to back
// (yielding to the loading thread), so the figure is the load itself, not a frame rate.
//
// RoundTrips (run first, in a process that has not been into the city yet): ten times menu -> loading scene
// -> city (a second of play) -> menu, as a player who goes in and out; the process's peak and current
// resident memory after a first round trip and after the ten more. A scene change should free what the scene
// it leaves held.
//
//   build/release/bench/flow_bench
//
// Targets: the menu to the first gameplay frame in at most 2 s; no growth of the peak resident
// memory above 5 % over the ten round trips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/device/SettingsStore.h"
#include "state/GlobalConstant.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRoundTrips = 10;
constexpr int kPlayFrames = 60;                      // a second in the city each time
constexpr auto kMaxLoad = std::chrono::seconds(30);  // a load that takes longer has failed

// VmHWM (peak) or VmRSS (current) of /proc/self/status, in MB.
double StatusMegabytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

struct Game {
    EngineScope scope;
    std::string error;

    Game() {
        Debug::SetEcho(false);
        SettingsStore::OpenGlobalInMemory();
        Assets::SetContentRoot(GP_SOURCE_DIR "/content");
        Project::Load();
        if (!SceneManager::Configure()) error = "content/build.json did not load";
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }

    // Frames until `scene` is the active one; false when it does not come within kMaxLoad.
    bool FramesUntil(const std::string& scene) {
        const auto until = std::chrono::steady_clock::now() + kMaxLoad;
        while (Active() != scene && std::chrono::steady_clock::now() < until) {
            scope.Frames(1, kFrame);
            std::this_thread::yield();
        }
        return Active() == scene;
    }

    bool ToMenu() {
        SceneManager::LoadScene(1);
        scope.Frames(1, kFrame);
        return Active() == "Menu";
    }
    // From the menu into the city through the loading scene, up to the city's first frame.
    bool ToCity() {
        GlobalConstant::Mode = 6;  // the menu's open-world button
        SceneManager::LoadScene("LoadingScene");
        scope.Frames(1, kFrame);
        if (!FramesUntil("Gameplay Openworld")) return false;
        scope.Frames(1, kFrame);
        return true;
    }
};

double g_loadMs = 0;
double g_peakBefore = 0, g_peakAfter = 0, g_rssBefore = 0, g_rssAfter = 0;
std::string g_peaks;  // the peak after each round trip, to tell a steady climb from a first settling

void BM_RoundTrips(benchmark::State& state) {
    Game game;
    auto trip = [&] {
        if (!game.ToCity()) return false;
        game.scope.Frames(kPlayFrames, kFrame);
        return game.ToMenu();
    };
    if (!game.error.empty() || !game.ToMenu() || !trip()) {
        state.SkipWithError("the first round trip did not complete");
        return;
    }
    g_peakBefore = StatusMegabytes("VmHWM:");
    g_rssBefore = StatusMegabytes("VmRSS:");
    for (auto _ : state)
        for (int i = 0; i < kRoundTrips; ++i)
            if (!trip()) {
                state.SkipWithError("a round trip did not complete");
                return;
            } else {
                char peak[16];
                std::snprintf(peak, sizeof peak, " %.1f", StatusMegabytes("VmHWM:"));
                g_peaks += peak;
            }
    g_peakAfter = StatusMegabytes("VmHWM:");
    g_rssAfter = StatusMegabytes("VmRSS:");
    state.counters["peak_before_MB"] = g_peakBefore;
    state.counters["peak_after_MB"] = g_peakAfter;
    state.counters["rss_before_MB"] = g_rssBefore;
    state.counters["rss_after_MB"] = g_rssAfter;
}
BENCHMARK(BM_RoundTrips)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuToFirstGameplayFrame(benchmark::State& state) {
    Game game;
    if (!game.error.empty() || !game.ToMenu()) {
        state.SkipWithError(game.error.empty() ? "the menu did not open" : game.error.c_str());
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = game.ToCity();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("the city did not open");
            return;
        }
        worst = std::max(worst, ms);
        state.PauseTiming();
        game.ToMenu();
        state.ResumeTiming();
    }
    g_loadMs = worst;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_MenuToFirstGameplayFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_loadMs > 0)
        std::printf("menu to the first gameplay frame: worst of 5 %.0f ms (target <= 2000 ms)\n", g_loadMs);
    if (g_peakBefore > 0)
        std::printf(
            "%d round trips menu -> city -> menu: peak RSS %.1f -> %.1f MB (%+.1f %%, target <= +5 %%); "
            "current RSS %.1f -> %.1f MB\n",
            kRoundTrips, g_peakBefore, g_peakAfter, 100.0 * (g_peakAfter / g_peakBefore - 1), g_rssBefore,
            g_rssAfter);
    if (!g_peaks.empty()) std::printf("peak RSS after each round trip (MB):%s\n", g_peaks.c_str());
    return 0;
}
