#include "app/App.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/RemoteSettings.h"
#include "platform/device/Screen.h"
#include "platform/device/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/InputSystem.h"

#ifndef GP_CONTENT_DIR
#define GP_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace {
App::ScreenshotHook& ScreenshotSlot() {
    static App::ScreenshotHook hook;
    return hook;
}
App::WindowHost& WindowSlot() {
    static App::WindowHost host;
    return host;
}

// Undoes the process-wide parts of a run, so tests can run many in one process.
struct RunScope {
    int token = 0;
    explicit RunScope(std::atomic<int>& errors) {
        token = Debug::AddListener([&errors](LogType type, std::string_view) {
            if (type == LogType::Error) ++errors;
        });
    }
    ~RunScope() {
        Debug::RemoveListener(token);
        Debug::SetEchoErrorsOnly(false);
        SettingsStore::CloseGlobal();
        Input::Reset();
    }
};

void LogSceneLoads() {
    static bool added = false;
    if (added) return;
    added = true;
    SceneManager::AddLoadedListener([](const ActiveSceneInfo& s) {
        Debug::Log("loaded scene '", s.name, "' (build index ", s.buildIndex, ")");
        // A scene load is a save point: what the last scene wrote is committed before the new one plays.
        PlayerPrefs::Save();
    });
}

// One line a frame: its number, the whole frame and each phase in milliseconds, the fixed steps,
// the draw calls and triangles.
void WriteFrameStatsHeader(std::ostream& out) {
    out << "frame,frameMs";
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p)
        out << ',' << PhaseTimes::Name(static_cast<FramePhase>(p)) << "Ms";
    out << ",fixedSteps,drawCalls,triangles\n";
}
void WriteFrameStatsRow(std::ostream& out, const PhaseTimes& t) {
    char num[32];
    auto ms = [&](float v) {
        std::snprintf(num, sizeof num, "%.4f", v);
        return num;
    };
    out << Time::frameCount << ',' << ms(t.frameMs);
    for (float v : t.ms) out << ',' << ms(v);
    out << ',' << t.fixedSteps << ',' << t.drawCalls << ',' << t.triangles << '\n';
}

fs::path UserCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "grayport";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "grayport";
    return fs::temp_directory_path() / "grayport-cache";
}

bool WholeNumber(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

void App::SetScreenshotHook(ScreenshotHook hook) { ScreenshotSlot() = std::move(hook); }
void App::SetWindowHost(WindowHost host) { WindowSlot() = std::move(host); }
// An installed game keeps its content under <prefix>/share/grayport/content, beside the bin/ folder
// of the executable; a game run from its build tree uses the repository's content/.
std::string App::DefaultContentDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "grayport" / "content";
        if (fs::is_regular_file(installed / "build.json", ec)) return installed.string();
    }
    return GP_CONTENT_DIR;
}

std::string App::Version() { return GP_VERSION; }

App::App(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
App::~App() = default;

int App::Main(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Main(args);
}

int App::Main(const std::vector<std::string>& args) {
    AppOptions options;
    int code = kExitOk;
    if (!ParseOptions(args, options, code)) return code;
    return Run(options);
}

namespace {
// Flag values are read here rather than by the parser, so every refusal names the flag and the range
// in plain numbers: "error: --fixed-dt: 'nan' is not a number of seconds from 0.0001 to 1".
struct FlagError {
    std::string message;
};

long long WholeIn(const std::string& flag, const std::string& text, long long lo, long long hi,
                  const char* what) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < lo || v > hi)
        throw FlagError{flag + ": '" + text + "' is not " + what + " from " + std::to_string(lo) + " to " +
                        std::to_string(hi)};
    return v;
}

float SecondsIn(const std::string& flag, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream range;
        range << lo << " to " << hi;
        throw FlagError{flag + ": '" + text + "' is not a number of seconds from " + range.str()};
    }
    return static_cast<float>(v);
}

void NotEmpty(const std::string& flag, const std::string& value, const char* what) {
    if (value.empty()) throw FlagError{flag + ": the value is empty; give " + std::string(what)};
}
}  // namespace

