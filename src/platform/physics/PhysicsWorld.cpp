// The physics world, in five files:
//   PhysicsWorld.cpp          the world's lifetime, registration, structure and sync (colliders
//                             attached to bodies, compound shapes, body settings) and the fixed step
//                             (fields pushed to Bullet, the step, poses pulled back, interpolation);
//   PhysicsWorldVehicles.cpp  raycast vehicles built from a body's wheels, wheel inputs and poses;
//   PhysicsWorldJoints.cpp    character joints (Bullet 6-dof spring constraints);
//   PhysicsWorldContacts.cpp  the pair filter, touching pairs and their enter / stay / exit callbacks;
//   PhysicsWorldQueries.cpp   rays, sphere casts, overlaps, bounds and the static triangles for the navmesh.
// PhysicsWorldDetail.h holds what they share.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

using namespace physics_detail;

namespace {

std::unique_ptr<PhysicsWorld> g_world;
// The engine g_world was made for. It is only compared by address here, so it may outlive that
// engine.
Engine* g_owner = nullptr;

// Wakes the sleeping dynamic bodies whose broadphase boxes overlap the tested box. Returning true
// lets the search go on to the next proxy.
struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(o);
            body && !body->isStaticOrKinematicObject() && !body->isActive())
            body->activate();
        return true;
    }
};

}  // namespace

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
    // Unlike Get, this never creates a world, and it hides one left over from an earlier engine.
    // Destructors and OnDisable rely on that during teardown.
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
    filter_ = MakePairFilter();
    // Set before any object is added, so that no pair is formed without passing the filter.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    SkipTriggerNarrowphase(*dispatcher_);
    gravity_ = Physics::gravity;
    world_->setGravity(BT(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Constraints go first because they refer to bodies. Both loops run backwards, since removal
    // shortens the array being walked. The objects themselves are owned by the collider and body
    // states, not by this world.
    for (int i = world_->getNumConstraints() - 1; i >= 0; --i)
        world_->removeConstraint(world_->getConstraint(i));
    auto& objs = world_->getCollisionObjectArray();
    for (int i = objs.size() - 1; i >= 0; --i) world_->removeCollisionObject(objs[i]);
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::MarkDirty(Collider& c) {
    auto& s = c.state();
    s.dirty = true;
    structureDirty_ = true;
    // The queued flag keeps a collider from entering dirty_ twice, however many changes are made
    // before the next sync.
    if (s.queued) return;
    s.queued = true;
    dirty_.push_back(&c);
}

void PhysicsWorld::Add(Collider& c) {
    auto& s = c.state();
    if (s.registered) return;
    s.registered = true;
    s.transform = &c.transform();
    // The stored index lets Remove fill the gap without a search. No shape is built here; that
    // waits for the next sync.
    s.index = colliders_.size();
    colliders_.push_back(&c);
    MarkDirty(c);
}

void PhysicsWorld::Remove(Collider& c) {
    auto& s = c.state();
    if (!s.registered) return;
    // dirty_ holds plain pointers, so an entry left behind would dangle once the collider is
    // destroyed.
    if (s.queued) {
        std::erase(dirty_, &c);
        s.queued = false;
    }
    // The owner is rebuilt at once, so its body is back in the world without this shape when
    // Remove returns.
    Detach(c, true);
    s.registered = false;
    // The last entry takes the freed slot: removing index 1 of 4 moves entry 3 to slot 1 and
    // updates its stored index. If c is the last entry, it is written over itself and then popped.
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
    // A constraint points at its bodies, so each one that uses this body is dropped before the
    // body is freed.
    for (CharacterJoint* j : joints_) {
        auto& js = j->state();
        if (js.constraint && (js.a == s.body.get() || js.b == s.body.get())) DropJoint(*j);
    }
    DestroyVehicle(s);
    RemoveBodyFromWorld(s);
    // The body is pointed at the empty shape first, because the compound it may be using is freed
    // on the next line.
    if (s.body) s.body->setCollisionShape(&s.empty);
    s.compound.reset();
    for (Collider* c : colliders_) {
        auto& cs = c->state();
        if (cs.owner != &b) continue;
        // Only trigger volumes riding on the body have an object of their own here; solids live in
        // the body's shape and wheels have none.
        if (cs.object) {
            world_->removeCollisionObject(cs.object.get());
            cs.object.reset();
        }
        // The colliders outlive the body. With the owner cleared and the collider queued, the next
        // sync gives it to a body further up or makes it static.
        cs.owner = nullptr;
        cs.childIndex = -1;
        MarkDirty(*c);
    }
    // Cleared as a whole, because the colliders no longer name this body as owner and Detach will
    // not take them out one by one.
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
    // The search starts at the collider's own object, so the nearest body wins. An unregistered
    // body is passed over and the walk continues upward.
    for (Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->state().registered) return b;
    return nullptr;
}

void PhysicsWorld::ApplyFilter(btCollisionObject& obj, int group, int mask) {
    // An object outside the world has no broadphase proxy, and then nothing is changed.
    if (auto* proxy = obj.getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
    }
}

// Undoes Attach: the collider's own object goes first, then its place in the owner, and its shape
// last, when nothing in Bullet points at it. Attach passes rebuildOwner as false because
// SyncStructure rebuilds the bodies afterwards, once each, however many of their colliders
// changed.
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
            // The vehicle was built from the old wheel list; RebuildBody makes a new one from the
            // wheels that remain.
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
    // Bullet keeps the address of s.info, so queries and contacts can get from the object back to
    // the collider.
    s.object->setUserPointer(&s.info);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // An owned collider that gets here is a trigger, as Attach puts owned solids into the body's
    // shape. It is kinematic because it is moved along with the body.
    if (s.owner) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // Static geometry sleeps: it is refreshed by hand when moved, and two sleeping objects are not
    // tested against each other.
    if (s.owner)
        s.object->forceActivationState(DISABLE_DEACTIVATION);
    else
        s.object->forceActivationState(ISLAND_SLEEPING);
    // The group is the layer as one bit: layer 3 gives 8.
    world_->addCollisionObject(s.object.get(), 1 << s.layer,
                               static_cast<int>(Layers::CollisionMask(s.layer)));
}

void PhysicsWorld::Attach(Collider& c) {
    // Detaching first makes Attach work for a rebuild as well as for a new collider.
    Detach(c, false);
    auto& s = c.state();
    s.dirty = false;
    s.trigger = c.isTrigger;
    s.layer = std::clamp(c.gameObject().layer, 0, 31);
    // The trigger flag, layer and shape numbers recorded here are what FixedStep compares against
    // to notice later edits.
    s.params.fill(0);
    c.ShapeParams(s.params.data());
    Rigidbody* owner = OwnerFor(c);
    // A wheel gets no shape or collision object. It is only listed with its body, from which
    // RebuildBody sets up the vehicle.
    if (c.isWheel()) {
        s.owner = owner;
        if (owner) {
            owner->state().wheels.push_back(static_cast<WheelCollider*>(&c));
            owner->state().dirty = true;
        }
        return;
    }
    Vector3 scale = c.transform().lossyScale();
    // Mirrored objects have negative scales; the shapes are built from the magnitudes.
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    s.shape = c.BuildShape(scale, owner != nullptr);
    if (!s.shape) return;
    s.owner = owner;
    // A solid with a body becomes part of that body's shape; triggers and static solids get a
    // collision object of their own.
    if (!s.trigger && owner) {
        auto& os = owner->state();
        // The body stays out of the world while its solids change, until RebuildBody puts it back.
        if (os.inWorld) RemoveBodyFromWorld(os);
        os.solids.push_back(&c);
        os.dirty = true;
    } else {
        AddOwnObject(c);
    }
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& s) {
    if (!s.inWorld) return;
    // The vehicle acts on the body during a step, so it must leave the world with it.
    // AddBodyToWorld puts both back.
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

// Remakes the shape, filter, settings and vehicle of a body from its current lists of solids and
// wheels. The btRigidBody itself is kept after the first call, and with it the velocities. The
// solids must already have their shapes, which is why SyncStructure attaches colliders first.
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
    // A body moved by code since the last step is rebuilt where it now is: its colliders' offsets are
    // taken against that pose (against the old one, a collider switched on again after a teleport
    // would sit off the body by the distance moved).
    if (b.transform().hasChanged) {
        const btTransform pose = PoseOf(b.transform());
        s.body->setWorldTransform(pose);
        s.body->setInterpolationWorldTransform(pose);
    }
    const btTransform bodyPose = s.body->getWorldTransform();
    // A lone solid centred on the body's own object needs no offset, so its shape is used
    // directly. compoundUsed stays false, which tells PushCollider that there is no child to move.
    if (s.solids.size() == 1 && &s.solids[0]->gameObject() == &b.gameObject() &&
        Same(s.solids[0]->localCenter(), Vector3::zero())) {
        shape = s.solids[0]->state().shape.get();
        s.solids[0]->state().childIndex = 0;
    } else if (!s.solids.empty()) {
        s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.solids.size()));
        for (size_t i = 0; i < s.solids.size(); ++i) {
            auto& cs = s.solids[i]->state();
            // The child's offset is its pose seen from the body: without rotation, a body at x =
            // 10 and a collider at x = 12 give 2.
            cs.local = bodyPose.inverse() * ColliderPose(*s.solids[i]);
            cs.childIndex = static_cast<int>(i);
            s.compound->addChildShape(cs.local, cs.shape.get());
        }
        shape = s.compound.get();
        s.compoundUsed = true;
    }
    for (Collider* c : s.solids) {
        // Bullet filters the body as a whole, so it gets the union of its solids' layers: layers 0
        // and 3 give the group 1 | 8 = 9.
        group |= 1 << c->state().layer;
        mask |= static_cast<int>(Layers::CollisionMask(c->state().layer));
    }
    if (s.solids.empty()) {
        // Nothing of a body without colliders can touch anything (a ragdoll bone whose collider is
        // off, a body carrying only trigger volumes): it pairs with nothing in the broadphase.
        group = 1 << std::clamp(b.gameObject().layer, 0, 31);
        mask = 0;
    }
    s.group = group;
    s.mask = mask;
    s.body->setCollisionShape(shape);
    // A new shape means a new inertia. The negative mass matches no recorded setting, so
    // PushSettings applies everything again.
    s.mass = -1;
    PushSettings(b);
    AddBodyToWorld(b);
    // Comes last, when the body has its final shape and is in the world.
    if (!s.wheels.empty()) RebuildVehicle(b);
    s.dirty = false;
}

