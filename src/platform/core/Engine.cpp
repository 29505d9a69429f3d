/*
 * Runs the game frame and owns what lives in it: scenes hold the objects, hook lists hold the
 * behaviours to call, and queues hold Starts and destroys until their phase. A new component is
 * registered as pending, ActivateNew wakes it and queues its Start, and Frame merges the pending
 * entries before it runs any hook. Destruction is mostly deferred to the end of the frame, and the
 * queues carry liveness blocks so that entries of dead objects are skipped instead of searched
 * for. Hooks run through SafeCall, so one that throws is logged and the frame goes on.
 */
#include "platform/core/Engine.h"

#include <chrono>
#include <iterator>

#include "platform/core/ScratchList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace {
Engine* g_engine = nullptr;

void ResetTime() {
    Time::deltaTime = Time::unscaledDeltaTime = Time::smoothDeltaTime = 0;
    Time::fixedDeltaTime = Time::fixedUnscaledDeltaTime = 0.02f;
    Time::maximumDeltaTime = 0.1f;
    Time::time = Time::unscaledTime = Time::fixedTime = Time::realtimeSinceStartup =
        Time::timeSinceLevelLoad = 0;
    Time::timeScale = 1;
    Time::frameCount = 0;
    Time::inFixedTimeStep = false;
}

// Parents come before their children. The child list is walked in place, so f must not add, remove
// or reparent children.
template <class F>
void ForSubtree(GameObject& go, F&& f) {
    f(go);
    for (Transform* c : go.transform().children()) ForSubtree(c->gameObject(), f);
}
}  // namespace

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no engine is running");
    return *g_engine;
}
bool Engine::Exists() { return g_engine != nullptr; }

Engine::Engine() : scheduler_(std::make_unique<Scheduler>()) {
    if (g_engine) throw std::logic_error("only one engine may run at a time");
    g_engine = this;
    dontDestroy_ = &CreateScene("DontDestroyOnLoad", -1);
    active_ = &CreateScene("Untitled", -1);
}

// g_engine is cleared last because the OnDisable and OnDestroy hooks run by DestroyAll may still
// call Engine::Get().
Engine::~Engine() {
    DestroyAll();
    scheduler_->Clear();
    g_engine = nullptr;
}

void Engine::AddSystem(EngineSystem* system) {
    // Adding a system twice has no effect, so it is not stepped twice a frame. The order of adding
    // is the order of the calls in each phase.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// ---- scenes -----------------------------------------------------------------------------

Scene& Engine::activeScene() { return *active_; }
Scene& Engine::dontDestroyScene() { return *dontDestroy_; }
std::vector<Scene*> Engine::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}
Scene* Engine::creationScene() { return creation_ ? creation_ : active_; }
void Engine::SetCreationScene(Scene* scene) { creation_ = scene; }

Scene& Engine::CreateScene(const std::string& name, int buildIndex) {
    // Scenes are held by pointer so that their addresses stay put when the vector grows; active_,
    // dontDestroy_, creation_ and each object's scene_ point at them.
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    return *scenes_.back();
}

void Engine::SetActiveScene(Scene& scene) { active_ = &scene; }

void Engine::UnloadScene(Scene& scene) {
    if (&scene == dontDestroy_) return;
    // An empty scene (the placeholder a load leaves for a moment) has nothing to tell the systems.
    if (scene.objectCount() > 0)
        for (auto* s : systems_) s->OnSceneUnloading(scene);
    // Roots in reverse so that later objects go first, as they were made last. Objects made by the
    // teardown itself (an OnDestroy that spawns) land in this scene too and go the same way; the
    // passes are bounded so that a spawn in every OnDestroy cannot hang the load.
    for (int pass = 0; pass < 16 && !scene.roots_.empty(); ++pass) {
        // A copy, because DestroyGameObjectNow erases from roots_ as it goes.
        std::vector<GameObject*> roots = scene.GetRootGameObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if ((*it)->alive()) DestroyGameObjectNow(*it);
    }
    scene.roots_.clear();
    if (active_ == &scene) active_ = nullptr;
    if (creation_ == &scene) creation_ = nullptr;
    // This frees the scene, so the reference must not be used below. The pointers to it were
    // cleared just before.
    std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
    // activeScene() dereferences active_, so an empty scene takes the place of an unloaded active
    // one.
    if (!active_) active_ = &CreateScene("Untitled", -1);
}

