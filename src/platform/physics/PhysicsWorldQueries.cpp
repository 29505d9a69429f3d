// Queries: rays, sphere casts and overlaps through Bullet's world, the bounds of a collider, and the
// static triangles the navmesh is built from.
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_detail;

namespace {

// A collider without a shape of its own counts as convex; only a known non-convex shape, such as a
// triangle mesh, gives false.
bool IsConvex(const btCollisionObject* o, const Collider* c) {
    return !c->state().shape || c->state().shape->isConvex();
}

// The collider a query result landed on: its object, compound part and triangle.
template <class Result>
Collider* HitCollider(const Result& r, const btCollisionObject* o) {
    // Plain shapes carry no shape info and pass -1 for both. For a compound, ColliderOf takes part
    // -1 with an index of 0 or more as the child's place in the body's list of solids.
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return PhysicsWorld::ColliderOf(o, part, index);
}

// A ray hit that counts: one the filter accepts, and not a ray starting inside a convex shape.
Collider* CountedRayHit(const QueryFilter& filter, const btCollisionWorld::LocalRayResult& r) {
    Collider* c = HitCollider(r, r.m_collisionObject);
    if (!filter.Accept(c)) return nullptr;
    // Fraction 0 on a convex shape means the ray began within it. A mesh is a surface with no
    // inside, so a hit at 0 still counts there.
    if (r.m_hitFraction <= 0 && IsConvex(r.m_collisionObject, c)) return nullptr;  // starts inside
    return c;
}

// Only the rotation of the object is applied, as a normal is a direction; the safe normalize also
// yields a unit vector for a zero-length input.
btVector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool normalInWorldSpace) {
    btVector3 w = normalInWorldSpace ? n : o->getWorldTransform().getBasis() * n;
    w.safeNormalize();
    return w;
}

// The collider must not be null. A collider with an owner body reports that body's transform, not
// its own, so a hit on a child part resolves to the body as a whole.
void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    hit.collider = c;
    hit.point = V(point);
    hit.normal = V(normal);
    hit.distance = distance;
    hit.rigidbody = c->state().owner;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
}

}  // namespace

namespace {

// Where a ray enters a box, exactly: the slab test in the box's own frame. Fractions run from 0
// at `from` to 1 at `to`; a ray that starts inside (or on) the box enters nothing, as Bullet's
// test of convex shapes reports nothing countable there either.
bool RayEntersBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
                  btScalar& fraction, btVector3& normal) {
    // A rigid transform keeps proportions along the ray, so a fraction found in the box's frame
    // holds in the world too. From x = -5 to x = 5 against a half size of 1, the x slab gives 0.4
    // and 0.6: the ray enters at 0.4 with normal -x.
    const btTransform inv = pose.inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    // Starting from 0 and 1 limits the test to the segment: a box behind `from` pulls leave below
    // 0, and one past `to` pushes enter above 1, so both fail the enter > leave check.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It either misses
        // outright or runs between them, and then this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;  // entering through the face on the negative side
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The latest entry over the three axes is the real one. The comparison is strict, so a
        // start on a face (t0 = 0) leaves the axis at -1, and a hit exactly on an edge keeps the
        // normal of the earlier axis.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
}

// A hit on a compound's child reports the child's index, as Bullet's own compound test does.
struct ChildRay : btCollisionWorld::RayResultCallback {
    // Bullet's single-object test reads the closest fraction and the flags from the callback it is
    // given, so the wrapper must begin with the user's values.
    ChildRay(btCollisionWorld::RayResultCallback& user, int index) : user(user), index(index) {
        m_closestHitFraction = user.m_closestHitFraction;
        m_flags = user.m_flags;
    }
    btCollisionWorld::RayResultCallback& user;
    int index;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info{-1, index};
        // A child that already reports a part and triangle keeps them. The info lives on this
        // stack frame, so the pointer is good only during the forwarded call.
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar f = user.addSingleResult(r, normalInWorldSpace);
        // The user's callback decides whether a hit shortens the ray; copying its fraction back
        // lets later tests within this child skip what lies beyond.
        m_closestHitFraction = user.m_closestHitFraction;
        return f;
    }
};

