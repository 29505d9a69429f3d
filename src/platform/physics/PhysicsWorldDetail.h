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

// The nearest ray hit the filter accepts (PhysicsWorldQueries.cpp); the wheels cast with it too.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& f, const btVector3& t, QueryFilter q) : from(f), to(t), filter(q) {}
    btVector3 from, to;
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0}, point;
    bool needsCollision(btBroadphaseProxy* p) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

}  // namespace physics_detail
