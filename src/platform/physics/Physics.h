#pragma once
// Scene queries against the physics world of the running engine, and its global settings.
//
// Layers and the collision matrix come from content/project.json (see Layers). Whether queries see
// trigger volumes is the project setting "queriesHitTriggers" (default true), overridden per call
// by QueryTriggerInteraction. A query never reports a convex collider its start point lies inside.
// The default mask is every layer but "Ignore Raycast" (2). Queries see the poses of the last physics
// step (an object moved by code since is found where it was) and the colliders enabled since.
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
GP_ENUM(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
    Transform* transform = nullptr;  // the body's transform, else the collider's
};

class Physics {
public:
    static inline Vector3 gravity{0, -9.81f, 0};
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool queriesHitTriggers();

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // The nearest hit along the ray that `accept` takes; the colliders it turns down are looked
    // through. The first hit of RaycastAll that `accept` takes, without building the list.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        LayerMask layerMask, QueryTriggerInteraction triggers,
                        const std::function<bool(const RaycastHit&)>& accept);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it starts inside are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, LayerMask layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // World-space triangles of the live static solid colliders (no body, not triggers) on the
    // layers of `mask`, appended to verts/tris (three indices a triangle).
    static void CollectStaticTriangles(std::vector<Vector3>& verts, std::vector<int>& tris,
                                       LayerMask mask = AllLayers);
};
