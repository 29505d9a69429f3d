#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

btVector3 BT(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion BT(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
btTransform PoseOf(const Transform& t) { return btTransform(BT(t.rotation()), BT(t.position())); }
// A collider's own frame: its transform's rotation, at its centre.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(BT(t.rotation()), BT(t.TransformPoint(c.localCenter())));
}

// Contacts closer than this count as touching for solid pairs; Bullet keeps manifold points a
// little apart too, and resting contacts hover around zero.
constexpr float kTouching = 0.005f;

std::unique_ptr<PhysicsWorld> g_world;
Engine* g_owner = nullptr;

PhysicsObjectInfo* InfoOf(const btCollisionObject* o) { return static_cast<PhysicsObjectInfo*>(o->getUserPointer()); }

// Pairs worth finding: layers that collide, never an object with its own body, trigger pairs
// only with a body on one side, solid pairs only with a dynamic body on one side.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        if (a->owner && a->owner == b->owner) return false;
        if (a->trigger || b->trigger) return a->owner || b->owner;
        return a->dynamic || b->dynamic;
    }
};



bool IsConvex(const btCollisionObject* o, const Collider* c) {
    return !c->state().shape || c->state().shape->isConvex();
}

// The collider a query result landed on: its object, compound part and triangle.
template <class Result> Collider* HitCollider(const Result& r, const btCollisionObject* o) {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return PhysicsWorld::ColliderOf(o, part, index);
}

// A ray hit that counts: one the filter accepts, and not a ray starting inside a convex shape.
Collider* CountedRayHit(const QueryFilter& filter, const btCollisionWorld::LocalRayResult& r) {
    Collider* c = HitCollider(r, r.m_collisionObject);
    if (!filter.Accept(c)) return nullptr;
    if (r.m_hitFraction <= 0 && IsConvex(r.m_collisionObject, c)) return nullptr;  // starts inside
    return c;
}

btVector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool normalInWorldSpace) {
    btVector3 w = normalInWorldSpace ? n : o->getWorldTransform().getBasis() * n;
    w.safeNormalize();
    return w;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& f, const btVector3& t, QueryFilter q) : from(f), to(t), filter(q) {}
    btVector3 from, to;
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0}, point;
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Object(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = CountedRayHit(filter, r);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        point.setInterpolate3(from, to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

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
        if (!filter.Accept(c) || r.m_hitFraction <= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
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
        if (cp.getDistance() > 0) return 0;
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = firstIsProbe ? PhysicsWorld::ColliderOf(other, part1, index1)
                                   : PhysicsWorld::ColliderOf(other, part0, index0);
        if (filter.Accept(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    hit.collider = c;
    hit.point = V(point);
    hit.normal = V(normal);
    hit.distance = distance;
    hit.rigidbody = c->state().owner;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
}

// Overlap of two objects now; the first object is body0 of the pair's manifold.
struct TriggerProbe : btCollisionWorld::ContactResultCallback {
    explicit TriggerProbe(std::vector<TouchPoint>& out) : out(out) {}
    std::vector<TouchPoint>& out;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int part0, int index0,
                             const btCollisionObjectWrapper*, int part1, int index1) override {
        if (cp.getDistance() < 0) out.push_back({nullptr, part0, index0, part1, index1});
        return 0;
    }
};

struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(o); body && !body->isStaticOrKinematicObject() && !body->isActive())
            body->activate();
        return true;
    }
};

template <class F> void DeliverTo(GameObject* go, uint32_t hook, const char* name, F&& call) {
    if (!go || !go->alive() || !go->activeInHierarchy() || go->destroyPending()) return;
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(comps[i].get());
        if (!b || !b->alive()) continue;
        const TypeInfo& type = b->GetType();
        const uint32_t hooks = type.cppType && *type.cppType == typeid(*b) ? type.hooks : ~0u;
        if (!(hooks & hook)) continue;
        Engine::SafeCall(b, name, [&] { call(*b); });
        if (!go->alive() || !go->activeInHierarchy()) return;
    }
}

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    int wheel = -1;
    for (int i = 0; i < vehicle->vehicle->getNumWheels(); ++i)
        if (vehicle->vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS == from) wheel = i;
    const float scale = wheel >= 0 ? vehicle->extend[static_cast<size_t>(wheel)] : 1.0f;
    const btVector3 end = from + (to - from) * scale;
    ClosestRay cb(from, end, filter);
    world->rayTest(from, end, cb);
    if (wheel >= 0) vehicle->hit[static_cast<size_t>(wheel)] = cb.collider;
    if (!cb.collider) return nullptr;
    result.m_hitPointInWorld = cb.point;
    result.m_hitNormalInWorld = cb.normal;
    result.m_distFraction = cb.m_closestHitFraction * scale;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

// ---- the world of the running engine --------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get() {
    Engine& e = Engine::Get();
    // Only one engine runs at a time: a world made for another one belongs to an engine that is gone.
    if (!g_world || g_owner != &e) {
        g_world.reset();
        g_world = std::make_unique<PhysicsWorld>();
        g_owner = &e;
    }
    e.AddSystem(g_world.get());
    return *g_world;
}