void Engine::NotifySceneLoaded(Scene& scene) {
    for (auto* s : systems_) s->OnSceneLoaded(scene);
}

// Takes ownership of go. storageIndex_ must equal the object's position in objects_, as removal
// finds the slot by it without a search. A new object starts as a root, having no parent yet.
void Engine::AddObject(GameObject* go, Scene& scene) {
    go->scene_ = &scene;
    go->storageIndex_ = scene.objects_.size();
    scene.objects_.emplace_back(go);
    scene.roots_.push_back(&go->transform());
}

void Engine::MoveToScene(GameObject& root, Scene& scene) {
    Scene* from = root.scene_;
    if (from == &scene) return;
    // Only parentless objects are listed in roots_, so a child moved along with its parent needs
    // no change there.
    if (!root.transform().parent()) std::erase(from->roots_, &root.transform());
    ForSubtree(root, [&](GameObject& go) {
        auto& objs = go.scene_->objects_;
        size_t i = go.storageIndex_;
        std::unique_ptr<GameObject> owned = std::move(objs[i]);
        // The last object fills the gap and takes over its index: taking index 1 out of five
        // objects moves the one at index 4 into slot 1 and sets its storageIndex_ to 1. The order
        // of objects_ therefore means nothing.
        if (i != objs.size() - 1) {
            objs[i] = std::move(objs.back());
            objs[i]->storageIndex_ = i;
        }
        objs.pop_back();
        go.scene_ = &scene;
        go.storageIndex_ = scene.objects_.size();
        scene.objects_.push_back(std::move(owned));
    });
    if (!root.transform().parent()) scene.roots_.push_back(&root.transform());
}

// ---- components and lifecycle -----------------------------------------------------------

Engine::HookList* Engine::ListFor(uint32_t hook) {
    switch (hook) {
        case HookFixedUpdate:
            return &fixedUpdate_;
        case HookUpdate:
            return &update_;
        case HookLateUpdate:
            return &lateUpdate_;
        case HookOnGUI:
            return &onGUI_;
        case HookAppFocus:
            return &focus_;
        case HookAppQuit:
            return &quit_;
        default:
            return nullptr;
    }
}

// Puts a behaviour on the pending list of each per-frame or broadcast hook its class has. The
// items lists are left alone, since a hook that creates this component may be running from one of
// them right now.
void Engine::RegisterComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    const TypeInfo& type = b->GetType();
    const uint32_t hooks = b->hooks();
    for (uint32_t h : {HookFixedUpdate, HookUpdate, HookLateUpdate, HookOnGUI, HookAppFocus, HookAppQuit})
        if (hooks & h) ListFor(h)->pending.push_back({b, b->liveBlock(), type.executionOrder});
}

// The list stays sorted: the new entries are sorted on their own and merged in, equal orders
// keeping creation order.
void Engine::MergePending(HookList& list) {
    if (list.pending.empty()) return;
    auto byOrder = [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; };
    std::erase_if(list.pending, [](const HookEntry& e) { return !e.alive(); });
    std::stable_sort(list.pending.begin(), list.pending.end(), byOrder);
    std::erase_if(list.items, [](const HookEntry& e) { return !e.alive(); });
    // Taken after dead entries were dropped, as it marks where the old sorted run ends and the new
    // one begins.
    const auto middle = static_cast<std::ptrdiff_t>(list.items.size());
    list.items.insert(list.items.end(), std::make_move_iterator(list.pending.begin()),
                      std::make_move_iterator(list.pending.end()));
    list.pending.clear();
    // The merge is stable, with old entries first among equals: orders 0, 0, 100 merged with new
    // -50, 100 give -50, 0, 0, 100, 100, and the older 100 stays ahead.
    std::inplace_merge(list.items.begin(), list.items.begin() + middle, list.items.end(), byOrder);
}

namespace {
template <class Queue>
void QueueStart(Behaviour& b, Queue& queue, bool& queued) {
    // The flag keeps a behaviour that is switched off and on again before its Start from being
    // queued twice. RunStarts clears it.
    if (queued) return;
    queued = true;
    queue.push_back({&b, b.liveBlock(), 0});
}
}  // namespace

namespace {
constexpr size_t kInPlaceSortLimit = 64;
}

