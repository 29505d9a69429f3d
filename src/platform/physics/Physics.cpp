/*
 * Forwards scene queries to the physics world of the running engine. The world is looked up with
 * Find, so a query made without one reports no hit or an empty list instead of creating a world.
 * MakeQuery first folds the layer mask and the trigger rule into the single filter the world
 * takes.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Project.h"
#include "platform/physics/PhysicsWorld.h"

bool Physics::queriesHitTriggers() {
    const auto& s = Project::settings();
    auto it = s.find("queriesHitTriggers");
    // Only a boolean false turns triggers off; a missing key or a value of another type, such as a
    // string, counts as true.
    return it == s.end() || !it->is_boolean() || it->get<bool>();
}

namespace {
PhysicsWorld::Query MakeQuery(LayerMask mask, QueryTriggerInteraction q) {
    // Collide and Ignore decide by themselves; the project setting is looked up only for
    // UseGlobal.
    const bool triggers = q == QueryTriggerInteraction::Collide ||
                          (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    return {mask.value, triggers};
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    auto* w = PhysicsWorld::Find();
    return w && w->Raycast(origin, direction, maxDistance, MakeQuery(layerMask, triggers), hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers,
                      const std::function<bool(const RaycastHit&)>& accept) {
    auto* w = PhysicsWorld::Find();
    // An empty function goes in as null, since calling an empty std::function throws. The pointer
    // refers to the caller's object and is meant for this call only.
    return w && w->Raycast(origin, direction, maxDistance, MakeQuery(layerMask, triggers), hit, nullptr,
                           accept ? &accept : nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    // The same search as with a hit; the details are dropped.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
    auto* w = PhysicsWorld::Find();
    if (!w) return {};
    return w->RaycastAll(origin, direction, maxDistance, MakeQuery(layerMask, triggers));
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    auto* w = PhysicsWorld::Find();
    return w && w->SphereCast(origin, radius, direction, maxDistance, MakeQuery(layerMask, triggers), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* w = PhysicsWorld::Find();
    if (!w) return {};
    return w->OverlapSphere(position, radius, MakeQuery(layerMask, triggers));
}

void Physics::CollectStaticTriangles(std::vector<Vector3>& verts, std::vector<int>& tris, LayerMask mask) {
    // Without a world both vectors stay as the caller passed them.
    if (auto* w = PhysicsWorld::Find()) w->CollectStaticTriangles(verts, tris, mask.value);
}
