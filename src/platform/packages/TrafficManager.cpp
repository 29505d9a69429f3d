/*
 * Update advances three timers, and each one that runs out makes a single spawn attempt for its
 * kind. The attempts share one path: recount, find the hero, pick a random road node in the ring
 * around the hero, test that the place is free, instantiate a random template, then add the object
 * to its list and count. A step that fails ends the attempt with null, and the next try comes one
 * interval later. The object lists are the real record; the public counts are rebuilt from them at
 * each attempt.
 */
#include "platform/packages/TrafficManager.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

GP_REGISTER(TrafficManager)

namespace {
// How far from the sidewalk point a pedestrian may be put on the navmesh.
constexpr float kSidewalkSnap = 2;
}  // namespace

void TrafficManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("player", player);
    f("vehicleCamera", vehicleCamera);
    f("playerCamera", playerCamera);
    f("trafficCars", trafficCars);
    f("humans", humans);
    f("chaseVehicles", chaseVehicles);
    f("maxVehicles", maxVehicles);
    f("maxHumans", maxHumans);
    f("maxChaseVehicles", maxChaseVehicles);
    f("minSpawnDistance", minSpawnDistance);
    f("maxSpawnDistance", maxSpawnDistance);
    f("vehicleInterval", vehicleInterval);
    f("humanInterval", humanInterval);
    f("chaseInterval", chaseInterval);
    f("sidewalkOffset", sidewalkOffset);
    f("clearRadius", clearRadius);
    f("currentVehicles", currentVehicles);
    f("currentHumans", currentHumans);
    f("currentChaseVehicles", currentChaseVehicles);
}

void TrafficManager::VisitMethods(MethodTable<TrafficManager>& m) {
    m("VehicleRemoved", &TrafficManager::VehicleRemoved);
    m("HumanRemoved", &TrafficManager::HumanRemoved);
    m("ChaseRemoved", &TrafficManager::ChaseRemoved);
}

void TrafficManager::Awake() {
    // The first manager to wake keeps the slot; a later one leaves it alone, and OnDestroy clears
    // it only for the manager that holds it.
    if (!Instance) Instance = this;
}

void TrafficManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

// The cached hero is kept while active. Otherwise the tag is searched again, and if that finds
// nothing the old reference is returned, so the result can be an inactive hero as well as null.
Transform* TrafficManager::Hero() {
    if (player && player->gameObject().activeInHierarchy()) return player.get();
    if (GameObject* hero = GameObject::FindWithTag("Player")) player = &hero->transform();
    return player.get();
}

// Drops entries that are gone or already marked for destruction, then takes the list sizes as the
// counts. This overwrites whatever the Removed methods subtracted, so an object reported removed
// but still alive is counted again here.
void TrafficManager::Recount() {
    auto live = [](std::vector<Ref<GameObject>>& list) {
        std::erase_if(list, [](const Ref<GameObject>& r) { return !r || r->destroyPending(); });
        return static_cast<int>(list.size());
    };
    currentVehicles = live(vehicles_);
    currentHumans = live(humans_);
    currentChaseVehicles = live(chasers_);
}

RoadNode* TrafficManager::PickNode(const Vector3& around, bool sidewalk) {
    const auto& nodes = RoadNode::all();
    std::vector<RoadNode*> ring;
    // Squared distances are compared, which saves a root per node. With 50 and 130 the bounds are
    // 2500 and 16900; a node 60 m along x and 80 m along z gives 10000 and is in the ring.
    const float lo = minSpawnDistance * minSpawnDistance, hi = maxSpawnDistance * maxSpawnDistance;
    for (RoadNode* n : nodes) {
        if (sidewalk && (!n->nextNodes.empty() || !n->previousNodes.empty())) continue;
        Vector3 d = n->transform().position() - around;
        // Height is left out, so a node on a bridge or a hill is judged by its distance on the
        // map.
        d.y = 0;
        const float s = d.sqrMagnitude();
        if (s >= lo && s <= hi) ring.push_back(n);
    }
    if (ring.empty()) return nullptr;
    return ring[static_cast<size_t>(Random::Range(0, static_cast<int>(ring.size())))];
}

bool TrafficManager::Free(const Vector3& p) const {
    // The sphere's centre is 1 m above the point. Colliders without a rigidbody, such as plain
    // ground and walls, do not block a spawn, and triggers are ignored.
    for (Collider* c : Physics::OverlapSphere(p + Vector3(0, 1, 0), clearRadius, Physics::AllLayers,
                                              QueryTriggerInteraction::Ignore))
        if (c->attachedRigidbody()) return false;  // something that moves is there
    return true;
}