PhysicsWorld* PhysicsWorld::Find() {
    if (!g_world || !Engine::Exists() || g_owner != &Engine::Get()) return nullptr;
    return g_world.get();
}

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get());
    // Static geometry is updated by hand when it moves; only active objects are refreshed per step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gravity_ = Physics::gravity;
    world_->setGravity(BT(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    for (int i = world_->getNumConstraints() - 1; i >= 0; --i) world_->removeConstraint(world_->getConstraint(i));
    auto& objs = world_->getCollisionObjectArray();
    for (int i = objs.size() - 1; i >= 0; --i) world_->removeCollisionObject(objs[i]);
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::MarkDirty(Collider& c) {
    auto& s = c.state();
    s.dirty = true;
    structureDirty_ = true;
    if (s.queued) return;
    s.queued = true;
    dirty_.push_back(&c);
}

void PhysicsWorld::Add(Collider& c) {
    auto& s = c.state();
    if (s.registered) return;
    s.registered = true;
    s.transform = &c.transform();
    s.index = colliders_.size();
    colliders_.push_back(&c);
    MarkDirty(c);
}

void PhysicsWorld::Remove(Collider& c) {
    auto& s = c.state();
    if (!s.registered) return;
    if (s.queued) {
        std::erase(dirty_, &c);
        s.queued = false;
    }
    Detach(c, true);
    s.registered = false;
    Collider* last = colliders_.back();
    colliders_[s.index] = last;
    last->state().index = s.index;
    colliders_.pop_back();
    EndPairsOf(c);
}

void PhysicsWorld::Add(Rigidbody& b) {
    auto& s = b.state();
    if (s.registered) return;
    s.registered = true;
    s.dirty = true;
    s.index = bodies_.size();
    bodies_.push_back(&b);
    structureDirty_ = true;
    bodiesChanged_ = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    auto& s = b.state();
    if (!s.registered) return;
    for (CharacterJoint* j : joints_) {
        auto& js = j->state();
        if (js.constraint && (js.a == s.body.get() || js.b == s.body.get())) DropJoint(*j);
    }
    DestroyVehicle(s);
    RemoveBodyFromWorld(s);
    if (s.body) s.body->setCollisionShape(&s.empty);
    s.compound.reset();
    for (Collider* c : colliders_) {
        auto& cs = c->state();
        if (cs.owner != &b) continue;
        if (cs.object) {
            world_->removeCollisionObject(cs.object.get());
            cs.object.reset();
        }
        cs.owner = nullptr;
        cs.childIndex = -1;
        MarkDirty(*c);
    }
    s.solids.clear();
    s.wheels.clear();
    s.body.reset();
    s.registered = false;
    Rigidbody* last = bodies_.back();
    bodies_[s.index] = last;
    last->state().index = s.index;
    bodies_.pop_back();
    structureDirty_ = true;
    bodiesChanged_ = true;
}

void PhysicsWorld::Add(CharacterJoint& j) {
    auto& s = j.state();
    if (s.registered) return;
    s.registered = true;
    joints_.push_back(&j);
    jointsDirty_ = true;
}

void PhysicsWorld::Remove(CharacterJoint& j) {
    auto& s = j.state();
    if (!s.registered) return;
    DropJoint(j);
    s.registered = false;
    std::erase(joints_, &j);
}

// ---- structure ------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::OwnerFor(Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->state().registered) return b;
    return nullptr;
}

void PhysicsWorld::ApplyFilter(btCollisionObject& obj, int group, int mask) {
    if (auto* proxy = obj.getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
    }
}

void PhysicsWorld::Detach(Collider& c, bool rebuildOwner) {
    auto& s = c.state();
    if (s.object) {
        world_->removeCollisionObject(s.object.get());
        s.object.reset();
    }
    Rigidbody* owner = s.owner;
    if (owner && owner->state().registered) {
        auto& os = owner->state();
        if (c.isWheel()) {
            std::erase(os.wheels, static_cast<WheelCollider*>(&c));
            DestroyVehicle(os);
            os.dirty = true;
            structureDirty_ = true;
        } else if (std::find(os.solids.begin(), os.solids.end(), &c) != os.solids.end()) {
            // The body must let go of the shape before it is freed.
            RemoveBodyFromWorld(os);
            os.body->setCollisionShape(&os.empty);
            os.compound.reset();
            std::erase(os.solids, &c);
            os.dirty = true;
            structureDirty_ = true;
        }
        if (rebuildOwner && os.dirty) RebuildBody(*owner);
    }
    s.owner = nullptr;
    s.childIndex = -1;
    s.shape.reset();
    s.mesh.reset();
}

void PhysicsWorld::AddOwnObject(Collider& c) {
    auto& s = c.state();
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setWorldTransform(ColliderPose(c));
    s.info = {};
    s.info.collider = &c;
    s.info.owner = s.owner;
    s.info.trigger = s.trigger;
    s.object->setUserPointer(&s.info);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.owner) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // Static geometry sleeps: it is refreshed by hand when moved, and two sleeping objects are not
    // tested against each other.
    if (s.owner)
        s.object->forceActivationState(DISABLE_DEACTIVATION);
    else
        s.object->forceActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(s.object.get(), 1 << s.layer, static_cast<int>(Layers::CollisionMask(s.layer)));
}

