/*
 * Keeps the list of scenes the game can load and replaces the loaded scenes with one of them, at
 * once, deferred through the engine, or in the background. All ways look the scene up in the list,
 * parse its file and end in Activate, which unloads the old scenes and builds the new one.
 * Background loads are parsed by a single loader thread, and PumpAsync later activates the result
 * on the thread that calls it. The shared state lives in one function-local static, and only the
 * loader's queue and each job's result are guarded by a mutex.
 */
#include "platform/core/SceneManager.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"

namespace {
// One background load, shared by the pending list and the loader thread. The loader fills data and
// error and sets ready under the mutex. Once ready is seen under that mutex, the loader no longer
// touches them.
struct PendingAsync {
    std::shared_ptr<AsyncOperation> op;
    SceneInfo info;
    int index = -1;
    std::vector<SceneManager::BackgroundStep> steps;  // as registered when the load started
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::shared_ptr<PrefabData> data;  // set by the loading thread
    std::string error;
    bool ready = false;
};

// Reads, parses and runs the background steps of one load after the other. One thread for the
// whole run rather than one per load: the memory a load allocates there then comes from the same
// heap every time, and a tenth visit to the city costs what the first did.
class LoaderThread {
public:
    // The thread is started by the first job, so a run without background loads has none.
    void Add(std::shared_ptr<PendingAsync> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        changed_.notify_one();
    }
    // Jobs still queued are finished before the join, because Run leaves its loop only when the
    // queue is empty.
    ~LoaderThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<PendingAsync> job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;  // stopping, nothing left
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The queue's mutex is released by now, so Add does not have to wait for a whole load.
            Load(*job);
        }
    }
    static void Load(PendingAsync& job) {
        job.op->progress_ = 0.1f;
        std::string error;
        auto data = ParseSceneFile(job.info.path, error);
        job.op->progress_ = 0.5f;
        if (data) {
            for (size_t i = 0; i < job.steps.size(); ++i) {
                // A step that throws a std::exception is logged and the following steps still run.
                // Uncaught, it would leave the thread function and end the program.
                try {
                    job.steps[i](*data);
                } catch (const std::exception& e) {
                    Debug::LogError("background step of loading '", job.info.name, "' failed: ", e.what());
                }
                // The steps share the range from 0.5 to 0.9 evenly: with two of them the progress
                // is 0.7 after the first and 0.9 after the second.
                job.op->progress_ =
                    0.5f + 0.4f * static_cast<float>(i + 1) / static_cast<float>(job.steps.size());
            }
        }
        job.op->progress_ = 0.9f;
        // ready is set even when parsing failed, with data null and the reason in error. Otherwise
        // WaitForBackgroundReads would wait for ever on a broken file.
        std::lock_guard lock(job.mutex);
        job.data = std::move(data);
        job.error = std::move(error);
        job.ready = true;
        job.readyChanged.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<PendingAsync>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

struct ManagerState {
    std::vector<SceneInfo> build;
    std::vector<std::pair<int, SceneManager::BackgroundStep>> steps;
    std::vector<std::pair<int, SceneManager::LoadedListener>> listeners;
    int nextToken = 1;
    std::string start;
    std::vector<std::shared_ptr<PendingAsync>> pending;
    LoaderThread loader;  // last: stopped and joined before the jobs it may still hold go
};
ManagerState& S() {
    static ManagerState s;
    return s;
}

// The first entry with the name wins, so a later duplicate can be reached only by its index. Info
// and index are written only on success.
bool Lookup(const std::string& name, SceneInfo& info, int& index) {
    auto& b = S().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) {
            info = b[i];
            index = static_cast<int>(i);
            return true;
        }
    Debug::LogError("scene '", name, "' is not in the build list (content/build.json)");
    return false;
}

bool Lookup(int buildIndex, SceneInfo& info, int& index) {
    auto& b = S().build;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(b.size())) {
        Debug::LogError("there is no scene with build index ", buildIndex, " (the build has ", b.size(), ")");
        return false;
    }
    info = b[buildIndex];
    index = buildIndex;
    return true;
}