GameObject* TrafficManager::SpawnVehicle() {
    Recount();
    Transform* hero = Hero();
    // Depends on the Recount above: with a stale count, cars already gone would still use up the
    // maximum.
    if (trafficCars.empty() || !hero || currentVehicles >= maxVehicles) return nullptr;
    RoadNode* node = PickNode(hero->position());
    if (!node) return nullptr;
    // A one-way node takes the right lane without a random draw; other nodes get either lane with
    // equal chance.
    const WayMove lane = node->isOneWay() || Random::Range(0, 2) == 0 ? WayMove::Right : WayMove::Left;
    // Nothing follows from this node in the chosen lane, so a car put there would have no way on.
    if (!node->Following(lane)) return nullptr;
    const Vector3 at = node->LanePoint(lane);
    if (!Free(at)) return nullptr;
    const Prefab& prefab =
        trafficCars[static_cast<size_t>(Random::Range(0, static_cast<int>(trafficCars.size())))];
    if (!prefab) return nullptr;
    GameObject* car = Object::Instantiate(prefab, at, Quaternion::identity());
    if (!car) return nullptr;
    if (!car->activeSelf()) car->SetActive(true);  // templates are often kept switched off in the scene
    // The driver is optional. A car without one keeps the identity rotation from above but is
    // tracked and counted all the same.
    if (auto* driver = car->GetComponent<TrafficDriver>()) {
        driver->vehicleStatus = VehicleStatus::AI;
        driver->PlaceOn(node, lane);
    }
    vehicles_.push_back(car);
    ++currentVehicles;
    return car;
}

GameObject* TrafficManager::SpawnHuman() {
    Transform* hero = Hero();
    Recount();
    if (humans.empty() || !hero || currentHumans >= maxHumans) return nullptr;
    RoadNode* node = PickNode(hero->position(), true);
    if (!node) return nullptr;
    Vector3 side = node->LanePoint(WayMove::Right) - node->transform().position();
    side.y = 0;
    // The lane point gives the direction across the street. If it lies within 1 cm of the node
    // there is no usable direction, and world right is taken instead of normalizing a near-zero
    // vector.
    Vector3 dir = side.sqrMagnitude() > 1e-4f ? side.normalized() : Vector3::right();
    if (Random::Range(0, 2) == 0) dir = -dir;  // either sidewalk of the street
    Vector3 at = node->transform().position() + dir * sidewalkOffset;
    if (NavMesh::hasNavMesh()) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(at, hit, kSidewalkSnap, NavMesh::AllAreas)) return nullptr;
        at = hit.position;
    }
    // Tested after the navmesh snap, because the snap may have moved the point by up to
    // kSidewalkSnap.
    if (!Free(at)) return nullptr;
    const Prefab& prefab = humans[static_cast<size_t>(Random::Range(0, static_cast<int>(humans.size())))];
    if (!prefab) return nullptr;
    GameObject* man = Object::Instantiate(prefab, at, Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
    if (!man) return nullptr;
    if (!man->activeSelf()) man->SetActive(true);
    humans_.push_back(man);
    ++currentHumans;
    return man;
}

GameObject* TrafficManager::SpawnChaseVehicle() {
    Recount();
    Transform* hero = Hero();
    // With maxChaseVehicles at its default of 0 this returns at once, so chase cars appear only
    // after the maximum is raised.
    if (chaseVehicles.empty() || !hero || currentChaseVehicles >= maxChaseVehicles) return nullptr;
    RoadNode* node = PickNode(hero->position());
    if (!node) return nullptr;
    const Vector3 at = node->LanePoint(WayMove::Right);
    if (!Free(at)) return nullptr;
    const Prefab& prefab =
        chaseVehicles[static_cast<size_t>(Random::Range(0, static_cast<int>(chaseVehicles.size())))];
    if (!prefab) return nullptr;
    Vector3 toHero = hero->position() - at;
    toHero.y = 0;
    // Chase cars start turned towards the hero on the flat; directly above or below the hero there
    // is no direction to look in, so identity is used.
    const Quaternion facing = toHero.sqrMagnitude() > 1e-4f ? Quaternion::LookRotation(toHero.normalized())
                                                            : Quaternion::identity();
    // Raised by 0.3 so the car settles onto the road instead of starting in it.
    GameObject* car = Object::Instantiate(prefab, at + Vector3(0, 0.3f, 0), facing);
    if (!car) return nullptr;
    if (!car->activeSelf()) car->SetActive(true);
    if (auto* driver = car->GetComponent<TrafficDriver>()) {
        driver->vehicleStatus = VehicleStatus::ChasePlayer;
        driver->currentNode = node;
        driver->player = hero;
    }
    chasers_.push_back(car);
    ++currentChaseVehicles;
    return car;
}

// Timers restart from 0, so time past the interval is dropped and a long frame still makes one
// attempt per kind. With 0.2 s frames and an interval of 0.5, attempts come every 0.6 s.
void TrafficManager::Update() {
    const float dt = Time::deltaTime;
    vehicleTimer_ += dt;
    humanTimer_ += dt;
    chaseTimer_ += dt;
    if (vehicleTimer_ >= vehicleInterval) {
        vehicleTimer_ = 0;
        SpawnVehicle();
    }
    if (humanTimer_ >= humanInterval) {
        humanTimer_ = 0;
        SpawnHuman();
    }
    if (chaseTimer_ >= chaseInterval) {
        chaseTimer_ = 0;
        SpawnChaseVehicle();
    }
}