// One shape of an object (the object's own, or a compound's child at `index`).
void CastRayAt(const btVector3& from, const btVector3& to, const btCollisionObject* obj,
               const btCollisionShape* shape, const btTransform& pose, int index,
               btCollisionWorld::RayResultCallback& cb) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btScalar fraction;
        btVector3 normal;
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        // Boxes past the closest accepted hit are dropped here. A callback that leaves its
        // fraction at 1, as AllRays does, therefore still receives every box along the ray.
        if (!RayEntersBox(from, to, pose, half, fraction, normal) || fraction > cb.m_closestHitFraction)
            return;
        // A plain box passes no shape info, so HitCollider sees -1 as it does for Bullet's own
        // plain shapes. The normal is already in world space, hence the true below.
        btCollisionWorld::LocalShapeInfo info{-1, index};
        btCollisionWorld::LocalRayResult r(obj, index >= 0 ? &info : nullptr, normal, fraction);
        cb.addSingleResult(r, true);
        return;
    }
    // Only the origins of the two transforms matter for a ray, so the rotations stay identity.
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    if (index < 0) {
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(obj), shape, pose, cb);
        return;
    }
    ChildRay child(cb, index);
    btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(obj), shape, pose, child);
}

// Every shape of an object (a compound's children one by one).
void CastRayAtObject(const btVector3& from, const btVector3& to, const btCollisionObject* obj,
                     btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& pose = obj->getWorldTransform();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // The child index travels with the hit and ColliderOf uses it to index the body's solids,
        // so children and solids must be kept in the same order.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            CastRayAt(from, to, obj, compound->getChildShape(i), pose * compound->getChildTransform(i), i,
                      cb);
    } else {
        CastRayAt(from, to, obj, shape, pose, -1, cb);
    }
}

struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
        : from(from), to(to), cb(cb) {
        // The broadphase walk reads the inverse direction, signs and length from this object, so
        // they must be set before rayTest. A zero component gets a huge inverse instead of a
        // division by zero. For a ray of 10 m along +z the inverse z is 1 and m_lambda_max is 10.
        // The ends must differ, or the direction cannot be normalized.
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& cb;
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0, so the remaining objects need no test.
        if (cb.m_closestHitFraction == 0) return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The filter is asked per object before the shape work; single colliders are judged later,
        // in the callback's addSingleResult.
        if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        CastRayAtObject(from, to, obj, cb);
        return true;
    }
};

}  // namespace

void physics_detail::CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                             btCollisionWorld::RayResultCallback& cb) {
    if (from == to) return;
    RayWalk walk(from, to, cb);
    world.getBroadphase()->rayTest(from, to, walk);
}

void physics_detail::CastRayAmong(const std::vector<const btCollisionObject*>& objects, const btVector3& from,
                                  const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    // Unlike CastRay, this path never asks cb.needsCollision: objects that it would refuse have to
    // be left out of the list by the caller.
    if (from == to) return;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    for (const btCollisionObject* obj : objects) {
        if (cb.m_closestHitFraction == 0) return;
        // An object whose broadphase box (the one a ray's walk of the broadphase tests) is clear of
        // the ray's box is one that walk would not have come to.
        const auto* proxy = static_cast<const btDbvtProxy*>(obj->getBroadphaseHandle());
        // The cast to btDbvtProxy holds only with Bullet's dynamic AABB tree broadphase. An object
        // without a proxy or leaf is tested anyway. The ray's box is loose for a diagonal ray, so
        // passing this check does not yet mean a hit.
        if (proxy && proxy->leaf &&
            !TestAabbAgainstAabb2(lo, hi, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()))
            continue;
        CastRayAtObject(from, to, obj, cb);
    }
}