void PhysicsWorld::Attach(Collider& c) {
    Detach(c, false);
    auto& s = c.state();
    s.dirty = false;
    s.trigger = c.isTrigger;
    s.layer = std::clamp(c.gameObject().layer, 0, 31);
    s.params.fill(0);
    c.ShapeParams(s.params.data());
    Rigidbody* owner = OwnerFor(c);
    if (c.isWheel()) {
        s.owner = owner;
        if (owner) {
            owner->state().wheels.push_back(static_cast<WheelCollider*>(&c));
            owner->state().dirty = true;
        }
        return;
    }
    Vector3 scale = c.transform().lossyScale();
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    s.shape = c.BuildShape(scale, owner != nullptr);
    if (!s.shape) return;
    s.owner = owner;
    if (!s.trigger && owner) {
        auto& os = owner->state();
        if (os.inWorld) RemoveBodyFromWorld(os);
        os.solids.push_back(&c);
        os.dirty = true;
    } else {
        AddOwnObject(c);
    }
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& s) {
    if (!s.inWorld) return;
    if (s.vehicle) world_->removeAction(s.vehicle->vehicle.get());
    world_->removeRigidBody(s.body.get());
    s.inWorld = false;
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& b) {
    auto& s = b.state();
    world_->addRigidBody(s.body.get(), s.group, s.mask);
    if (s.vehicle) world_->addAction(s.vehicle->vehicle.get());
    s.inWorld = true;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    auto& s = b.state();
    if (!s.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &s.empty);
        s.body = std::make_unique<btRigidBody>(ci);
        s.body->setWorldTransform(PoseOf(b.transform()));
        s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
        s.info = {};
        s.info.body = &b;
        s.info.owner = &b;
        s.body->setUserPointer(&s.info);
        s.mass = -1;  // every setting is applied below
        s.velocity = b.velocity;
        s.angularVelocity = b.angularVelocity;
        s.body->setLinearVelocity(BT(b.velocity));
        s.body->setAngularVelocity(BT(b.angularVelocity));
    }
    DestroyVehicle(s);
    RemoveBodyFromWorld(s);
    s.body->setCollisionShape(&s.empty);
    s.compound.reset();
    s.compoundUsed = false;
    btCollisionShape* shape = &s.empty;
    int group = 0, mask = 0;
    const btTransform bodyPose = s.body->getWorldTransform();
    if (s.solids.size() == 1 && &s.solids[0]->gameObject() == &b.gameObject() &&
        Same(s.solids[0]->localCenter(), Vector3::zero())) {
        shape = s.solids[0]->state().shape.get();
        s.solids[0]->state().childIndex = 0;
    } else if (!s.solids.empty()) {
        s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.solids.size()));
        for (size_t i = 0; i < s.solids.size(); ++i) {
            auto& cs = s.solids[i]->state();
            cs.local = bodyPose.inverse() * ColliderPose(*s.solids[i]);
            cs.childIndex = static_cast<int>(i);
            s.compound->addChildShape(cs.local, cs.shape.get());
        }
        shape = s.compound.get();
        s.compoundUsed = true;
    }
    for (Collider* c : s.solids) {
        group |= 1 << c->state().layer;
        mask |= static_cast<int>(Layers::CollisionMask(c->state().layer));
    }
    if (s.solids.empty()) {
        const int layer = std::clamp(b.gameObject().layer, 0, 31);
        group = 1 << layer;
        mask = static_cast<int>(Layers::CollisionMask(layer));
    }
    s.group = group;
    s.mask = mask;
    s.body->setCollisionShape(shape);
    s.mass = -1;
    PushSettings(b);
    AddBodyToWorld(b);
    if (!s.wheels.empty()) RebuildVehicle(b);
    s.dirty = false;
}