bool App::ParseOptions(const std::vector<std::string>& args, AppOptions& o, int& exitCode) {
    CLI::App cli{"Grayport, an open-world action game. Headless runs can be driven by a scenario script.",
                 "grayport"};
    std::string frames, fixedDt, seed, width, height;
    cli.add_flag("--headless", o.headless, "Run the game loop without a window");
    cli.add_option("--data-dir", o.dataDir, "Where settings are kept (default: $XDG_DATA_HOME/grayport)");
    cli.add_option("--content", o.content,
                   "The game's content directory (default: " + DefaultContentDir() + ")");
    cli.add_option("--scene", o.scene, "First scene, by name or build index (default: build index 0)");
    cli.add_option("--script", o.script, "Scenario script to run (headless)");
    cli.add_option("--frames", frames, "Frames to run (headless; after the script), 0 or more");
    cli.add_option("--fixed-dt", fixedDt, "Real seconds per headless frame, 0.0001 to 1 (default 1/60)");
    cli.add_option("--seed", seed, "Seed of the game's random source, 0 to 4294967295 (headless default: 1)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this path (headless)");
    cli.add_option("--width", width, "Screen width in pixels, 1 to 16384 (default 1280)");
    cli.add_option("--height", height, "Screen height in pixels, 1 to 16384 (default 720)");
    cli.add_flag("--check-content", o.checkContent, "Load every scene and prefab, report problems, exit");
    cli.add_option("--frame-stats", o.frameStats,
                   "Write every frame's time by phase and its draw calls to this CSV file");
    cli.add_option("--record", o.record,
                   "Write the session (window or headless) as a scenario that replays it to the same state");
    cli.set_version_flag("--version", "grayport " + Version(), "Print the game's version and exit");
    cli.add_option("--log-level", o.logLevel, "Log lines shown on standard error: info (all) or error")
        ->check(CLI::IsMember({"info", "error"}));

    std::vector<std::string> argv_{"grayport"};
    argv_.insert(argv_.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (auto& a : argv_) argv.push_back(a.c_str());
    auto refuse = [&](const std::string& message) {
        err_ << "error: " << message << " (grayport --help lists the flags)" << std::endl;
        exitCode = kExitRefused;
        return false;
    };
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        cli.exit(e, out_, err_);
        exitCode = kExitOk;
        return false;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            cli.exit(e, out_, err_);
            exitCode = kExitOk;
            return false;
        }
        return refuse(e.what());
    }
    try {
        if (cli.count("--data-dir")) NotEmpty("--data-dir", o.dataDir, "a directory");
        if (cli.count("--content")) NotEmpty("--content", o.content, "a directory");
        if (cli.count("--scene")) NotEmpty("--scene", o.scene, "a scene name or build index");
        if (cli.count("--script")) NotEmpty("--script", o.script, "a script file");
        if (cli.count("--screenshot")) NotEmpty("--screenshot", o.screenshot, "a file path");
        if (cli.count("--frame-stats")) NotEmpty("--frame-stats", o.frameStats, "a file path");
        if (cli.count("--record")) NotEmpty("--record", o.record, "a file path");
        if (cli.count("--frames"))
            o.frames =
                static_cast<int>(WholeIn("--frames", frames, 0, INT32_MAX, "a whole number of frames"));
        if (cli.count("--fixed-dt")) o.fixedDt = SecondsIn("--fixed-dt", fixedDt, kMinFixedDt, kMaxFixedDt);
        if (cli.count("--seed"))
            o.seed = static_cast<uint32_t>(WholeIn("--seed", seed, 0, UINT32_MAX, "a whole number"));
        if (cli.count("--width"))
            o.width = static_cast<int>(WholeIn("--width", width, 1, kMaxScreenSide, "a width in pixels"));
        if (cli.count("--height"))
            o.height = static_cast<int>(WholeIn("--height", height, 1, kMaxScreenSide, "a height in pixels"));
    } catch (const FlagError& e) {
        return refuse(e.message);
    }
    o.seedGiven = cli.count("--seed") > 0;
    return true;
}

int App::Run(const AppOptions& options) {
    options_ = options;
    // Headless runs (tests, automation) play sound on the silent device, with the same logical state.
    if (options_.headless || options_.checkContent) AudioSystem::SetHeadless(true);
    if (!options_.headless && !options_.checkContent && !WindowSlot()) {
        out_ << "the window is not available in this build yet; run with --headless" << std::endl;
        return kExitOk;
    }
    try {
        return StartAndRun();
    } catch (const std::exception& e) {
        err_ << "error: " << e.what() << std::endl;
        return kExitFailed;
    }
}