bool ClosestRay::needsCollision(btBroadphaseProxy* p) const {
    return filter.Object(static_cast<btCollisionObject*>(p->m_clientObject));
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Collider* c = CountedRayHit(filter, r);
    // Returning the unchanged fraction tells Bullet to go on as if nothing had been hit, so
    // colliders behind a refused one can still be found.
    if (!c) return m_closestHitFraction;
    const btVector3 n = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
    btVector3 p;
    p.setInterpolate3(from, to, r.m_hitFraction);
    // The callback sees the hit as Raycast would report it, distance included. If it refuses a
    // pane at fraction 0.3, the closest fraction stays as it was and a wall at 0.6 is still
    // tested.
    if (accept) {
        RaycastHit hit;
        FillHit(hit, c, p, n, r.m_hitFraction * (to - from).length());
        if (!(*accept)(hit)) return m_closestHitFraction;  // looked through
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = n;
    point = p;
    return r.m_hitFraction;
}

namespace {

// Collects without ever lowering m_closestHitFraction, which would make Bullet and CastRayAt skip
// the farther colliders. Hits arrive in the order of the broadphase walk, so RaycastAll sorts them
// afterwards.
struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(const btVector3& f, const btVector3& t, QueryFilter q) : from(f), to(t), filter(q) {}
    btVector3 from, to;
    QueryFilter filter;
    struct Hit {
        Collider* collider;
        btVector3 normal, point;
        float fraction;
    };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Object(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = CountedRayHit(filter, r);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        btVector3 p;
        p.setInterpolate3(from, to, r.m_hitFraction);
        // A collider is reported once, at its nearest hit.
        for (auto& h : hits)
            if (h.collider == c) {
                // A mesh can report several triangles, in no order of distance, so a nearer one
                // replaces the stored hit whole: point, normal and fraction stay matched.
                if (r.m_hitFraction < h.fraction) h = {c, n, p, r.m_hitFraction};
                return m_closestHitFraction;
            }
        hits.push_back({c, n, p, r.m_hitFraction});
        return m_closestHitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    explicit ClosestSweep(QueryFilter q) : filter(q) {}
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0}, point;
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Object(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r, r.m_hitCollisionObject);
        // Fraction 0 means the sphere already touches the collider at its start. Such hits are
        // passed over for every kind of shape, whereas the rays do so only for convex ones.
        if (!filter.Accept(c) || r.m_hitFraction <= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // Despite its name this point is taken as a world position, as Bullet's own closest-sweep
        // callback does, so no object transform is applied.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, QueryFilter q) : probe(probe), filter(q) {}
    const btCollisionObject* probe;
    QueryFilter filter;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Object(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // Bullet also reports points a little apart; those are not overlaps, while exact contact
        // at 0 is.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the probe on either side, so the part and index must be read from the
        // side that is not the probe.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = firstIsProbe ? PhysicsWorld::ColliderOf(other, part1, index1)
                                   : PhysicsWorld::ColliderOf(other, part0, index0);
        // One collider can give several contact points but is listed once.
        if (filter.Accept(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Bullet works in floats: rays are cut at the far side of the world's bounds so that the hit
// fraction keeps its precision for "unlimited" rays.
float ClampLength(btBroadphaseInterface& bp, const Vector3& origin, float maxDistance) {
    // Takes the distance to the farthest corner of the bounds, so the ray reaches across the world
    // in any direction, even from an origin outside it. With bounds of ±100 m and the origin at
    // the centre that is 173.2 + 1 = 174.2 m: an infinite maxDistance becomes 174.2, while 50
    // stays 50.
    btVector3 lo, hi;
    bp.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose low or high on x, y and z, which gives the eight corners.
        const btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
        far = std::max(far, (corner - BT(origin)).length());
    }
    far = std::min(far + 1.0f, 1e6f);
    return std::isfinite(maxDistance) ? std::min(maxDistance, far) : far;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, Query q,
                           RaycastHit& hit, const Rigidbody* ignore,
                           const std::function<bool(const RaycastHit&)>* accept) {
    // Sync has to come before ClampLength and the cast, since both read Bullet's world.
    Sync();
    const Vector3 d = dir.normalized();
    // Written as a negation so that a NaN distance is refused as well. When the result is false,
    // `hit` is left untouched.
    if (Same(d, Vector3::zero()) || !(maxDistance > 0)) return false;
    const float len = ClampLength(*broadphase_, origin, maxDistance);
    const btVector3 from = BT(origin), to = BT(origin + d * len);
    ClosestRay cb(from, to, {q.mask, q.triggers, ignore}, accept);
    CastRay(*world_, from, to, cb);
    if (!cb.collider) return false;
    // The direction has unit length, so fraction times the clamped length is the distance in world
    // units; the caller's maxDistance would give a wrong value whenever it was clamped.
    FillHit(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance,
                                                 Query q) {
    Sync();
    std::vector<RaycastHit> out;
    const Vector3 d = dir.normalized();
    if (Same(d, Vector3::zero()) || !(maxDistance > 0)) return out;
    const float len = ClampLength(*broadphase_, origin, maxDistance);
    const btVector3 from = BT(origin), to = BT(origin + d * len);
    AllRays cb(from, to, {q.mask, q.triggers, nullptr});
    CastRay(*world_, from, to, cb);
    // Nearest first; colliders at equal fractions come in no fixed order.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit r;
        FillHit(r, h.collider, h.point, h.normal, h.fraction * len);
        out.push_back(r);
    }
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance,
                              Query q, RaycastHit& hit, const Rigidbody* ignore) {
    Sync();
    const Vector3 d = dir.normalized();
    if (Same(d, Vector3::zero()) || !(maxDistance > 0) || !(radius > 0)) return false;
    const float len = ClampLength(*broadphase_, origin, maxDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), BT(origin));
    const btTransform to(btQuaternion::getIdentity(), BT(origin + d * len));
    ClosestSweep cb({q.mask, q.triggers, ignore});
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    // The distance is how far the sphere's centre travels, not how far the contact point is: a
    // sphere of radius 0.5 sent straight at a wall 10 m away reports 9.5.
    FillHit(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, Query q) {
    Sync();
    // A zero or negative radius becomes a tiny sphere, so the query acts as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world: contactTest takes its box from the shape and pose,
    // and both locals outlive the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), BT(center)));
    Overlaps cb(&probe, {q.mask, q.triggers, nullptr});
    world_->contactTest(&probe, cb);
    return cb.found;
}

// Reads Bullet's poses as they stand, without the Sync that the queries run. A collider with its
// own object uses that object's pose, and one that is part of a body uses the body's.
Bounds PhysicsWorld::BoundsOf(const Collider& c) {
    const auto& s = c.state();
    btVector3 lo, hi;
    if (s.object) {
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
    } else if (s.owner && s.shape && s.owner->state().body) {
        const auto& os = s.owner->state();
        // In a compound the collider's shape sits at its local offset from the body; otherwise it
        // is the body's own shape and shares its pose.
        const btTransform pose =
            os.compoundUsed ? os.body->getWorldTransform() * s.local : os.body->getWorldTransform();
        s.shape->getAabb(pose, lo, hi);
    } else {
        // With no Bullet shape to measure, the result is a box of zero size at the transform's
        // position.
        return Bounds(c.transform().position(), Vector3::zero());
    }
    return Bounds(V((lo + hi) * 0.5f), V(hi - lo));
}

// Appends to both arrays, so calls can be chained. Colliders owned by a body, triggers and layers
// outside the mask are left out.
void PhysicsWorld::CollectStaticTriangles(std::vector<Vector3>& verts, std::vector<int>& tris, int mask) {
    Sync();
    for (Collider* c : colliders_) {
        auto& s = c->state();
        if (!s.object || s.owner || s.trigger || !(mask & (1 << s.layer))) continue;
        const btTransform pose = s.object->getWorldTransform();
        // Must be read before this collider's vertices are added: with 100 vertices already
        // present, its local index 3 becomes 103.
        const int base = static_cast<int>(verts.size());
        const btCollisionShape* shape = s.object->getCollisionShape();
        // A collider's stored mesh is preferred, as it gives the exact triangles.
        if (!s.meshVerts.empty()) {
            for (auto& v : s.meshVerts) verts.push_back(V(pose * v));
            for (int i : s.meshTris) tris.push_back(base + i);
        } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // Bits 0, 1 and 2 of the index mean +x, +y and +z, and the face table relies on that
            // numbering. Triangle 0, 4, 6 has edges along +z and along +y+z, whose cross product
            // is -x, outward from that face.
            for (int i = 0; i < 8; ++i)
                verts.push_back(V(pose * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(),
                                                   i & 4 ? h.z() : -h.z())));
            // cross(v1 - v0, v2 - v0) points out of the box.
            static const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                             {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                             {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
            for (auto& f : faces)
                for (int k : f) tris.push_back(base + k);
        } else if (shape->isConvex()) {
            // Other convex shapes are replaced by a coarse hull of sampled surface points, so a
            // round shape comes out as a polyhedron. A non-convex shape without stored mesh
            // vertices adds nothing.
            btShapeHull hull(static_cast<const btConvexShape*>(shape));
            hull.buildHull(0);
            for (int i = 0; i < hull.numVertices(); ++i)
                verts.push_back(V(pose * hull.getVertexPointer()[i]));
            for (int i = 0; i < hull.numIndices(); ++i)
                tris.push_back(base + static_cast<int>(hull.getIndexPointer()[i]));
        }
    }
}

bool QueryFilter::Accept(const Collider* c) const {
    // Null is refused here, so callers can pass the result of a collider lookup straight in. Layer
    // 3, for example, needs bit value 8 in the mask.
    return c && (mask & (1 << c->state().layer)) && (triggers || !c->state().trigger);
}