void PhysicsWorld::PushSettings(Rigidbody& b) {
    auto& s = b.state();
    btRigidBody& body = *s.body;
    const float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    const bool kinematicChanged = s.mass >= 0 && s.kinematic != b.isKinematic;
    if (s.mass != b.mass || s.kinematic != b.isKinematic || s.useGravity != b.useGravity ||
        s.constraints != static_cast<int>(b.constraints)) {
        const float mass = std::max(b.mass, 1e-6f);
        if (b.isKinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (body.getCollisionShape() != &s.empty) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.forceActivationState(s.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            body.activate(true);
        }
        const int c = static_cast<int>(b.constraints);
        body.setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
        body.setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
        body.updateInertiaTensor();
        if (b.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(BT(gravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        s.mass = b.mass;
        s.kinematic = b.isKinematic;
        s.useGravity = b.useGravity;
        s.constraints = c;
        s.info.dynamic = !b.isKinematic;
        // The pair filter depends on the kinematic switch: let the broadphase look again.
        if (kinematicChanged && s.inWorld) {
            RemoveBodyFromWorld(s);
            AddBodyToWorld(b);
        }
    }
    if (s.drag != b.drag || s.angularDrag != b.angularDrag || s.dt != dt) {
        // Bullet damps by (1 - d)^dt; this gives v / (1 + drag dt) per step.
        auto damping = [dt](float drag) {
            return drag <= 0 ? 0.0f : 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
        };
        body.setDamping(damping(b.drag), damping(b.angularDrag));
        s.drag = b.drag;
        s.angularDrag = b.angularDrag;
        s.dt = dt;
    }
}

void PhysicsWorld::SyncStructure() {
    if (bodiesChanged_) {
        bodiesChanged_ = false;
        for (Collider* c : colliders_)
            if (!c->state().dirty && OwnerFor(*c) != c->state().owner) MarkDirty(*c);
    }
    // Colliders first (they fill the bodies' lists), then the bodies they changed.
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Collider* c = dirty_[i];
        c->state().queued = false;
        if (c->state().dirty && c->state().registered) Attach(*c);
    }
    dirty_.clear();
    for (Rigidbody* b : bodies_)
        if (b->state().dirty) RebuildBody(*b);
    structureDirty_ = false;
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (CharacterJoint* j : joints_)
            if (!j->state().constraint) MakeJoint(*j);
    }
}

void PhysicsWorld::Sync() {
    if (structureDirty_ || bodiesChanged_ || jointsDirty_) SyncStructure();
}

// ---- vehicles and joints --------------------------------------------------------------------

void PhysicsWorld::DestroyVehicle(BodyState& s) {
    if (!s.vehicle) return;
    if (s.inWorld) world_->removeAction(s.vehicle->vehicle.get());
    s.vehicle.reset();
}

void PhysicsWorld::RebuildVehicle(Rigidbody& b) {
    auto& s = b.state();
    DestroyVehicle(s);
    if (s.wheels.empty() || !s.body) return;
    s.vehicle = std::make_unique<VehicleState>();
    VehicleState& v = *s.vehicle;
    v.raycaster.world = world_.get();
    v.raycaster.vehicle = &v;
    v.raycaster.filter = {s.mask, false, &b};
    v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, s.body.get(), &v.raycaster);
    v.vehicle->setCoordinateSystem(0, 1, 2);
    s.body->forceActivationState(DISABLE_DEACTIVATION);
    const Transform& bt = b.transform();
    const Quaternion inv = Quaternion::Inverse(bt.rotation());
    for (WheelCollider* w : s.wheels) {
        const Transform& wt = w->transform();
        const Vector3 hard = inv * (wt.TransformPoint(w->center) - bt.position());
        const Vector3 down = inv * (-wt.up());
        const Vector3 axle = inv * (-wt.right());  // Bullet rolls along up x axle
        const float full = std::max(0.0f, w->suspensionDistance);
        const float rest = full * std::clamp(w->suspensionSpring.targetPosition, 0.0f, 1.0f);
        btWheelInfo& wi = v.vehicle->addWheel(BT(hard), BT(down), BT(axle), rest, w->radius, v.tuning, false);
        wi.m_maxSuspensionTravelCm = std::max(rest, full - rest) * 100.0f;
        wi.m_maxSuspensionForce = 1e9f;
        wi.m_rollInfluence = 0.1f;
        v.wheels.push_back(w);
        v.extend.push_back((full + w->radius) / std::max(1e-4f, rest + w->radius));
        v.full.push_back(full);
        v.hit.push_back(nullptr);
    }
    if (s.inWorld) world_->addAction(v.vehicle.get());
}

void PhysicsWorld::PushWheels(Rigidbody& b, float dt) {
    auto& v = *b.state().vehicle;
    const float mass = std::max(b.mass, 1e-3f);
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
        WheelCollider& w = *v.wheels[static_cast<size_t>(i)];
        btWheelInfo& wi = v.vehicle->getWheelInfo(i);
        const float r = std::max(w.radius, 1e-3f);
        // Bullet's spring and damper act per unit of chassis mass.
        wi.m_suspensionStiffness = w.suspensionSpring.spring / mass;
        wi.m_wheelsDampingCompression = w.suspensionSpring.damper / mass;
        wi.m_wheelsDampingRelaxation = w.suspensionSpring.damper / mass;
        wi.m_frictionSlip = w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness;
        wi.m_engineForce = w.motorTorque / r;
        wi.m_brake = std::max(0.0f, w.brakeTorque) / r * dt;
        wi.m_steering = w.steerAngle * 3.14159265f / 180.0f;
    }
}

void PhysicsWorld::PullWheels(Rigidbody& b, float dt) {
    auto& v = *b.state().vehicle;
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
        WheelCollider& w = *v.wheels[static_cast<size_t>(i)];
        btWheelInfo& wi = v.vehicle->getWheelInfo(i);
        w.grounded_ = wi.m_raycastInfo.m_isInContact;
        w.rpm_ = dt > 0 ? wi.m_deltaRotation / dt * 60.0f / (2 * 3.14159265f) : 0;
        if (!w.grounded_) wi.m_raycastInfo.m_suspensionLength = v.full[static_cast<size_t>(i)];
        v.vehicle->updateWheelTransform(i, false);
        const btTransform& t = wi.m_worldTransform;
        w.posePosition_ = V(t.getOrigin());
        btQuaternion q;
        t.getBasis().getRotation(q);
        w.poseRotation_ = Q(q);
        w.hasPose_ = true;
        w.hit_ = {};
        if (w.grounded_) {
            w.hit_.point = V(wi.m_raycastInfo.m_contactPointWS);
            w.hit_.normal = V(wi.m_raycastInfo.m_contactNormalWS);
            w.hit_.collider = v.hit[static_cast<size_t>(i)];
            w.hit_.force = wi.m_wheelsSuspensionForce;
        }
    }
}

void PhysicsWorld::MakeJoint(CharacterJoint& j) {
    auto& js = j.state();
    if (js.constraint) return;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    Rigidbody* b = j.connectedBody.get();
    if (!a || !a->state().registered || !a->state().body) return;
    if (b && (!b->state().registered || !b->state().body)) return;
    const Transform& t = j.transform();
    btVector3 x = BT(t.TransformDirection(j.axis)).safeNormalize();
    btVector3 y = BT(t.TransformDirection(j.swingAxis));
    btVector3 z = x.cross(y);
    if (z.length2() < 1e-8f) z = x.cross(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0));
    z.normalize();
    y = z.cross(x);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, BT(t.TransformPoint(j.anchor)));
    btRigidBody& ra = *a->state().body;
    const btTransform frameA = ra.getWorldTransform().inverse() * frame;
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    if (b) {
        btRigidBody& rb = *b->state().body;
        c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, frameA, rb.getWorldTransform().inverse() * frame);
    } else {
        c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, frameA);
    }
    const float rad = 3.14159265f / 180.0f;
    const float s1 = std::clamp(j.swing1Limit.limit, 0.0f, 89.0f) * rad;
    const float s2 = std::clamp(j.swing2Limit.limit, 0.0f, 179.0f) * rad;
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    c->setAngularLowerLimit(btVector3(std::min(j.lowTwistLimit.limit, j.highTwistLimit.limit) * rad, -s1, -s2));
    c->setAngularUpperLimit(btVector3(std::max(j.lowTwistLimit.limit, j.highTwistLimit.limit) * rad, s1, s2));
    world_->addConstraint(c.get(), !j.enableCollision);
    js.a = &ra;
    js.b = b ? b->state().body.get() : nullptr;
    js.constraint = std::move(c);
}