void App::Frame(float realDelta) { Engine::Get().Frame(realDelta); }

int App::StartAndRun() {
    const AppOptions& o = options_;
    std::atomic<int> errorLines{0};
    // The runner listens to the log from the start of the run; it outlives the engine below, whose
    // scope joins any scene-load worker that might still log.
    runner_ = std::make_unique<ScenarioRunner>(out_, err_, o.fixedDt);
    RunScope scope(errorLines);
    Debug::SetEchoErrorsOnly(o.logLevel == "error");

    const fs::path contentDir = o.content.empty() ? fs::path(DefaultContentDir()) : fs::path(o.content);
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        err_ << "error: the content directory " << contentDir.string() << " does not exist" << std::endl;
        return kExitFailed;
    }
    Assets::SetContentRoot(contentDir);
    Assets::Clear();
    const fs::path content = Assets::contentRoot();
    // Built navigation meshes are cached beside the content where that can be written (a build
    // tree), else in the user's cache directory (an installed game).
    Assets::SetCacheRoot(::access(content.parent_path().c_str(), W_OK) == 0 ? fs::path() : UserCacheDir());
    Project::Load();
    Application::ClearQuitRequest();
    Application::Configure(content);

    fs::path dataDir;
    if (o.checkContent) {
        // A content check reads no settings and must not be refused while the game runs.
        SettingsStore::OpenGlobalInMemory();
    } else {
        dataDir = o.dataDir.empty() ? SettingsStore::DefaultDataDir() : fs::path(o.dataDir);
        SettingsStore::Status status = SettingsStore::OpenGlobal(dataDir);
        if (status.error == SettingsStore::OpenError::AlreadyRunning) {
            err_ << "error: " << status.message << std::endl;
            return kExitRefused;
        }
        if (!status.ok()) Debug::LogError(status.message, "; settings are kept in memory for this run");
    }
    RemoteSettings::Load(content, dataDir);
    {
        // Keys, mouse and controllers are mapped to the game's named buttons and axes by the content's
        // input.json, in a window and in headless runs alike (a scenario's `key` goes through it too);
        // the content check reads it the same way, and counts its error line.
        const fs::path inputMap = content / "input.json";
        if (fs::exists(inputMap, ec)) {
            InputMap::Current().Load(inputMap.string());
        } else {
            InputMap::Current().SetDefaults();
            Debug::Log("the content has no input.json; the built-in input map is used");
        }
    }
    Screen::SetSize(o.width, o.height);
    SceneManager::SetBuildList({});
    SceneManager::Configure();
    Input::Reset();
    LogSceneLoads();

    InputSystem input;   // outlives the engine that calls it
    EngineScope engine;  // fresh clock and engine; destroyed before the store closes (RunScope)
    engine.engine().AddSystem(&input);
    // After the engine scope, which seeds its own default.
    const uint32_t seed =
        o.seedGiven || o.headless
            ? o.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    AdNetworks::Seed(seed);  // the ad stand-ins draw their fills from a source of their own

    if (o.checkContent) {
        errorLines_ = errorLines.load();
        return CheckContent();
    }
    std::ofstream frameStats;
    if (!o.frameStats.empty()) {
        frameStats.open(o.frameStats, std::ios::trunc);
        if (!frameStats) {
            err_ << "error: --frame-stats: cannot write " << o.frameStats << std::endl;
            return kExitFailed;
        }
        WriteFrameStatsHeader(frameStats);
        engine.engine().frameEnded = [&frameStats](const PhaseTimes& t) {
            WriteFrameStatsRow(frameStats, t);
        };
    }

    bool started = false;
    if (o.scene.empty())
        started = SceneManager::LoadSceneNow(SceneManager::startScene());
    else if (int index = 0; SceneManager::BuildIndexOf(o.scene) < 0 && WholeNumber(o.scene, index))
        started = SceneManager::LoadSceneNow(index);
    else
        started = SceneManager::LoadSceneNow(o.scene);
    if (!started) {
        err_ << "error: the first scene (" << (o.scene.empty() ? SceneManager::startScene() : o.scene)
             << ") could not be loaded" << std::endl;
        return kExitFailed;
    }

    if (!o.record.empty()) {
        std::string error;
        if (!recorder_.Open(o.record, error)) {
            err_ << "error: --record: " << error << std::endl;
            return kExitFailed;
        }
        recorder_.WriteHeader(seed, o.fixedDt, SceneManager::GetActiveScene().name);
        runner_->SetRecorder(&recorder_);
    }

    int code = kExitOk;
    if (!o.headless) {
        code = WindowSlot()(*this);
    } else {
        ScenarioRunner& runner = *runner_;
        runner.SetScreenshotHook(ScreenshotSlot());
        // A script that cannot be read fails the run with its one error line and no summary.
        const bool scriptRead = o.script.empty() || runner.RunFile(o.script);
        if (o.frames > 0) runner.Frames(o.frames);
        if (o.script.empty() && o.frames < 0) runner.Frames(1);
        bool shotOk = true;
        if (!o.screenshot.empty()) {
            std::string error;
            if (!ScreenshotSlot()) {
                err_ << "error: --screenshot: rendering is not available in this build" << std::endl;
                shotOk = false;
            } else if (!ScreenshotSlot()(o.screenshot, error)) {
                err_ << "error: --screenshot " << o.screenshot << " failed" << (error.empty() ? "" : ": ")
                     << error << std::endl;
                shotOk = false;
            }
        }
        if (!o.script.empty() && scriptRead) runner.Finish();
        code = runner.ok() && shotOk ? kExitOk : kExitFailed;
    }
    recorder_.Close();
    runner_->SetRecorder(nullptr);
    engine.engine().BroadcastApplicationQuit();
    PlayerPrefs::Save();  // closing the store (RunScope) commits what the engine's OnDestroy writes after
                          // this
    return code;
}