// Works in three steps: collect the behaviours of the active objects, sort them, then call Awake
// and OnEnable on each in turn. Collecting first matters because those hooks can add components,
// destroy objects or switch them off while the loop runs.
void Engine::ActivateNew(const std::vector<GameObject*>& objects) {
    ScratchList<Behaviour*> behaviourList;
    ScratchList<std::shared_ptr<LiveBlock>> liveList;
    std::vector<Behaviour*>& behaviours = *behaviourList;
    std::vector<std::shared_ptr<LiveBlock>>& lives = *liveList;
    for (GameObject* go : objects) {
        go->constructed_ = true;
        if (!go->activeInHierarchy_) continue;
        go->everActive_ = true;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
    }
    // Execution order, stably. A short list (an object switched on in play) is sorted in place, as
    // std::stable_sort takes a buffer each time; a scene's worth goes to std::stable_sort.
    const auto byOrder = [](Behaviour* a, Behaviour* b) {
        return a->GetType().executionOrder < b->GetType().executionOrder;
    };
    if (behaviours.size() > kInPlaceSortLimit)
        std::stable_sort(behaviours.begin(), behaviours.end(), byOrder);
    else
        for (size_t i = 1; i < behaviours.size(); ++i) {
            Behaviour* b = behaviours[i];
            size_t j = i;
            // Moves b left only past strictly greater orders, so equal ones keep creation order:
            // 0, 100, 0 becomes 0, 0, 100 with the first 0 still in front.
            for (; j > 0 && byOrder(b, behaviours[j - 1]); --j) behaviours[j] = behaviours[j - 1];
            behaviours[j] = b;
        }
    // Taken after the sort so that both lists share an index, and before any hook runs, because a
    // hook may destroy a behaviour further down. The block can still be asked when the behaviour's
    // own memory is gone.
    for (Behaviour* b : behaviours) lives.push_back(b->liveBlock());
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!lives[i]->object || !b->gameObject().activeInHierarchy_ || b->destroyPending()) continue;
        if (!b->awakened_) {
            b->awakened_ = true;
            SafeCall(b, "Awake", [&] { b->Awake(); });
        }
        // Checked again because Awake itself may have destroyed the behaviour or deactivated its
        // object; OnEnable must then not run.
        if (!lives[i]->object || !b->gameObject().activeInHierarchy_) continue;
        if (b->enabled_ && !b->onEnableCalled_) {
            // Set before the call, so that OnBehaviourEnabled returns early if OnEnable leads back
            // to it.
            b->onEnableCalled_ = true;
            SafeCall(b, "OnEnable", [&] { b->OnEnable(); });
            if (!b->started_) QueueStart(*b, startQueue_, b->startQueued_);
        }
    }
}

void Engine::OnObjectActivated(GameObject& go) {
    (void)go;  // handled in bulk by ActivateNew from GameObject::SetActive
}

void Engine::OnObjectDeactivated(GameObject& go) {
    for (auto& c : go.components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        // Done for each behaviour of the object, enabled or not. OnBehaviourDisabled makes no such
        // call, so switching off just the behaviour leaves its scheduled work alone.
        scheduler_->StopAll(b);
        // The flag pairs the hooks: OnDisable runs once for each OnEnable, and not at all for a
        // behaviour that was not enabled.
        if (b->onEnableCalled_) {
            b->onEnableCalled_ = false;
            SafeCall(b, "OnDisable", [&] { b->OnDisable(); });
        }
    }
}

void Engine::OnBehaviourEnabled(Behaviour& b) {
    if (!b.awakened_) {
        b.awakened_ = true;
        SafeCall(&b, "Awake", [&] { b.Awake(); });
    }
    // Tested after Awake, which may have switched the behaviour or its object off, or already
    // brought it through OnEnable.
    if (!b.enabled_ || !b.gameObject().activeInHierarchy_ || b.onEnableCalled_) return;
    b.onEnableCalled_ = true;
    SafeCall(&b, "OnEnable", [&] { b.OnEnable(); });
    if (!b.started_) QueueStart(b, startQueue_, b.startQueued_);
}

void Engine::OnBehaviourDisabled(Behaviour& b) {
    if (!b.onEnableCalled_) return;
    b.onEnableCalled_ = false;
    SafeCall(&b, "OnDisable", [&] { b.OnDisable(); });
}