void PhysicsWorld::DropJoint(CharacterJoint& j) {
    auto& js = j.state();
    if (!js.constraint) return;
    world_->removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.a = js.b = nullptr;
    jointsDirty_ = true;
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::PushBody(Rigidbody& b, float dt) {
    auto& s = b.state();
    btRigidBody& body = *s.body;
    PushSettings(b);
    Transform& t = b.transform();
    if (b.isKinematic) {
        if (s.hasMovePosition || s.hasMoveRotation) {
            btTransform target = body.getWorldTransform();
            if (t.hasChanged) target = PoseOf(t);
            if (s.hasMovePosition) target.setOrigin(BT(s.movePosition));
            if (s.hasMoveRotation) target.setRotation(BT(s.moveRotation));
            body.setWorldTransform(target);
        } else if (t.hasChanged) {
            body.setWorldTransform(PoseOf(t));
        }
        s.preVelocity = V(body.getLinearVelocity());
    } else {
        if (t.hasChanged) {
            // Moved by code: the body is placed there (a teleport, velocity kept).
            const btTransform pose = PoseOf(t);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate();
        }
        if (!Same(b.velocity, s.velocity)) {
            body.setLinearVelocity(BT(b.velocity) * body.getLinearFactor());
            body.activate();
        }
        if (!Same(b.angularVelocity, s.angularVelocity)) {
            body.setAngularVelocity(BT(b.angularVelocity) * body.getAngularFactor());
            body.activate();
        }
        if (!Same(s.force, Vector3::zero()) || !Same(s.torque, Vector3::zero())) {
            body.applyCentralForce(BT(s.force));
            body.applyTorque(BT(s.torque));
            body.activate();
        }
        if (!Same(s.torqueImpulse, Vector3::zero())) {
            body.applyTorqueImpulse(BT(s.torqueImpulse));
            body.activate();
        }
        if (s.wakeRequest) body.activate(true);
        s.before = body.getWorldTransform();
        if (s.sleepRequest && s.wheels.empty()) body.setActivationState(ISLAND_SLEEPING);
        s.preVelocity = V(body.getLinearVelocity());
    }
    s.force = s.torque = s.torqueImpulse = Vector3::zero();
    s.sleepRequest = s.wakeRequest = false;
    t.hasChanged = false;
    if (s.vehicle) PushWheels(b, dt);
}

void PhysicsWorld::PushCollider(Collider& c) {
    auto& s = c.state();
    Transform& t = *s.transform;
    if (s.object) {
        // Triggers riding on a body follow it every step; static geometry only when moved.
        if (s.owner || t.hasChanged) {
            btVector3 lo0, hi0, lo1, hi1;
            if (!s.owner) s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo0, hi0);
            s.object->setWorldTransform(ColliderPose(c));
            world_->updateSingleAabb(s.object.get());
            if (!s.owner) {
                t.hasChanged = false;
                // Bodies asleep where static geometry left or arrived wake up (a moved door, a
                // volume placed over a parked car).
                s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo1, hi1);
                lo0.setMin(lo1);
                hi0.setMax(hi1);
                WakeBodies waker;
                broadphase_->aabbTest(lo0, hi0, waker);
            }
        }
    } else if (s.owner && s.childIndex >= 0 && &c.gameObject() != &s.owner->gameObject() && t.hasChanged) {
        // A child collider moved against its body: move the compound's child.
        auto& os = s.owner->state();
        if (os.compoundUsed && os.body) {
            const btTransform local = os.body->getWorldTransform().inverse() * ColliderPose(c);
            if (!(local.getOrigin() - s.local.getOrigin()).fuzzyZero() ||
                std::fabs(local.getRotation().dot(s.local.getRotation())) < 0.999999f) {
                s.local = local;
                os.compound->updateChildTransform(s.childIndex, local, true);
            }
        }
    }
}

void PhysicsWorld::PullBodies() {
    // Parents before children, so that a nested body's own pose is written last.
    order_.assign(bodies_.begin(), bodies_.end());
    bool nested = false;
    depth_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        int d = 0;
        for (Transform* p = order_[i]->transform().parent(); p; p = p->parent()) ++d;
        depth_[i] = d;
        nested |= d > 0;
    }
    if (nested) {
        std::vector<size_t> idx(order_.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return depth_[a] < depth_[b]; });
        std::vector<Rigidbody*> sorted;
        sorted.reserve(idx.size());
        for (size_t i : idx) sorted.push_back(order_[i]);
        order_ = std::move(sorted);
    }
    for (Rigidbody* b : order_) {
        auto& s = b->state();
        if (!s.body) continue;
        btRigidBody& body = *s.body;
        Transform& t = b->transform();
        if (!b->isKinematic) {
            if (body.isActive()) {
                const btTransform& pose = body.getWorldTransform();
                btQuaternion q;
                pose.getBasis().getRotation(q);
                t.SetPositionAndRotation(V(pose.getOrigin()), Q(q));
            }
            s.after = body.getWorldTransform();
            s.stepped = true;
        } else if (s.hasMovePosition || s.hasMoveRotation) {
            const btTransform& pose = body.getWorldTransform();
            btQuaternion q;
            pose.getBasis().getRotation(q);
            t.SetPositionAndRotation(V(pose.getOrigin()), Q(q));
        }
        t.hasChanged = false;
        s.hasMovePosition = s.hasMoveRotation = false;
        b->velocity = s.velocity = V(body.getLinearVelocity());
        b->angularVelocity = s.angularVelocity = V(body.getAngularVelocity());
    }
}