// Replaces every loaded scene but the kept one with the parsed scene.
void Activate(const SceneInfo& info, int index, const PrefabData& data) {
    Engine& e = Engine::Get();
    for (Scene* s : e.loadedScenes())
        if (s != &e.dontDestroyScene()) e.UnloadScene(*s);
#if defined(__GLIBC__)
    // The old scenes' memory is free now but stays resident, in pieces the new scene's pattern
    // of allocations does not fit: each visit to the city settled a megabyte or so higher, for a
    // dozen visits. Handing the free pages back here keeps a scene change at what the new scene
    // needs (a few milliseconds, once per scene change).
    malloc_trim(0);
#endif
    Scene& scene = e.CreateScene(info.name, index);
    scene.path = info.path;
    // UnloadScene left an empty placeholder active; drop it for the real one.
    Scene* placeholder = &e.activeScene();
    // The new scene is made active before the placeholder is dropped, so that the scene being
    // unloaded is not the active one. The placeholder goes only if it is empty and is not the kept
    // scene.
    e.SetActiveScene(scene);
    if (placeholder != &scene && placeholder != &e.dontDestroyScene() && placeholder->objectCount() == 0)
        e.UnloadScene(*placeholder);
    e.SetActiveScene(scene);
    // The creation scene is set only while the objects are built and is cleared before any of them
    // is activated.
    e.SetCreationScene(&scene);
    auto made = BuildObjects(data, scene, nullptr);
    e.SetCreationScene(nullptr);
    // Reset before ActivateNew, so code that runs during activation already sees the new scene's
    // time starting at zero.
    Time::timeSinceLevelLoad = 0;
    e.ActivateNew(made);
    e.NotifySceneLoaded(scene);
    ActiveSceneInfo active{scene.name, scene.buildIndex};
    // Working on a copy also means that a listener removed by another one during this loop is
    // still called this time.
    auto listeners = S().listeners;  // a listener may remove itself
    for (auto& [token, l] : listeners) l(active);
}

bool LoadNow(const SceneInfo& info, int index) {
    std::string error;
    auto data = ParseSceneFile(info.path, error);
    // Parsing comes before Activate, so a broken file leaves the current scenes as they are.
    if (!data) {
        Debug::LogError("scene '", info.name, "' (", info.path, ") cannot be loaded: ", error);
        return false;
    }
    Activate(info, index, *data);
    return true;
}

std::shared_ptr<AsyncOperation> StartAsync(const SceneInfo& info, int index) {
    auto p = std::make_shared<PendingAsync>();
    p->op = std::make_shared<AsyncOperation>();
    p->info = info;
    p->index = index;
    // The steps are copied into the job here, so the loader thread never reads the registered
    // list. Steps added or removed later do not affect this load.
    for (auto& [token, step] : S().steps) p->steps.push_back(step);
    S().pending.push_back(p);
    // Queued last: the loader may start on the job at once, so op, info and steps must already be
    // filled in.
    S().loader.Add(p);
    return p->op;
}
}  // namespace

bool SceneManager::Configure() {
    std::filesystem::path file;
    std::string why;
    if (!Assets::Resolve("build.json", file, why)) {
        Debug::LogError("content/build.json: ", why);
        return false;
    }
    if (!std::filesystem::exists(file)) {
        Debug::LogError("content/build.json is missing; no scene can be loaded by name or index");
        return false;
    }
    nlohmann::json j;
    if (!ReadJsonFile(file, j, why)) {
        Debug::LogError("content/build.json is broken: ", why);
        return false;
    }
    // One broken entry breaks the list: scene indices would shift under the game otherwise.
    auto scenes = j.is_object() ? j.find("scenes") : j.end();
    if (scenes == j.end() || !scenes->is_array()) {
        Debug::LogError("content/build.json is broken: expected {\"scenes\": [...]} at the top");
        return false;
    }
    // Collected aside and installed only when every entry is good, so a failed call keeps the
    // earlier list.
    std::vector<SceneInfo> list;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const nlohmann::json& s = (*scenes)[i];
        auto name = s.is_object() ? s.find("name") : s.end();
        auto path = s.is_object() ? s.find("path") : s.end();
        if (name == s.end() || path == s.end() || !name->is_string() || !path->is_string()) {
            Debug::LogError("content/build.json is broken: scenes.", i,
                            ": expected {\"name\": \"...\", \"path\": \"scenes/....json\"}");
            return false;
        }
        list.push_back({name->get<std::string>(), path->get<std::string>()});
    }
    // Must come before the start scene is read, because SetBuildList clears it.
    SetBuildList(std::move(list));
    S().start = DataReader("content/build.json", "").String(j, "start", "");
    if (!S().start.empty() && BuildIndexOf(S().start) < 0) {
        Debug::LogError("content/build.json: the start scene '", S().start,
                        "' is not in the list; starting at index 0");
        S().start.clear();
    }
    return true;
}

void SceneManager::SetBuildList(std::vector<SceneInfo> scenes) {
    S().build = std::move(scenes);
    S().start.clear();
}
const std::vector<SceneInfo>& SceneManager::buildList() { return S().build; }

