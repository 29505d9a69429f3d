#pragma once
// Pieces shared by the files of the physics world (PhysicsWorld*.cpp); private to the module.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace physics_detail {

inline btVector3 BT(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion BT(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline btTransform PoseOf(const Transform& t) { return btTransform(BT(t.rotation()), BT(t.position())); }
// A collider's own frame: its transform's rotation, at its centre.
inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(BT(t.rotation()), BT(t.TransformPoint(c.localCenter())));
}

inline PhysicsObjectInfo* InfoOf(const btCollisionObject* o) {
    return static_cast<PhysicsObjectInfo*>(o->getUserPointer());
}

// The broadphase's pair filter of the world (PhysicsWorldContacts.cpp).
std::unique_ptr<btOverlapFilterCallback> MakePairFilter();
// Leaves trigger pairs out of Bullet's narrowphase (PhysicsWorldContacts.cpp).
void SkipTriggerNarrowphase(btCollisionDispatcher& dispatcher);

// Casts a ray through the world as btCollisionWorld::rayTest does, with boxes (also compound
// children) tested exactly. Bullet's own ray test against a convex shape iterates to a tolerance
// that grows with the shape's size: on a 600 m ground box rays land up to 12 cm off, on a 3,000 m
// box most miss it outright (a car's wheels found no ground). The other shapes keep Bullet's test.
void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb);

// The same ray against the given objects only, in their order: the ones a broadphase query
// found around it (a box query and a ray's walk of the broadphase meet objects in one order).
void CastRayAmong(const std::vector<const btCollisionObject*>& objects, const btVector3& from,
                  const btVector3& to, btCollisionWorld::RayResultCallback& cb);

// The nearest ray hit the filter accepts (PhysicsWorldQueries.cpp); the wheels cast with it too.
// With `accept`, also one that it takes, given the hit as a query reports it.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& f, const btVector3& t, QueryFilter q,
               const std::function<bool(const RaycastHit&)>* accept = nullptr)
        : from(f), to(t), filter(q), accept(accept) {}
    btVector3 from, to;
    QueryFilter filter;
    const std::function<bool(const RaycastHit&)>* accept;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0}, point;
    bool needsCollision(btBroadphaseProxy* p) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

}  // namespace physics_detail
