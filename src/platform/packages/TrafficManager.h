#pragma once
// The city's traffic spawner. On its own timers it places traffic cars, pedestrians (when their
// templates exist) and chase vehicles at random road nodes within a ring (minSpawnDistance ..
// maxSpawnDistance) around the hero, while the live counts stay below their maxima. Counts are of
// the objects it spawned that still exist; the far-away cleanup may also lower them when it removes
// one (VehicleRemoved / HumanRemoved / ChaseRemoved), and the next count corrects any drift.
//
// Pedestrians stand on the sidewalk: sidewalkOffset to one side (picked at random) of a node that is
// not a junction (beside a junction node lies the crossing street), on the nearest walkable point of
// the scene's navmesh within 2 m (no spawn where there is none; a scene without a navmesh takes the
// point as it is). Far-away spawns are removed by the game's cleanup on each of them
// (DestroySceneObject), which lowers the counts as they go.
//
// It also holds, for the game, the vehicle follow camera, the player camera behaviour and the
// hero (`player`; found by the tag "Player" while unset or inactive).
#include <vector>

#include "platform/core/Engine.h"

class VehicleCamera;
class RoadNode;

class TrafficManager : public Behaviour {
    GP_OBJECT(TrafficManager, Behaviour)
public:
    static inline Ref<TrafficManager> Instance;

    Ref<Transform> player;
    Ref<VehicleCamera> vehicleCamera;
    Ref<Behaviour> playerCamera;

    std::vector<Prefab> trafficCars;
    std::vector<Prefab> humans;
    std::vector<Prefab> chaseVehicles;
    int maxVehicles = 20;
    int maxHumans = 20;
    int maxChaseVehicles = 0;
    float minSpawnDistance = 50;
    float maxSpawnDistance = 130;
    float vehicleInterval = 0.5f;  // seconds between spawn attempts
    float humanInterval = 0.5f;
    float chaseInterval = 8;
    float sidewalkOffset = 8;  // pedestrians stand this far to the right of a node
    float clearRadius = 4;     // a spawn point needs this much free space

    // Live counts.
    int currentVehicles = 0;
    int currentHumans = 0;
    int currentChaseVehicles = 0;

    Transform* Hero();
    void VehicleRemoved() { currentVehicles = std::max(0, currentVehicles - 1); }
    void HumanRemoved() { currentHumans = std::max(0, currentHumans - 1); }
    void ChaseRemoved() { currentChaseVehicles = std::max(0, currentChaseVehicles - 1); }

    // One spawn attempt of each kind now (the timers call these); the spawned object or null.
    GameObject* SpawnVehicle();
    GameObject* SpawnHuman();
    GameObject* SpawnChaseVehicle();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<TrafficManager>& m);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    RoadNode* PickNode(const Vector3& around, bool sidewalk = false);
    bool Free(const Vector3& p) const;
    void Recount();
    std::vector<Ref<GameObject>> vehicles_, humans_, chasers_;
    float vehicleTimer_ = 0, humanTimer_ = 0, chaseTimer_ = 0;
};