// Walks by index and reads the size afresh each time, since a Start can append to the queue and
// move its storage.
void Engine::RunStarts() {
    // Objects made inside a Start get their own Start in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        if (!startQueue_[i].alive()) continue;
        Behaviour* b = startQueue_[i].behaviour;
        // Cleared before the test below, so a behaviour that is disabled when its turn comes
        // leaves the queue and can be queued again when it is next enabled.
        b->startQueued_ = false;
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        SafeCall(b, "Start", [&] { b->Start(); });
    }
    startQueue_.clear();
}

void Engine::RunHookList(uint32_t hook) {
    HookList& list = *ListFor(hook);
    auto& items = list.items;
    const size_t n = items.size();  // behaviours added by the hooks wait for the next frame
    // The second bound covers a list that shrinks during a hook, as it does when DestroyAll clears
    // it.
    for (size_t i = 0; i < n && i < items.size(); ++i) {
        if (!items[i].alive()) continue;
        Behaviour* b = items[i].behaviour;
        // A behaviour gets no per-frame hook before its Start. One created during Update waits:
        // the next frame merges it, runs its Start in phase 2, and then calls its hooks.
        if (!b->started_ || !b->enabled_ || !b->gameObject_->activeInHierarchy_) continue;
        switch (hook) {
            case HookFixedUpdate:
                SafeCall(b, "FixedUpdate", [b] { b->FixedUpdate(); });
                break;
            case HookUpdate:
                SafeCall(b, "Update", [b] { b->Update(); });
                break;
            case HookLateUpdate:
                SafeCall(b, "LateUpdate", [b] { b->LateUpdate(); });
                break;
            case HookOnGUI:
                SafeCall(b, "OnGUI", [b] { b->OnGUI(); });
                break;
            default:
                break;
        }
    }
}

void Engine::CallOnGUI() { RunHookList(HookOnGUI); }

void Engine::BroadcastApplicationFocus(bool focus) {
    // A broadcast can come between frames, when behaviours registered since the last Frame are
    // still pending; without the merge they would miss it.
    MergePending(focus_);
    for (size_t i = 0; i < focus_.items.size(); ++i) {
        if (!focus_.items[i].alive()) continue;
        Behaviour* b = focus_.items[i].behaviour;
        if (b->isActiveAndEnabled()) SafeCall(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focus); });
    }
}

void Engine::BroadcastApplicationQuit() {
    MergePending(quit_);
    for (size_t i = 0; i < quit_.items.size(); ++i) {
        if (!quit_.items[i].alive()) continue;
        Behaviour* b = quit_.items[i].behaviour;
        if (b->isActiveAndEnabled()) SafeCall(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

// Names the place as type, hook and object, for example "Door.Update on 'Gate'" for a component of
// type Door. Objects that are not components give the hook and their name, and null gives the hook
// alone.
void Engine::ReportException(const Object* where, const char* hook, const std::exception& e) {
    std::string place;
    if (auto* c = dynamic_cast<const Component*>(where)) {
        place = c->GetType().name + "." + hook + " on '" + c->gameObject().name + "'";
    } else if (where) {
        place = std::string(hook) + " on '" + where->name + "'";
    } else {
        place = hook;
    }
    const char* kind = dynamic_cast<const MissingReferenceError*>(&e) ? "MissingReferenceError: " : "";
    Debug::LogError(kind, e.what(), " (in ", place, ")");
}

// ---- destruction ------------------------------------------------------------------------

void Engine::RequestDestroy(Object* obj, float delay) {
    // An immediate request marks the object at once, so ActivateNew and ForEachGameObject pass
    // over it although it lives until the flush. A delayed one stays unmarked and in normal use
    // until it is due.
    if (delay <= 0) obj->destroyPending_ = true;
    // Due in game time: at time 10 a delay of 2.5 gives 12.5, and a delay of -1 gives 10. While
    // timeScale is 0, delayed destroys do not come closer.
    destroys_.push_back({obj->liveBlock(), Time::time + std::max(0.0f, delay)});
}

void Engine::FlushDestroys() {
    // Destroys requested by OnDestroy run in the same flush; bounded so a loop cannot hang a frame.
    for (int pass = 0; pass < 16 && !destroys_.empty(); ++pass) {
        std::vector<PendingDestroy> now;
        std::vector<PendingDestroy> later;
        for (auto& d : destroys_) (d.due <= Time::time ? now : later).push_back(std::move(d));
        // The list is replaced before anything is destroyed, so requests made by OnDestroy are
        // added to it and seen by the next pass.
        destroys_ = std::move(later);
        if (now.empty()) break;
        for (auto& d : now)
            if (d.live->object) DestroyNow(d.live->object);
    }
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("a Transform cannot be destroyed on its own; destroy '", c->gameObject().name,
                            "' instead");
            // The request is refused, so the mark set by RequestDestroy is taken back; otherwise
            // the Transform would go on reporting that it is about to be destroyed.
            c->destroyPending_ = false;
            return;
        }
        DestroyComponentNow(c, false);
    } else {
        // Objects that are neither game objects nor components are marked dead here but not freed.
        obj->MarkDead();
    }
}

// With ownerGoing set, the component stays in its object's list, because DestroyGameObjectNow is
// walking that list by index and frees it with the object. Otherwise it is taken out here, and c
// must not be used after the call.
void Engine::DestroyComponentNow(Component* c, bool ownerGoing) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->onEnableCalled_) {
            b->onEnableCalled_ = false;
            SafeCall(b, "OnDisable", [&] { b->OnDisable(); });
        }
        // OnDestroy is for behaviours that had their Awake; one on an object that was never active
        // goes without it.
        if (b->awakened_) SafeCall(b, "OnDestroy", [&] { b->OnDestroy(); });
        // Its hook entries, delayed calls and routines see the dead liveness block from here on.
        hooksDirty_ = true;
    }
    // Comes after the hooks, so that they still see a live component.
    c->MarkDead();
    if (!ownerGoing) {
        auto& comps = c->gameObject_->components_;
        std::erase_if(comps, [c](auto& p) { return p.get() == c; });
    }
}