int App::CheckContent() {
    Engine& e = Engine::Get();
    std::atomic<int> errors{0};
    const int token = Debug::AddListener([&errors](LogType type, std::string_view) {
        if (type == LogType::Error) ++errors;
    });
    const int problemsBefore = SceneLoadProblemCount();
    int failedFiles = 0, scenes = 0, prefabs = 0;

    auto check = [&](const std::string& relative) {
        std::string error;
        // Parsed directly rather than through the prefab cache, so every run reads the files afresh.
        auto data = ParseSceneFile(relative, error);
        if (!data) {
            ++failedFiles;
            Debug::LogError("'", relative, "' cannot be loaded: ", error);
            return std::shared_ptr<PrefabData>();
        }
        Scene& scratch = e.CreateScene("content check: " + relative, -1);
        e.SetCreationScene(&scratch);
        BuildObjects(*data, scratch, nullptr);
        e.SetCreationScene(nullptr);
        e.UnloadScene(scratch);
        return data;
    };

    for (const SceneInfo& s : SceneManager::buildList()) {
        ++scenes;
        if (auto data = check(s.path)) ContentCheck::RunSceneChecks(*data);  // the navmesh's reading
    }
    const fs::path prefabDir = Assets::contentRoot() / "prefabs";
    std::error_code ec;
    if (fs::is_directory(prefabDir, ec)) {
        std::vector<std::string> paths;
        for (auto it = fs::recursive_directory_iterator(prefabDir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                paths.push_back("prefabs/" + fs::relative(it->path(), prefabDir).generic_string());
        std::sort(paths.begin(), paths.end());
        for (auto& p : paths) {
            ++prefabs;
            check(p);
        }
    }
    ContentCheck::RunFileChecks();  // every controller and pose clip, named by a scene or not
    Debug::RemoveListener(token);

    const int sceneProblems = SceneLoadProblemCount() - problemsBefore;
    // Start-up errors (project.json, build.json, remote configuration) are content problems too.
    const int problems = errorLines_ + errors.load();
    out_ << "content check: " << scenes << " scene" << (scenes == 1 ? "" : "s") << ", " << prefabs
         << " prefab" << (prefabs == 1 ? "" : "s") << ", " << problems << " problem"
         << (problems == 1 ? "" : "s") << std::endl;
    return problems > 0 || sceneProblems > 0 || failedFiles > 0 || SceneManager::buildList().empty()
               ? kExitFailed
               : kExitOk;
}