void PhysicsWorld::PushSettings(Rigidbody& b) {
    auto& s = b.state();
    btRigidBody& body = *s.body;
    const float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    // A negative recorded mass means that nothing is applied yet, so there is no earlier kinematic
    // state to compare with.
    const bool kinematicChanged = s.mass >= 0 && s.kinematic != b.isKinematic;
    // Settings go to Bullet only when they differ from those last applied. An unchanged body is
    // not touched, so this call does not wake it at every step.
    if (s.mass != b.mass || s.kinematic != b.isKinematic || s.useGravity != b.useGravity ||
        s.constraints != static_cast<int>(b.constraints)) {
        // Bullet takes zero mass to mean a static body, so a dynamic one gets at least a tiny
        // mass.
        const float mass = std::max(b.mass, 1e-6f);
        if (b.isKinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            // Without a real shape the inertia stays zero, which Bullet treats as infinite:
            // torques do not turn such a body.
            if (body.getCollisionShape() != &s.empty)
                body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            // A body with wheels is never allowed to fall asleep.
            body.forceActivationState(s.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            body.activate(true);
        }
        const int c = static_cast<int>(b.constraints);
        // Bits 2, 4 and 8 lock movement along x, y and z; 16, 32 and 64 lock turning about them. A
        // value of 80 is 16 + 64 and locks turning about x and z.
        body.setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
        body.setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
        body.updateInertiaTensor();
        if (b.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(BT(gravity_));
        } else {
            // Without this flag Bullet would give the body the world's gravity again whenever it
            // is added to the world.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        s.mass = b.mass;
        s.kinematic = b.isKinematic;
        jointPlacesDirty_ = true;  // its joints may go into the world or out of it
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
            // With drag 1 and dt 0.02, d = 1 - 1.02^-50, about 0.63. Bullet's (1 - d)^0.02 is then
            // 1 / 1.02, the wanted factor for one step. The result depends on dt, so a new step
            // length also calls for new damping.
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
        // When bodies have come or gone, only the colliders whose nearest body is now a different
        // one are queued.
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
    // Cleared only now, because detaching colliders in the loop above raises it again.
    structureDirty_ = false;
    // Joints come last, as they connect Bullet bodies that the loop above may have just created.
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (CharacterJoint* j : joints_)
            if (!j->state().constraint) MakeJoint(*j);
    }
}

// Lets queries between steps see colliders and bodies added since the last one. When nothing is
// pending it costs three tests.
void PhysicsWorld::Sync() {
    if (structureDirty_ || bodiesChanged_ || jointsDirty_) SyncStructure();
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::PushBody(Rigidbody& b, float dt) {
    auto& s = b.state();
    btRigidBody& body = *s.body;
    PushSettings(b);
    Transform& t = b.transform();
    if (b.isKinematic) {
        if (s.hasMovePosition || s.hasMoveRotation) {
            // Starts from the current pose and replaces only the requested half, so a move without
            // a rotation request keeps the rotation.
            btTransform target = body.getWorldTransform();
            if (t.hasChanged) target = PoseOf(t);
            if (s.hasMovePosition) target.setOrigin(BT(s.movePosition));
            if (s.hasMoveRotation) target.setRotation(BT(s.moveRotation));
            body.setWorldTransform(target);
        } else if (t.hasChanged) {
            body.setWorldTransform(PoseOf(t));
        }
        // Bullet works out a kinematic body's velocity while stepping, so this is the value from
        // the previous step.
        s.preVelocity = V(body.getLinearVelocity());
    } else {
        if (t.hasChanged) {
            // Moved by code: the body is placed there (a teleport, velocity kept).
            const btTransform pose = PoseOf(t);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate();
        }
        // PullBodies writes the same value to the field and to s.velocity, so a difference means
        // that code has set the field since. The linear factor then drops the locked axes: with y
        // locked, (1, 5, 0) becomes (1, 0, 0).
        if (!Same(b.velocity, s.velocity)) {
            body.setLinearVelocity(BT(b.velocity) * body.getLinearFactor());
            body.activate();
        }
        if (!Same(b.angularVelocity, s.angularVelocity)) {
            body.setAngularVelocity(BT(b.angularVelocity) * body.getAngularFactor());
            body.activate();
        }
        if (!Same(s.force, Vector3::zero()) || !Same(s.torque, Vector3::zero())) {
            // Bullet clears forces at the end of the step, so the sums gathered since the last
            // step act for one step only.
            body.applyCentralForce(BT(s.force));
            body.applyTorque(BT(s.torque));
            body.activate();
        }
        // An impulse changes the angular velocity at once, so it must follow the velocity writes
        // above, which would overwrite it.
        if (!Same(s.torqueImpulse, Vector3::zero())) {
            body.applyTorqueImpulse(BT(s.torqueImpulse));
            body.activate();
        }
        if (s.wakeRequest) body.activate(true);
        // Taken after any teleport, so that interpolation does not glide the body across the jump.
        s.before = body.getWorldTransform();
        if (s.sleepRequest && s.wheels.empty()) body.setActivationState(ISLAND_SLEEPING);
        s.preVelocity = V(body.getLinearVelocity());
    }
    s.force = s.torque = s.torqueImpulse = Vector3::zero();
    s.sleepRequest = s.wakeRequest = false;
    // From here on a set flag means that something moved the object after this push.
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
                // Merges the old and new boxes: a move from x 0..1 to x 5..6 tests 0..6, which
                // also wakes bodies in between.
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
            // q and -q are the same rotation, hence the absolute value. The dot product is the
            // cosine of half the angle, so turns below about 0.16 degrees are skipped. The
            // comparison is with the last applied offset, so slow drift adds up until it passes
            // the limit.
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
        // Depth is the number of ancestors, whether or not they carry bodies. If no body has a
        // parent, the sort is skipped.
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
            // A sleeping body has not moved, so its transform is left alone.
            if (body.isActive()) {
                const btTransform& pose = body.getWorldTransform();
                btQuaternion q;
                pose.getBasis().getRotation(q);
                t.SetPositionAndRotation(V(pose.getOrigin()), Q(q));
            }
            s.after = body.getWorldTransform();
            // Tells AnimationStep that s.before and s.after now hold a real step to blend between.
            s.stepped = true;
        } else if (s.hasMovePosition || s.hasMoveRotation) {
            // Only a body driven by move requests needs its pose written back; otherwise the
            // transform was the source of the pose.
            const btTransform& pose = body.getWorldTransform();
            btQuaternion q;
            pose.getBasis().getRotation(q);
            t.SetPositionAndRotation(V(pose.getOrigin()), Q(q));
        }
        // Writing the pose must not count as a move by code, or the next PushBody would treat it
        // as a teleport.
        t.hasChanged = false;
        s.hasMovePosition = s.hasMoveRotation = false;
        b->velocity = s.velocity = V(body.getLinearVelocity());
        b->angularVelocity = s.angularVelocity = V(body.getAngularVelocity());
    }
}

void PhysicsWorld::AnimationStep() {
    const float step = Time::fixedDeltaTime;
    if (!Engine::Exists() || step <= 0) return;
    // The share of a step that has built up since the last one: 0.005 s of a 0.02 s step gives
    // 0.25. The shown pose is a quarter of the way from s.before to s.after, so it trails the
    // simulation by up to one step.
    const float alpha = std::clamp(Engine::Get().fixedAccumulator() / step, 0.0f, 1.0f);
    for (Rigidbody* b : bodies_) {
        auto& s = b->state();
        if (b->interpolation != RigidbodyInterpolation::Interpolate || b->isKinematic || !s.stepped ||
            !s.body)
            continue;
        Transform& t = b->transform();
        btQuaternion q0, q1;
        s.before.getBasis().getRotation(q0);
        s.after.getBasis().getRotation(q1);
        // Only a body still where the last step left it: one moved by code since keeps that pose.
        if (t.position() != V(s.after.getOrigin())) continue;
        s.shownPosition = V(s.before.getOrigin().lerp(s.after.getOrigin(), alpha));
        s.shownRotation = Q(q0.slerp(q1, alpha));
        // The flag is put back because a pose written for display is not a move by code.
        const bool changed = t.hasChanged;
        t.SetPositionAndRotation(s.shownPosition, s.shownRotation);
        t.hasChanged = changed;
        s.shown = true;
    }
}

// Takes back the poses AnimationStep wrote for display, so that code running in the frame sees the
// simulated ones. Without this, AnimationStep would find the body away from s.after and stop
// blending it.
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
    // Must come before the push loop, because PushBody uses the Bullet body that RebuildBody
    // creates.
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
        // Exact comparison is right here: unchanged fields give the same numbers each time, and
        // any real edit should count.
        for (int i = 0; i < n && same; ++i) same = params[i] == s.params[static_cast<size_t>(i)];
        if (same) {
            PushCollider(*c);
        } else {
            MarkDirty(*c);
            changed = true;
        }
    }
    // A second sync lets these edits count in this same step. The Bullet bodies are kept, so
    // velocities already pushed survive the rebuild.
    if (changed) SyncStructure();
    // Placed after the settings and both syncs, since a kinematic switch or a rebuilt body can
    // change which joints belong in the world.
    PlaceJoints();

    // With zero substeps Bullet advances once by exactly dt, without its own time accumulator; the
    // engine already keeps one.
    world_->stepSimulation(dt, 0, dt);
    ++steps_;

    PullBodies();
    for (Rigidbody* b : bodies_)
        if (b->state().vehicle) PullWheels(*b, dt);
    // Contacts are built last, when transforms, velocity fields and wheels hold the results of
    // this step.
    BuildContacts();
}