void Engine::DestroyGameObjectNow(GameObject* go) {
    // Disable first (the whole subtree), then OnDestroy, then free.
    std::vector<GameObject*> subtree;
    // The list is fixed before any hook runs and has parents ahead of children; the steps below
    // rely on it.
    ForSubtree(*go, [&](GameObject& g) { subtree.push_back(&g); });
    for (GameObject* g : subtree)
        if (g->activeInHierarchy_) OnObjectDeactivated(*g);
    for (GameObject* g : subtree) {
        // By index: an OnDestroy may still add a component, which then goes the same way.
        for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get(), true);
        g->MarkDead();
    }
    // Unlink from the hierarchy, then free every object of the subtree.
    Transform& t = go->transform();
    // A child is listed by its parent and a root by its scene, so one of the two entries has to go
    // before the object is freed.
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else if (go->scene_) {
        std::erase(go->scene_->roots_, &t);
    }
    // Backwards through a parent-first list, so each object is freed before the one above it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        auto& objs = g->scene_->objects_;
        size_t i = g->storageIndex_;
        std::unique_ptr<GameObject> owned = std::move(objs[i]);
        // When g is the last object its slot was just emptied by the move, and there is nothing to
        // put in the gap or renumber.
        if (i != objs.size() - 1) {
            objs[i] = std::move(objs.back());
            objs[i]->storageIndex_ = i;
        }
        objs.pop_back();
        // unique_ptr frees it here
    }
}

// Runs near the end of Frame, when no hook list is being walked, and costs nothing in frames where
// no behaviour died.
void Engine::CompactHookLists() {
    if (!hooksDirty_) return;
    hooksDirty_ = false;
    for (HookList* l : {&fixedUpdate_, &update_, &lateUpdate_, &onGUI_, &focus_, &quit_}) {
        std::erase_if(l->items, [](const HookEntry& e) { return !e.alive(); });
        std::erase_if(l->pending, [](const HookEntry& e) { return !e.alive(); });
    }
}

// Made on first use and kept out of scenes_, which is why loadedScenes() and objectCount() leave
// it out.
Scene& Engine::templateScene() {
    if (!templates_) templates_ = std::make_unique<Scene>("prefab templates", -1);
    return *templates_;
}

// Empties the scenes, templates included, but keeps the Scene objects, so active_ and dontDestroy_
// stay valid. The queues are cleared after the teardown because its hooks may still add to them.
void Engine::DestroyAll() {
    std::vector<Scene*> all = loadedScenes();
    if (templates_) all.push_back(templates_.get());
    for (Scene* s : all) {
        std::vector<GameObject*> roots = s->GetRootGameObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if ((*it)->alive()) DestroyGameObjectNow(*it);
        s->roots_.clear();
    }
    destroys_.clear();
    startQueue_.clear();
    for (HookList* l : {&fixedUpdate_, &update_, &lateUpdate_, &onGUI_, &focus_, &quit_}) {
        l->items.clear();
        l->pending.clear();
    }
    hooksDirty_ = false;
    scheduler_->Clear();
}