std::string SceneManager::startScene() {
    // A configured start scene comes first, then the first scene in the list. With an empty list
    // the result is an empty string.
    if (!S().start.empty()) return S().start;
    return S().build.empty() ? std::string() : S().build.front().name;
}

// Unlike Lookup this logs nothing, so it can be used to test whether a name exists. -1 means it
// does not.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& b = S().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::LoadScene(const std::string& name) {
    SceneInfo info;
    int index;
    if (!Lookup(name, info, index)) return;
    // Only stored here, not run: the current scene stays until the engine calls it. A second
    // request made before that replaces the first. Info and index are captured by value because
    // they are locals.
    Engine::Get().pendingSceneLoad = [info, index] { LoadNow(info, index); };
}

void SceneManager::LoadScene(int buildIndex) {
    SceneInfo info;
    int index;
    if (!Lookup(buildIndex, info, index)) return;
    Engine::Get().pendingSceneLoad = [info, index] { LoadNow(info, index); };
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    SceneInfo info;
    int index;
    return Lookup(name, info, index) && LoadNow(info, index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    SceneInfo info;
    int index;
    return Lookup(buildIndex, info, index) && LoadNow(info, index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    SceneInfo info;
    int index;
    if (!Lookup(name, info, index)) {
        // An unknown scene gives an operation that is already done, not null, so a caller that
        // waits for it does not hang.
        auto op = std::make_shared<AsyncOperation>();
        op->done_ = true;
        return op;
    }
    return StartAsync(info, index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneInfo info;
    int index;
    if (!Lookup(buildIndex, info, index)) {
        auto op = std::make_shared<AsyncOperation>();
        op->done_ = true;
        return op;
    }
    return StartAsync(info, index);
}

ActiveSceneInfo SceneManager::GetActiveScene() {
    // Without an engine there is no active scene, and a default ActiveSceneInfo is returned.
    if (!Engine::Exists()) return {};
    Scene& s = Engine::Get().activeScene();
    return {s.name, s.buildIndex};
}

int SceneManager::AddBackgroundStep(BackgroundStep step) {
    // Steps and listeners draw their tokens from the same counter, so no number is used in both
    // lists. It starts at 1, which leaves 0 free to mean "no token".
    S().steps.emplace_back(S().nextToken, std::move(step));
    return S().nextToken++;
}
void SceneManager::RemoveBackgroundStep(int token) {
    std::erase_if(S().steps, [token](auto& p) { return p.first == token; });
}
int SceneManager::AddLoadedListener(LoadedListener l) {
    S().listeners.emplace_back(S().nextToken, std::move(l));
    return S().nextToken++;
}
void SceneManager::RemoveLoadedListener(int token) {
    std::erase_if(S().listeners, [token](auto& p) { return p.first == token; });
}

void SceneManager::PumpAsync() {
    auto& pending = S().pending;
    // One activation per frame, in the order the loads were started.
    for (size_t i = 0; i < pending.size(); ++i) {
        PendingAsync& p = *pending[i];
        {
            std::lock_guard lock(p.mutex);
            if (!p.ready || !p.op->allowSceneActivation) {
                // A load that is held back is skipped, so later ones can overtake it. One that is
                // allowed but not ready stops the loop, which keeps the starting order.
                if (!p.op->allowSceneActivation) continue;
                break;
            }
        }
        // Taken out of the list before Activate, because code run during activation may start
        // another load and so change the list. `owned` keeps the job alive until the end.
        auto owned = std::move(pending[i]);
        pending.erase(pending.begin() + static_cast<long>(i));
        if (owned->data) {
            Activate(owned->info, owned->index, *owned->data);
        } else {
            Debug::LogError("scene '", owned->info.name, "' (", owned->info.path,
                            ") cannot be loaded: ", owned->error);
        }
        // Done is set last, after activation, and also after a failed load, so waiting callers go
        // on in either case.
        owned->op->progress_ = 1.0f;
        owned->op->done_ = true;
        break;
    }
}

// Waits only until the files are read and the steps have run. Activation is still left to
// PumpAsync.
void SceneManager::WaitForBackgroundReads() {
    for (auto& p : S().pending) {
        std::unique_lock lock(p->mutex);
        p->readyChanged.wait(lock, [&] { return p->ready; });
    }
}

void SceneManager::Reset() {
    // Waits first, so that no background step is still running for a load that is being dropped.
    WaitForBackgroundReads();
    S().pending.clear();
}
