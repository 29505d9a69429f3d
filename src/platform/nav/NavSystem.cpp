/*
 * Turns navmesh data into one NavWorld per scene and moves the registered agents through it.
 * LoadFor fetches the data and SetData swaps the scene's world for a new one. AnimationStep then
 * recuts the mesh around carving obstacles, lets obstacles and agents prepare, updates the crowds
 * and lets the agents take up the result. Worlds are keyed by raw Scene pointers, so Validate
 * drops those of scenes no longer loaded before a pointer can stand for another scene. Components
 * are held as plain pointers too, so each has to Remove itself before it dies.
 */
#include "platform/nav/NavSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavSceneBuilder.h"
#include "platform/nav/NavWorld.h"

// Every call joins the engine of the moment, so one made after the first call gets the system too,
// and worlds left from an earlier engine are dropped.
NavSystem& NavSystem::Get() {
    static NavSystem* s = new NavSystem();  // outlives every engine
    if (Engine::Exists()) {
        Engine::Get().AddSystem(s);
        s->Validate();
    }
    return *s;
}

void NavSystem::Validate() {
    // A new engine (tests make one per case) may reuse addresses: when the engine or the frame
    // counter changed, every world goes; otherwise the worlds of scenes no longer loaded go.
    Engine* e = &Engine::Get();
    bool fresh = e != engine_ || Time::frameCount < lastFrame_;
    engine_ = e;
    lastFrame_ = Time::frameCount;
    auto scenes = e->loadedScenes();
    for (auto it = worlds_.begin(); it != worlds_.end();) {
        bool loaded = std::find(scenes.begin(), scenes.end(), it->first) != scenes.end();
        if (fresh || !loaded) {
            // Components leave first: erasing the world frees the crowd they are members of.
            // Entries can be null because Remove only blanks them.
            for (auto* a : agents_)
                if (a && a->world() == it->second.get()) a->Detach();
            for (auto* o : obstacles_)
                if (o && o->world() == it->second.get()) o->Detach();
            it = worlds_.erase(it);
        } else {
            ++it;
        }
    }
}

NavWorld* NavSystem::WorldOf(Scene* scene) {
    if (!scene) return nullptr;
    auto it = worlds_.find(scene);
    return it == worlds_.end() ? nullptr : it->second.get();
}

NavWorld* NavSystem::QueryWorld() {
    if (!Engine::Exists()) return nullptr;
    Validate();
    if (auto* w = WorldOf(&Engine::Get().activeScene())) return w;
    // The map is ordered by scene address, so with several worlds left this is not the one loaded
    // first.
    return worlds_.empty() ? nullptr : worlds_.begin()->second.get();
}

NavWorld* NavSystem::WorldFor(GameObject& go) {
    if (auto* w = WorldOf(go.scene())) return w;
    return Engine::Exists() ? WorldOf(&Engine::Get().activeScene()) : nullptr;
}

void NavSystem::SetData(Scene* scene, std::shared_ptr<NavMeshData> data) {
    if (!scene) return;
    Validate();
    for (auto* a : agents_)
        if (a && a->gameObject().scene() == scene) a->Detach();
    for (auto* o : obstacles_)
        if (o && o->gameObject().scene() == scene) o->Detach();
    worlds_.erase(scene);
    // The old world is already gone here, so null data is how a scene loses its mesh;
    // OnSceneUnloading relies on it.
    if (!data) return;
    auto w = std::make_unique<NavWorld>(std::move(data));
    w->scene = scene;
    // Only worlds with a mesh, a query and a crowd enter the map; a failed one is destroyed on
    // return.
    if (!w->ok()) return;
    worlds_[scene] = std::move(w);
}

void NavSystem::Add(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}
void NavSystem::Remove(NavMeshAgent* a) {
    auto it = std::find(agents_.begin(), agents_.end(), a);
    // Blanking instead of erasing keeps the positions of the other entries; the next AnimationStep
    // sweeps the nulls out.
    if (it != agents_.end()) *it = nullptr;
}
void NavSystem::Add(NavMeshObstacle* o) {
    if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end()) obstacles_.push_back(o);
}
void NavSystem::Remove(NavMeshObstacle* o) {
    auto it = std::find(obstacles_.begin(), obstacles_.end(), o);
    if (it != obstacles_.end()) *it = nullptr;
}

void NavSystem::LoadFor(Scene& scene) {
    if (scene.path.empty()) return;
    std::shared_ptr<NavMeshData> data;
    // A prepared result is used as it is, even a null one. If the file does not parse, data stays
    // null and the scene ends up without a world.
    if (!NavSceneBuilder::TakePrepared(scene.path, data)) {
        std::string error;
        auto parsed = ParseSceneFile(scene.path, error);
        if (parsed) data = NavSceneBuilder::ForScene(*parsed);
    }
    SetData(&scene, data);
}

void NavSystem::OnSceneUnloading(Scene& scene) { SetData(&scene, nullptr); }

void NavSystem::AnimationStep() {
    Validate();
    std::erase(agents_, nullptr);
    std::erase(obstacles_, nullptr);
    float dt = Time::deltaTime;
    if (worlds_.empty() || dt <= 0) return;
    // Carving: each world's boxes, cut again when one came, went or moved past its threshold.
    bool anyCarving = false;
    for (auto* o : obstacles_) anyCarving = anyCarving || (o && o->carving);
    for (auto& [scene, w] : worlds_) {
        // A world that still has cuts is visited even when nobody carves any more: the empty box
        // list then restores its tiles.
        if (!anyCarving && w->carved.empty()) continue;
        std::vector<NavCarveBox> boxes;
        std::vector<float> thresholds;
        for (auto* o : obstacles_)
            if (o && o->carving && o->isActiveAndEnabled() && WorldFor(o->gameObject()) == w.get()) {
                boxes.push_back(o->carveBox());
                thresholds.push_back(o->carvingMoveThreshold);
            }
        // Boxes are compared by index with the last cut made, not with the last frame, so slow
        // drift adds up: at 0.05 a frame and a threshold of 0.1, the third frame (0.15) cuts
        // again. Differing counts skip the loop, which keeps the index within both lists.
        bool changed = boxes.size() != w->carved.size();
        for (size_t i = 0; !changed && i < boxes.size(); ++i)
            changed = Vector3::Distance(boxes[i].min, w->carved[i].min) > thresholds[i] ||
                      Vector3::Distance(boxes[i].max, w->carved[i].max) > thresholds[i];
        // A refused cut leaves carved as it was, so later frames try again; the flag limits the
        // log to one message for the whole system.
        if (changed && !w->SetCarving(std::move(boxes)) && !carveReported_) {
            carveReported_ = true;
            Debug::LogError("navmesh '", w->data->name,
                            "': carving needs the mesh's source geometry; obstacles only avoided");
        }
    }
    // Nobody walks: nothing in the crowds can move, and the obstacles join once somebody does.
    lastCrowdSeconds = 0;
    if (agents_.empty()) return;
    // No game code runs in here, so the lists cannot change while we go.
    for (auto* o : obstacles_)
        if (o && o->isActiveAndEnabled()) o->PreStep(WorldFor(o->gameObject()));
    for (auto* a : agents_)
        if (a && a->isActiveAndEnabled()) a->PreStep(WorldFor(a->gameObject()));
    auto t0 = std::chrono::steady_clock::now();
    for (auto& [scene, w] : worlds_)
        if (w->crowd && w->walkers() > 0) {
            w->crowd->update(dt, nullptr);
            ++crowdUpdates;
        }
    lastCrowdSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (auto* a : agents_)
        if (a && a->isActiveAndEnabled()) a->PostStep(dt);
}
