#pragma once
// Keeps one NavWorld per loaded scene and steps every crowd once a frame (in the animation step,
// after Update and the delayed calls, before LateUpdate), then moves the agents' objects.
// Process-wide; it joins the running engine when a nav component registers or a mesh is set.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

struct NavWorld;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshData;
class Scene;
class GameObject;

class NavSystem : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Navigation; }
    static NavSystem& Get();

    NavWorld* WorldOf(Scene* scene);  // null when that scene has no mesh
    NavWorld* QueryWorld();           // the active scene's, else any
    // Where an object's agent walks: its scene's mesh, else (objects kept across loads) the active
    // scene's.
    NavWorld* WorldFor(GameObject& go);
    void SetData(Scene* scene, std::shared_ptr<NavMeshData> data);

    void Add(NavMeshAgent* a);
    void Remove(NavMeshAgent* a);
    void Add(NavMeshObstacle* o);
    void Remove(NavMeshObstacle* o);

    // Gives a freshly loaded scene its mesh: the background build's, the cache's, or one built now.
    // The scene manager calls it for every load (through NavSceneBuilder), whether or not any
    // nav component exists yet, so queries work from the first frame.
    void LoadFor(Scene& scene);

    void AnimationStep() override;
    void OnSceneUnloading(Scene& scene) override;

    // Crowd update of the last frame, in seconds (benchmarks), and how many crowd updates ran so far
    // (a crowd with nobody walking in it is not updated).
    double lastCrowdSeconds = 0;
    int64_t crowdUpdates = 0;

private:
    NavSystem() = default;
    void Validate();  // drops worlds of scenes that are gone (a new engine)
    std::map<Scene*, std::unique_ptr<NavWorld>> worlds_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    Engine* engine_ = nullptr;
    int lastFrame_ = -1;
    bool carveReported_ = false;
};