void PhysicsWorld::AnimationStep() {
    const float step = Time::fixedDeltaTime;
    if (!Engine::Exists() || step <= 0) return;
    const float alpha = std::clamp(Engine::Get().fixedAccumulator() / step, 0.0f, 1.0f);
    for (Rigidbody* b : bodies_) {
        auto& s = b->state();
        if (b->interpolation != RigidbodyInterpolation::Interpolate || b->isKinematic || !s.stepped || !s.body) continue;
        Transform& t = b->transform();
        btQuaternion q0, q1;
        s.before.getBasis().getRotation(q0);
        s.after.getBasis().getRotation(q1);
        // Only a body still where the last step left it: one moved by code since keeps that pose.
        if (t.position() != V(s.after.getOrigin())) continue;
        s.shownPosition = V(s.before.getOrigin().lerp(s.after.getOrigin(), alpha));
        s.shownRotation = Q(q0.slerp(q1, alpha));
        const bool changed = t.hasChanged;
        t.SetPositionAndRotation(s.shownPosition, s.shownRotation);
        t.hasChanged = changed;
        s.shown = true;
    }
}

void PhysicsWorld::BeginFrame() {
    for (Rigidbody* b : bodies_) {
        auto& s = b->state();
        if (!s.shown) continue;
        s.shown = false;
        Transform& t = b->transform();
        if (t.position() != s.shownPosition || t.rotation() != s.shownRotation) continue;  // moved by code
        btQuaternion q;
        s.after.getBasis().getRotation(q);
        const bool changed = t.hasChanged;
        t.SetPositionAndRotation(V(s.after.getOrigin()), Q(q));
        t.hasChanged = changed;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0) return;
    SyncStructure();
    if (!Same(gravity_, Physics::gravity)) {
        gravity_ = Physics::gravity;
        world_->setGravity(BT(gravity_));
        for (Rigidbody* b : bodies_)
            if (!b->useGravity && b->state().body) b->state().body->setGravity(btVector3(0, 0, 0));
    }
    for (Rigidbody* b : bodies_) PushBody(*b, dt);
    // Shape, trigger or layer changes made by code since the last step; poses of the rest.
    bool changed = false;
    float params[8];
    for (Collider* c : colliders_) {
        auto& s = c->state();
        std::fill(std::begin(params), std::end(params), 0.0f);
        const int n = std::min(c->ShapeParams(params), 8);
        bool same = c->isTrigger == s.trigger && c->gameObject().layer == s.layer;
        for (int i = 0; i < n && same; ++i) same = params[i] == s.params[static_cast<size_t>(i)];
        if (same) {
            PushCollider(*c);
        } else {
            MarkDirty(*c);
            changed = true;
        }
    }
    if (changed) SyncStructure();

    world_->stepSimulation(dt, 0, dt);
    ++steps_;

    PullBodies();
    for (Rigidbody* b : bodies_)
        if (b->state().vehicle) PullWheels(*b, dt);
    BuildContacts();
}

// ---- contacts -------------------------------------------------------------------------------

namespace {
// Union of the contact hooks of the behaviours on an object, cached until its component count changes.
uint32_t ObjectHooks(GameObject& go, size_t& count, uint32_t& hooks) {
    const auto& comps = go.components();
    if (comps.size() == count) return hooks;
    count = comps.size();
    hooks = 0;
    for (auto& c : comps)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            const TypeInfo& type = b->GetType();
            hooks |= type.cppType && *type.cppType == typeid(*b) ? type.hooks : ~0u;
        }
    return hooks;
}
}  // namespace

uint32_t PhysicsWorld::HooksOf(Collider& c) {
    return ObjectHooks(c.gameObject(), c.state().hookCount, c.state().hooks);
}
uint32_t PhysicsWorld::HooksOf(Rigidbody& b) {
    return ObjectHooks(b.gameObject(), b.state().hookCount, b.state().hooks);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int partId, int index) {
    auto* info = InfoOf(obj);
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    if (!info->body) return nullptr;
    auto& s = info->body->state();
    if (s.solids.empty()) return nullptr;
    if (!s.compoundUsed) return s.solids[0];
    if (partId == -1 && index >= 0 && static_cast<size_t>(index) < s.solids.size()) return s.solids[static_cast<size_t>(index)];
    return s.solids[0];
}

template <class Ends>
void PhysicsWorld::EndPairs(Ends ends, std::vector<Event>& events, std::unordered_map<uint64_t, Pair>& ended) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (!ends(p)) {
            ++it;
            continue;
        }
        if (Collider* a = p.a.get()) --a->state().pairs;
        if (Collider* b = p.b.get()) --b->state().pairs;
        events.push_back({it->first, p.id, Phase::Exit});
        p.ab.contacts.clear();
        p.ba.contacts.clear();
        ended.emplace(it->first, std::move(p));
        it = pairs_.erase(it);
    }
}