int Engine::objectCount() const {
    int n = 0;
    for (auto& s : scenes_) n += s->objectCount();
    return n;
}

// ---- the frame --------------------------------------------------------------------------

void Engine::Frame(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    // The cap keeps a hitch from turning into a jump of the game world; real-time waits and
    // unscaled animation see the real frame time.
    const float capped = std::min(realDelta, Time::maximumDeltaTime);
    Time::unscaledDeltaTime = realDelta;
    // With a real delta of 0.5, a maximum of 0.1 and a timeScale of 2, deltaTime is 0.2 while
    // unscaledDeltaTime stays 0.5: the cap applies before the scale.
    Time::deltaTime = capped * Time::timeScale;
    // Moves a fifth of the way to the new value each frame: from 0.010 with a deltaTime of 0.020
    // it goes to 0.012. The first frame has no earlier value and takes deltaTime as it is, so
    // frameCount must be raised after this.
    Time::smoothDeltaTime = Time::frameCount == 0
                                ? Time::deltaTime
                                : Time::smoothDeltaTime + (Time::deltaTime - Time::smoothDeltaTime) * 0.2f;
    Time::time += Time::deltaTime;
    Time::timeSinceLevelLoad += Time::deltaTime;
    Time::unscaledTime += realDelta;
    Time::realtimeSinceStartup += realDelta;
    Time::frameCount++;

    // The one merge per frame, ahead of all phases, so RunHookList can walk lists that no
    // registration changes.
    for (HookList* l : {&fixedUpdate_, &update_, &lateUpdate_, &onGUI_, &focus_, &quit_}) MergePending(*l);

    PhaseTimes times;
    draws_ = {0, 0};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point frameStart = Clock::now();
    Clock::time_point mark = frameStart;
    // Adds the time since the last mark to `phase`.
    auto lap = [&](FramePhase phase) {
        const Clock::time_point now = Clock::now();
        times[phase] += std::chrono::duration<float, std::milli>(now - mark).count();
        mark = now;
    };
    // Charges the time since the last mark to `outside`, then each system's step to that system's
    // own phase. Hooks and routines run before a call are thus counted under the phase named in
    // it.
    auto eachSystem = [&](FramePhase outside, auto step) {
        lap(outside);
        for (auto* s : systems_) {
            step(s);
            lap(s->phase());
        }
    };

    // 1. input
    eachSystem(FramePhase::Input, [](EngineSystem* s) { s->BeginFrame(); });
    // 2. pending Starts
    RunStarts();
    lap(FramePhase::Starts);
    // 3. fixed steps
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    const float frameDelta = Time::deltaTime;
    // With 0.05 accumulated and a step of 0.02, two steps run and 0.01 is carried to the next
    // frame. The small tolerance keeps rounding from putting off a step that is due.
    while (fixedAccumulator_ + 1e-6f >= Time::fixedDeltaTime && steps < 5 && Time::fixedDeltaTime > 0) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        Time::fixedTime += Time::fixedDeltaTime;
        // Code in FixedUpdate and FixedStep reads the step length from deltaTime; the frame's
        // value is put back before the routines run.
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        RunHookList(HookFixedUpdate);
        eachSystem(FramePhase::FixedHooks, [](EngineSystem* s) { s->FixedStep(Time::fixedDeltaTime); });
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
        scheduler_->RunRoutines(WaitKind::FixedStep);
        lap(FramePhase::FixedHooks);
    }
    // After five steps the whole steps still owed are dropped: 0.15 with a step of 0.02 leaves
    // 0.05, which becomes 0.01. The game slows down instead of owing more steps each frame.
    if (steps == 5 && fixedAccumulator_ >= Time::fixedDeltaTime)
        fixedAccumulator_ = std::fmod(fixedAccumulator_, Time::fixedDeltaTime);
    Time::deltaTime = frameDelta;
    // The tolerance in the loop can let a step take slightly more than was accumulated.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    times.fixedSteps = steps;
    // 4. Update
    RunHookList(HookUpdate);
    // 5. delayed calls, then routines that are due
    scheduler_->RunDueInvokes();
    scheduler_->RunRoutines(WaitKind::NextFrame);
    // 6. animation
    eachSystem(FramePhase::Update, [](EngineSystem* s) { s->AnimationStep(); });
    // 7. LateUpdate
    RunHookList(HookLateUpdate);
    lap(FramePhase::LateUpdate);
    // 8. rendering, UI, OnGUI
    if (renderEnabled) eachSystem(FramePhase::Render, [](EngineSystem* s) { s->Render(); });
    // 9. end of frame
    scheduler_->RunRoutines(WaitKind::EndOfFrame);
    // Before the scene load, so objects whose destruction is due are gone when the load starts.
    FlushDestroys();
    if (pendingSceneLoad) {
        // Moved out and cleared before the call, so a load requested from within this one is kept
        // for the next frame instead of being wiped.
        auto load = std::move(pendingSceneLoad);
        pendingSceneLoad = nullptr;
        load();
    }
    SceneManager::PumpAsync();
    eachSystem(FramePhase::EndOfFrame, [](EngineSystem* s) { s->EndFrame(); });
    CompactHookLists();
    lap(FramePhase::EndOfFrame);
    times.frameMs = std::chrono::duration<float, std::milli>(Clock::now() - frameStart).count();
    times.drawCalls = draws_.first;
    times.triangles = draws_.second;
    phaseTimes_ = times;
    // Called last, when the figures are complete and lastPhaseTimes() already returns them.
    if (frameEnded) frameEnded(phaseTimes_);
}

