#pragma once
// The engine: owns the loaded scenes and runs the frame. One frame, in this order:
//   1. input is sampled (systems' BeginFrame)
//   2. pending Starts
//   3. fixed steps: scaled time is accumulated and, per fixedDeltaTime step (at most 5 a frame),
//      FixedUpdate of all behaviours, the systems' FixedStep (physics step, then contact callbacks),
//      then routines waiting for a fixed step
//   4. Update
//   5. delayed calls that are due (in the order they were made), then routines that are due
//   6. the systems' AnimationStep (animators, then OnAnimatorIK)
//   7. LateUpdate
//   8. the systems' Render (rendering, UI, OnGUI), skipped headless unless a frame is wanted
//   9. end of frame: routines waiting for it, deferred destroys, a pending scene load, EndFrame
//
// Headless runs use a fixed real frame time so the same inputs give the same run.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PhaseTimes.h"

class Scene;

// Platform modules (physics, animation, rendering, input, audio) plug into the frame here.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AnimationStep() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnSceneLoaded(Scene& scene) {}
    virtual void OnSceneUnloading(Scene& scene) {}
    // The phase of the frame figures this system's time counts under.
    virtual FramePhase phase() const { return FramePhase::Update; }
};

class Engine {
public:
    // The running engine; created by the executable or a test fixture (EngineScope).
    static Engine& Get();
    static bool Exists();

    Engine();
    ~Engine();

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Runs one frame with `realDelta` seconds of real time.
    void Frame(float realDelta);
    // Whether phase 8 runs; the window sets it, headless runs set it only for screenshots.
    bool renderEnabled = false;

    // Called by the render system during phase 8.
    void CallOnGUI();
    // Sends OnApplicationFocus / OnApplicationQuit to every active behaviour that has the hook.
    void BroadcastApplicationFocus(bool focus);
    void BroadcastApplicationQuit();

    // Runs f for behaviour b, logging (not propagating) anything it throws, with the hook's name.
    template <class F>
    static void SafeCall(Behaviour* b, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportException(b, hook, e);
        } catch (...) {
            ReportException(b, hook, std::runtime_error("an exception that is not a std::exception"));
        }
    }
    static void ReportException(const Object* where, const char* hook, const std::exception& e);

    // Scenes: the active one, the one kept across loads, and all loaded.
    Scene& activeScene();
    Scene& dontDestroyScene();
    std::vector<Scene*> loadedScenes();
    Scene* creationScene();  // where new objects go
    // Where prefab templates live (built once per prefab file, copied by Instantiate). Not a loaded
    // scene: finds and systems never see it, and its objects are never activated.
    Scene& templateScene();
    void SetCreationScene(Scene* scene);  // used while loading
    Scene& CreateScene(const std::string& name, int buildIndex);
    void SetActiveScene(Scene& scene);
    // Tears down every object of `scene` now (OnDisable, OnDestroy) and unloads it.
    void UnloadScene(Scene& scene);

    // Runs Awake and OnEnable for the behaviours of newly created objects that are active, in
    // execution order then creation order; queues their Starts.
    void ActivateNew(const std::vector<GameObject*>& objects);

    // Tells the systems a scene has been built and awoken.
    void NotifySceneLoaded(Scene& scene);

    // Destroys every object of every scene at once (used on shutdown and between tests).
    void DestroyAll();

    int objectCount() const;
    float fixedAccumulator() const { return fixedAccumulator_; }
    // The last frame's time, phase by phase; `frameEnded`, when set, is called with it after each frame.
    const PhaseTimes& lastPhaseTimes() const { return phaseTimes_; }
    std::function<void(const PhaseTimes&)> frameEnded;
    // The renderer's count for this frame's figures (a picture drawn between frames, as a headless
    // screenshot is, goes to the last frame's).
    void ReportDraws(int drawCalls, int triangles) {
        draws_ = {drawCalls, triangles};
        phaseTimes_.drawCalls = drawCalls;
        phaseTimes_.triangles = triangles;
    }

    // ---- internals used by GameObject, Behaviour and the scheduler -------------------------
    void RegisterComponent(Component* c);
    void OnObjectActivated(GameObject& go);
    void OnObjectDeactivated(GameObject& go);
    void OnBehaviourEnabled(Behaviour& b);
    void OnBehaviourDisabled(Behaviour& b);
    void RequestDestroy(Object* obj, float delay);
    void AddObject(GameObject* go, Scene& scene);
    void MoveToScene(GameObject& root, Scene& scene);
    struct Scheduler;
    Scheduler& scheduler() { return *scheduler_; }
    std::function<void()> pendingSceneLoad;  // run in phase 9 by the scene manager

private:
    void RunStarts();
    void RunHookList(uint32_t hook);
    void FlushDestroys();
    void DestroyNow(Object* obj);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c, bool ownerGoing);
    void CompactHookLists();

    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> templates_;
    Scene* active_ = nullptr;
    Scene* dontDestroy_ = nullptr;
    Scene* creation_ = nullptr;

    // Only behaviours whose class has a hook are on that hook's list, in execution order then
    // creation order. Entries carry the liveness block: a destroyed behaviour is skipped, and
    // dropped at the end of the frame, without any search of the lists.
    struct HookEntry {
        Behaviour* behaviour;
        std::shared_ptr<LiveBlock> live;
        int order;
        bool alive() const { return live->object != nullptr; }
    };
    struct HookList {
        std::vector<HookEntry> items;
        std::vector<HookEntry> pending;  // registered since the last merge
    };
    HookList fixedUpdate_, update_, lateUpdate_, onGUI_, focus_, quit_;
    HookList* ListFor(uint32_t hook);
    void MergePending(HookList& list);
    std::vector<HookEntry> startQueue_;
    bool hooksDirty_ = false;  // some behaviour died since the last compaction

    struct PendingDestroy {
        std::shared_ptr<LiveBlock> live;
        float due;
    };
    std::vector<PendingDestroy> destroys_;
    float fixedAccumulator_ = 0;
    PhaseTimes phaseTimes_;
    std::pair<int, int> draws_{0, 0};
    std::unique_ptr<Scheduler> scheduler_;
    bool inFlush_ = false;
};

// A fresh engine for a test or tool, with Time reset; destroys everything on exit.
class EngineScope {
public:
    EngineScope();
    ~EngineScope();
    Engine& engine() { return *engine_; }
    // Runs n frames of `dt` real seconds each.
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Runs frames until `seconds` of game time have passed.
    void Seconds(float seconds, float dt = 1.0f / 60.0f);

private:
    std::unique_ptr<Engine> engine_;
};