void PhysicsWorld::BuildContacts() {
    ++stamp_;
    std::vector<Event>& events = events_;
    events.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* i0 = InfoOf(o0);
        auto* i1 = InfoOf(o1);
        if (!i0 || !i1) continue;
        const bool trigger = i0->trigger || i1->trigger;
        // Manifold points of a volume sliding through another go stale; trigger pairs are tested
        // afresh at the poses the step ended with.
        touches_.clear();
        if (trigger) {
            TriggerProbe probe(touches_);
            world_->contactPairTest(const_cast<btCollisionObject*>(o0), const_cast<btCollisionObject*>(o1), probe);
        } else {
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() <= kTouching)
                    touches_.push_back({&pt, pt.m_partId0, pt.m_index0, pt.m_partId1, pt.m_index1});
            }
        }
        Collider* last0 = nullptr;
        Collider* last1 = nullptr;
        Pair* pair = nullptr;
        bool swap = false;
        for (const TouchPoint& tp : touches_) {
            Collider* c0 = ColliderOf(o0, tp.part0, tp.index0);
            Collider* c1 = ColliderOf(o1, tp.part1, tp.index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0 != last0 || c1 != last1) {
                last0 = c0;
                last1 = c1;
                pair = nullptr;
                if (!Layers::Collide(c0->state().layer, c1->state().layer)) continue;
                // a is the collider with the lower instance id.
                swap = c0->GetInstanceID() > c1->GetInstanceID();
                Collider* a = swap ? c1 : c0;
                Collider* b = swap ? c0 : c1;
                const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
                                     static_cast<uint32_t>(b->GetInstanceID());
                auto [it, inserted] = pairs_.try_emplace(key);
                Pair& p = it->second;
                if (inserted) {
                    p.a = a;
                    p.b = b;
                    p.trigger = trigger;
                    p.id = nextPairId_++;
                    ++a->state().pairs;
                    ++b->state().pairs;
                }
                if (p.stamp == stamp_) {
                    pair = &p;  // already seen this step (another manifold of the same colliders)
                    continue;
                }
                events.push_back({key, p.id, p.stamp == 0 ? Phase::Enter : Phase::Stay});
                p.stamp = stamp_;
                if (p.ra.get() != a->state().owner) p.ra = a->state().owner;
                if (p.rb.get() != b->state().owner) p.rb = b->state().owner;
                Rigidbody* ra = p.ra.get();
                Rigidbody* rb = p.rb.get();
                const uint32_t want = trigger ? HookTrigger : HookCollision;
                p.listened = ((HooksOf(*a) | HooksOf(*b) | (ra ? HooksOf(*ra) : 0u) | (rb ? HooksOf(*rb) : 0u)) & want) != 0;
                if (!trigger && p.listened) {
                    const Vector3 va = ra ? ra->state().preVelocity : Vector3::zero();
                    const Vector3 vb = rb ? rb->state().preVelocity : Vector3::zero();
                    auto fill = [](Collision& col, Collider* other, Rigidbody* otherBody, const Vector3& rel) {
                        col.contacts.clear();
                        col.collider = other;
                        col.rigidbody = otherBody;
                        col.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
                        col.transform = otherBody ? &otherBody->transform() : &other->transform();
                        col.relativeVelocity = rel;
                    };
                    fill(p.ab, b, rb, vb - va);
                    fill(p.ba, a, ra, va - vb);
                }
                pair = &p;
            }
            if (!pair || trigger || !pair->listened || pair->ab.contacts.size() >= 8) continue;
            const btManifoldPoint& pt = *tp.point;
            // Bullet's normal points from body1 toward body0.
            const Vector3 n0 = V(pt.m_normalWorldOnB);
            const Vector3 towardA = swap ? -n0 : n0;
            const Vector3 point = V(pt.getPositionWorldOnB());
            Collider* a = pair->a.get();
            Collider* b = pair->b.get();
            pair->ab.contacts.push_back({point, towardA, pt.getDistance(), a, b});
            pair->ba.contacts.push_back({point, -towardA, pt.getDistance(), b, a});
        }
    }
    std::unordered_map<uint64_t, Pair> ended;
    EndPairs([&](const Pair& p) { return p.stamp != stamp_; }, events, ended);
    if (!events.empty()) {
        // Callbacks may step nothing, but may end pairs (and so call EndPairsOf): work on a copy.
        std::vector<Event> list = events;
        Dispatch(list, &ended);
    }
}

void PhysicsWorld::Dispatch(const std::vector<Event>& events, std::unordered_map<uint64_t, Pair>* ended) {
    for (const Event& e : events) {
        Pair copy;
        if (e.phase == Phase::Exit) {
            auto it = ended->find(e.key);
            if (it == ended->end() || it->second.id != e.id) continue;
            copy = std::move(it->second);
        } else {
            // A callback earlier in this list may have ended the pair.
            auto it = pairs_.find(e.key);
            if (it == pairs_.end() || it->second.id != e.id || !it->second.listened) continue;
            copy = it->second;
        }
        DeliverPair(copy, e.phase);
    }
}