const char* PhaseTimes::Name(FramePhase p) {
    static constexpr const char* kNames[] = {"input",  "starts",    "fixedHooks", "physics",
                                             "update", "animation", "navigation", "lateUpdate",
                                             "audio",  "render",    "endOfFrame"};
    // Checks the number of names, not their order, which has to follow FramePhase by hand. A value
    // outside the enum gives "?".
    static_assert(std::size(kNames) == static_cast<size_t>(FramePhase::Count));
    const int i = static_cast<int>(p);
    return i >= 0 && i < static_cast<int>(FramePhase::Count) ? kNames[i] : "?";
}

// ---- objects by type, across scenes -------------------------------------------------------

void detail::ForEachGameObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
    if (!Engine::Exists()) return;
    // Visits depth first, parents before children. Returning true for a dead, pending or unwanted
    // inactive object skips its whole subtree but goes on with its siblings; false from the
    // visitor ends the search across all scenes.
    std::function<bool(Transform&)> walk = [&](Transform& t) -> bool {
        GameObject& go = t.gameObject();
        if (!go.alive() || go.destroyPending()) return true;
        if (!includeInactive && !go.activeInHierarchy()) return true;
        if (!visit(go)) return false;
        for (Transform* c : t.children())
            if (!walk(*c)) return false;
        return true;
    };
    Engine& e = Engine::Get();
    // The active scene goes first, so a search that stops at its first match prefers objects
    // there.
    std::vector<Scene*> order{&e.activeScene()};
    for (Scene* s : e.loadedScenes())
        if (s != &e.activeScene()) order.push_back(s);
    for (Scene* s : order) {
        // A copy, so a visitor that adds or removes root objects does not upset this loop.
        std::vector<Transform*> roots = s->roots();
        for (Transform* r : roots)
            if (!walk(*r)) return;
    }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) out.push_back(&t->gameObject());
    return out;
}

// ---- test and tool scope ------------------------------------------------------------------

EngineScope::EngineScope() {
    // Time is static and outlives an engine, so it is reset before the new one starts and again
    // after it ends; with the fixed random seed, each scope begins alike.
    ResetTime();
    Random::InitState(1);
    engine_ = std::make_unique<Engine>();
}

EngineScope::~EngineScope() {
    // The engine goes first, since hooks run by its teardown may still read Time or use the
    // SceneManager.
    engine_.reset();
    SceneManager::Reset();
    ResetTime();
}

void EngineScope::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
}

void EngineScope::Seconds(float seconds, float dt) {
    // Counts game time, so the number of frames depends on timeScale and the delta cap: 0.05
    // seconds at a dt of 0.02 takes three frames at normal scale. The loop gives up when timeScale
    // is 0, as the end would not be reached.
    const float end = Time::time + seconds;
    int guard = 0;
    while (Time::time + 1e-6f < end && Time::timeScale > 0 && guard++ < 10'000'000) engine_->Frame(dt);
}
