#pragma once
// Scene loading by build index or name. Synchronous loads happen at the end of the frame; background
// loads read and parse the file (and run registered background steps, such as navmesh builds) off the
// main thread, report progress 0..1 held at 0.9 while activation is not allowed, and build the scene
// at the end of the first frame after both are done. Background loads run one after the other on
// one loading thread that lives for the whole run. Between unloading the old scenes and building the
// new one the heap's free pages go back to the system, so going back and forth between scenes does
// not make the process grow.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PrefabData;

struct SceneInfo {
    std::string name;
    std::string path;  // relative to content/
};

class AsyncOperation {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool allowSceneActivation = true;
    int priority = 0;

    // Written by the loader.
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
};

struct ActiveSceneInfo {
    std::string name;
    int buildIndex = -1;
};

class SceneManager {
public:
    // Reads content/build.json; false with one error line when it is missing or broken.
    static bool Configure();
    static void SetBuildList(std::vector<SceneInfo> scenes);
    static const std::vector<SceneInfo>& buildList();
    static int sceneCountInBuildSettings() { return static_cast<int>(buildList().size()); }
    static int BuildIndexOf(const std::string& name);  // -1 when not in the build
    // The scene a run starts in: build.json's optional "start" (a scene name), else build index 0.
    static std::string startScene();

    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    // Loads now instead of at the end of the frame (the scenario runner and tests).
    static bool LoadSceneNow(const std::string& name);
    static bool LoadSceneNow(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static ActiveSceneInfo GetActiveScene();

    // Work that runs on the loading thread after parsing, with the parsed scene; progress runs from
    // 0.5 to 0.9 across the steps. Steps must not touch live objects.
    // Both return a token for the matching Remove call.
    using BackgroundStep = std::function<void(const PrefabData& scene)>;
    static int AddBackgroundStep(BackgroundStep step);
    static void RemoveBackgroundStep(int token);
    // Called on the main thread once a scene has been built and awoken.
    using LoadedListener = std::function<void(const ActiveSceneInfo&)>;
    static int AddLoadedListener(LoadedListener l);
    static void RemoveLoadedListener(int token);

    // Runs on every frame end (the engine calls it); finishes background loads that may activate.
    static void PumpAsync();
    // Blocks until every background load started so far has read its scene and run its steps.
    // Scripted headless runs call it before each frame, so a background load is ready in the frame
    // after it started on any machine, and the same script opens its scenes in the same frames.
    static void WaitForBackgroundReads();
    // Drops pending loads (tests).
    static void Reset();
};
