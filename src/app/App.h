#pragma once
// The executable: command line, start-up, the headless loop and the scenario runner, shut-down.
// main() only calls App().Main(argc, argv); tests run whole scenarios in-process through Main or Run.
//
// Start-up order: flags; content root; project.json (layers, collision matrix); application
// services (identifier, quality levels); the settings store in the data directory (a second copy
// on the same directory is refused: exit 2); remote configuration; the random seed; the build list;
// the engine and its input system; the first scene (--scene or build index 0).
// Headless: the --script, then --frames N more frames (neither: one frame), then --screenshot.
// With a window: the installed WindowHost runs the loop (until Application::quitRequested()); until
// the window exists this build prints one line and exits 0.
// --check-content builds every build scene and every prefab under content/prefabs into a scratch
// scene without lifecycle calls, reads each scene as the navmesh builder does, loads input.json and
// every controller and pose clip, prints one summary line and fails on any error line.
// Shut-down: OnApplicationQuit, the engine (OnDestroy may still write settings), then the store.
//
// Exit codes: 0 fine; 1 an expect failed, a line or the first scene could not run, or content
// problems; 2 bad command line, or another copy runs on the data directory.
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/SessionRecorder.h"

struct AppOptions {
    bool headless = false;
    std::string dataDir;  // empty: SettingsStore::DefaultDataDir()
    std::string content;  // empty: the repository's content/ (GP_CONTENT_DIR)
    std::string scene;    // name or build index; empty: index 0
    std::string script;
    int frames = -1;  // -1: not given
    float fixedDt = 1.0f / 60.0f;
    uint32_t seed = 1;
    bool seedGiven = false;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    bool checkContent = false;
    std::string logLevel = "info";  // info | error
    std::string frameStats;         // CSV of every frame's phase times, or empty
    std::string record;             // write the session as a replayable scenario, or empty
};

class App {
public:
    using ScreenshotHook = ScenarioRunner::ScreenshotHook;
    // Runs the windowed game loop for a started App and returns the exit code.
    using WindowHost = std::function<int(App& app)>;

    // Installed by the renderer and the window layer; empty functions remove them.
    static void SetScreenshotHook(ScreenshotHook hook);
    static void SetWindowHost(WindowHost host);
    static std::string DefaultContentDir();
    static std::string Version();
    // The session being recorded (--record): the window feeds it; closed at the end of the run.
    SessionRecorder& recorder() { return recorder_; }

    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    static constexpr int kExitRefused = 2;
    // The flags' limits: a frame of 0.1 ms to 1 s, a screen of at most 16384 pixels a side.
    static constexpr double kMinFixedDt = 0.0001;
    static constexpr double kMaxFixedDt = 1.0;
    static constexpr long long kMaxScreenSide = 16384;

    explicit App(std::ostream& out = std::cout, std::ostream& err = std::cerr);
    ~App();

    int Main(int argc, const char* const* argv);
    // The arguments without the program name.
    int Main(const std::vector<std::string>& args);
    // False when the program should exit at once with `exitCode` (--help, bad flags).
    bool ParseOptions(const std::vector<std::string>& args, AppOptions& options, int& exitCode);
    int Run(const AppOptions& options);

    // For the window host while Run is inside it.
    const AppOptions& options() const { return options_; }
    void Frame(float realDelta);
    ScenarioRunner& runner() { return *runner_; }

private:
    int StartAndRun();
    int CheckContent();

    std::ostream& out_;
    std::ostream& err_;
    AppOptions options_;
    std::unique_ptr<ScenarioRunner> runner_;
    SessionRecorder recorder_;
    int errorLines_ = 0;  // error lines logged during start-up (for --check-content)
};