void PhysicsWorld::DeliverPair(const Pair& p, Phase phase) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    auto sides = [&](Collider* self, Rigidbody* body, auto&& deliver) {
        GameObject* own = &self->gameObject();
        deliver(own);
        if (body && body->alive() && &body->gameObject() != own) deliver(&body->gameObject());
    };
    if (p.trigger) {
        const char* name = phase == Phase::Enter ? "OnTriggerEnter" : phase == Phase::Stay ? "OnTriggerStay" : "OnTriggerExit";
        auto side = [&](Collider* self, Rigidbody* body, Collider* other) {
            sides(self, body, [&](GameObject* go) {
                DeliverTo(go, HookTrigger, name, [&](Behaviour& beh) {
                    if (!other->alive()) return;
                    if (phase == Phase::Enter) beh.OnTriggerEnter(*other);
                    else if (phase == Phase::Stay) beh.OnTriggerStay(*other);
                    else beh.OnTriggerExit(*other);
                });
            });
        };
        side(a, p.ra.get(), b);
        if (b->alive() && a->alive()) side(b, p.rb.get(), a);
    } else {
        const char* name =
            phase == Phase::Enter ? "OnCollisionEnter" : phase == Phase::Stay ? "OnCollisionStay" : "OnCollisionExit";
        auto side = [&](Collider* self, Rigidbody* body, const Collision& col) {
            sides(self, body, [&](GameObject* go) {
                DeliverTo(go, HookCollision, name, [&](Behaviour& beh) {
                    if (phase == Phase::Enter) beh.OnCollisionEnter(col);
                    else if (phase == Phase::Stay) beh.OnCollisionStay(col);
                    else beh.OnCollisionExit(col);
                });
            });
        };
        side(a, p.ra.get(), p.ab);
        if (b->alive() && a->alive()) side(b, p.rb.get(), p.ba);
    }
}

void PhysicsWorld::EndPairsOf(const Collider& c) {
    if (c.state().pairs <= 0) return;
    std::vector<Event> events;
    std::unordered_map<uint64_t, Pair> ended;
    EndPairs([&](const Pair& p) { return p.a.get() == &c || p.b.get() == &c; }, events, ended);
    if (!events.empty()) Dispatch(events, &ended);
}

// ---- queries --------------------------------------------------------------------------------

namespace {
// Bullet works in floats: rays are cut at the far side of the world's bounds so that the hit
// fraction keeps its precision for "unlimited" rays.
float ClampLength(btBroadphaseInterface& bp, const Vector3& origin, float maxDistance) {
    btVector3 lo, hi;
    bp.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
        far = std::max(far, (corner - BT(origin)).length());
    }
    far = std::min(far + 1.0f, 1e6f);
    return std::isfinite(maxDistance) ? std::min(maxDistance, far) : far;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, Query q, RaycastHit& hit,
                           const Rigidbody* ignore) {
    Sync();
    const Vector3 d = dir.normalized();
    if (Same(d, Vector3::zero()) || !(maxDistance > 0)) return false;
    const float len = ClampLength(*broadphase_, origin, maxDistance);
    const btVector3 from = BT(origin), to = BT(origin + d * len);
    ClosestRay cb(from, to, {q.mask, q.triggers, ignore});
    world_->rayTest(from, to, cb);
    if (!cb.collider) return false;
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
    world_->rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit r;
        FillHit(r, h.collider, h.point, h.normal, h.fraction * len);
        out.push_back(r);
    }
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, Query q,
                              RaycastHit& hit, const Rigidbody* ignore) {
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
    FillHit(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, Query q) {
    Sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), BT(center)));
    Overlaps cb(&probe, {q.mask, q.triggers, nullptr});
    world_->contactTest(&probe, cb);
    return cb.found;
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
    const auto& s = c.state();
    btVector3 lo, hi;
    if (s.object) {
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
    } else if (s.owner && s.shape && s.owner->state().body) {
        const auto& os = s.owner->state();
        const btTransform pose = os.compoundUsed ? os.body->getWorldTransform() * s.local : os.body->getWorldTransform();
        s.shape->getAabb(pose, lo, hi);
    } else {
        return Bounds(c.transform().position(), Vector3::zero());
    }
    return Bounds(V((lo + hi) * 0.5f), V(hi - lo));
}

void PhysicsWorld::CollectStaticTriangles(std::vector<Vector3>& verts, std::vector<int>& tris, int mask) {
    Sync();
    for (Collider* c : colliders_) {
        auto& s = c->state();
        if (!s.object || s.owner || s.trigger || !(mask & (1 << s.layer))) continue;
        const btTransform pose = s.object->getWorldTransform();
        const int base = static_cast<int>(verts.size());
        const btCollisionShape* shape = s.object->getCollisionShape();
        if (!s.meshVerts.empty()) {
            for (auto& v : s.meshVerts) verts.push_back(V(pose * v));
            for (int i : s.meshTris) tris.push_back(base + i);
        } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            for (int i = 0; i < 8; ++i)
                verts.push_back(V(pose * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z())));
            // cross(v1 - v0, v2 - v0) points out of the box.
            static const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                             {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
            for (auto& f : faces)
                for (int k : f) tris.push_back(base + k);
        } else if (shape->isConvex()) {
            btShapeHull hull(static_cast<const btConvexShape*>(shape));
            hull.buildHull(0);
            for (int i = 0; i < hull.numVertices(); ++i) verts.push_back(V(pose * hull.getVertexPointer()[i]));
            for (int i = 0; i < hull.numIndices(); ++i) tris.push_back(base + static_cast<int>(hull.getIndexPointer()[i]));
        }
    }
}

bool QueryFilter::Accept(const Collider* c) const {
    return c && (mask & (1 << c->state().layer)) && (triggers || !c->state().trigger);
}
