#pragma once
// The physics world of one engine: a Bullet dynamics world, the bodies and colliders registered
// with it, and the contact lists. Private to the physics module.
//
// One fixed step: structure changes are resolved (colliders attached to bodies, compound shapes
// rebuilt), fields changed by code are pushed (poses of moved kinematic and static objects, body
// settings, velocities, forces, wheel inputs), Bullet steps once, dynamic poses and velocities are
// written back, and the touching pairs are compared with the last step's to deliver enter / stay /
// exit. Contacts are dispatched after the step, never inside Bullet. When a collider leaves the
// simulation (disabled, deactivated, destroyed) its pairs are ended at once with an exit, while
// the collider still exists to be named.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

class Collider;
class Rigidbody;
class WheelCollider;
class CharacterJoint;

// What Bullet's user pointer of every collision object points to.
struct PhysicsObjectInfo {
    Rigidbody* body = nullptr;     // set on a body's own object
    Collider* collider = nullptr;  // set on a collider's own object (static geometry, triggers)
    Rigidbody* owner = nullptr;    // the body the object moves with
    bool trigger = false;
    bool dynamic = false;
};

struct ColliderState {
    bool registered = false;
    bool dirty = true;
    Rigidbody* owner = nullptr;
    int childIndex = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: static solids and every trigger
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::vector<btVector3> meshVerts;
    std::vector<int> meshTris;
    PhysicsObjectInfo info;
    std::array<float, 8> params{};
    bool trigger = false;
    int layer = 0;
    btTransform local = btTransform::getIdentity();  // in the owner's frame (compound children)
    size_t index = 0;
    size_t hookCount = ~size_t(0);  // contact hooks of the object's behaviours, cached
    uint32_t hooks = 0;
    int pairs = 0;        // touching pairs it is in
    bool queued = false;  // on the world's list of colliders to attach again
    Transform* transform = nullptr;
};

// How a query sees objects: layers, triggers, and a body to look through.
struct QueryFilter {
    int mask;
    bool triggers;
    const Rigidbody* ignore;
    bool Object(const btCollisionObject* o) const {
        auto* info = static_cast<const PhysicsObjectInfo*>(o->getUserPointer());
        if (!info) return false;
        if (info->trigger && !triggers) return false;
        if (ignore && info->owner == ignore) return false;
        return (o->getBroadphaseHandle()->m_collisionFilterGroup & mask) != 0;
    }
    bool Accept(const Collider* c) const;
};

// Bullet's vehicle casts each wheel's ray only down to the spring's rest length; the ray is cast
// on to full extension here so that an unloaded wheel hangs at the end of its travel.
// When the first wheel casts in a step, one broadphase query over the box around every wheel's
// ray finds the objects near them (in the order a ray's own broadphase walk would meet them);
// each wheel's ray is then tested against those alone, with the same hits as a ray cast through
// the whole world, for one walk of the broadphase a car instead of one a wheel.
struct VehicleState;
struct WheelRaycaster : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    VehicleState* vehicle = nullptr;
    QueryFilter filter{0, false, nullptr};
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    void FindNear();
    std::vector<const btCollisionObject*> near_;
    std::vector<btVector3> nearFrom_;  // each wheel's ray start the objects were found for
};

struct VehicleState {
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelCollider*> wheels;
    std::vector<float> extend;
    std::vector<Collider*> hit;
    std::vector<float> full;
};

struct BodyState {
    bool registered = false;
    bool dirty = true;  // shape to rebuild
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Collider*> solids;  // compound child order
    std::vector<WheelCollider*> wheels;
    std::unique_ptr<VehicleState> vehicle;
    PhysicsObjectInfo info;
    bool compoundUsed = false;
    // What was last given to Bullet, to notice changes made by code.
    float mass = -1, drag = -1, angularDrag = -1, dt = 0;
    bool useGravity = true, kinematic = false, inWorld = false;
    int constraints = -1;
    btVector3 gravity{0, 0, 0};
    Vector3 velocity, angularVelocity;
    Vector3 force, torque, torqueImpulse;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    int group = 0, mask = 0;
    bool sleepRequest = false, wakeRequest = false;
    btTransform before = btTransform::getIdentity();  // pose at the start of the last step
    btTransform after = btTransform::getIdentity();   // and at its end
    bool stepped = false;                             // before/after are from a step
    bool shown = false;                               // the transform holds an interpolated pose
    Vector3 shownPosition;
    Quaternion shownRotation;
    Vector3 preVelocity;
    size_t index = 0;
    size_t hookCount = ~size_t(0);
    uint32_t hooks = 0;
};

// A joint's constraint is in Bullet's world only while one of its bodies is dynamic: between
// kinematic bodies (a living character's ragdoll bones) it does nothing, and Bullet's solver would
// still look through it for every island of every step.
struct JointState {
    bool registered = false;
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool inWorld = false;
    bool noCollision = true;  // the two bodies do not collide while it is in the world
};

// A touching point of a pair as the contact lists read it.
struct TouchPoint {
    const btManifoldPoint* point;  // solid pairs only
    int part0, index0, part1, index1;
};

class PhysicsWorld : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Physics; }
    // The world of the running engine, made on first use.
    static PhysicsWorld& Get();
    // The world of the running engine if it has one.
    static PhysicsWorld* Find();

    PhysicsWorld();
    ~PhysicsWorld() override;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(CharacterJoint& j);
    void Remove(CharacterJoint& j);

    void FixedStep(float dt) override;
    // Interpolated bodies are shown between their last two step poses from the animation step
    // (before LateUpdate) to the start of the next frame, when their simulated pose comes back.
    void AnimationStep() override;
    void BeginFrame() override;
    // Brings in the colliders, bodies and joints added or changed since the last step (queries
    // between steps see them; poses move at the step).
    void Sync();

    struct Query {
        int mask;
        bool triggers;
    };
    // The nearest hit; with `accept`, the nearest it takes (the others are looked through).
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, Query q, RaycastHit& hit,
                 const Rigidbody* ignore = nullptr,
                 const std::function<bool(const RaycastHit&)>* accept = nullptr);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance, Query q);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, Query q,
                    RaycastHit& hit, const Rigidbody* ignore = nullptr);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, Query q);
    void CollectStaticTriangles(std::vector<Vector3>& verts, std::vector<int>& tris, int mask);

    btDiscreteDynamicsWorld& dynamics() { return *world_; }
    // The collider an object's contact or query result refers to (compound child by index).
    static Collider* ColliderOf(const btCollisionObject* obj, int partId, int index);
    static Bounds BoundsOf(const Collider& c);

    int stepCount() const { return steps_; }

private:
    struct Pair {
        Ref<Collider> a, b;
        Ref<Rigidbody> ra, rb;
        bool trigger = false;
        uint32_t listened = ~0u;  // the contact hooks the behaviours on either side have
        uint32_t stamp = 0;
        uint32_t id = 0;
        Collision ab, ba;  // as seen by a and by b
    };
    enum class Phase { Enter, Stay, Exit };
    static uint32_t HookFor(const Pair& p, Phase phase);
    struct Event {
        uint64_t key;
        uint32_t id;
        Phase phase;
    };

    void Attach(Collider& c);
    void MarkDirty(Collider& c);
    void Detach(Collider& c, bool rebuildOwner);
    void RebuildBody(Rigidbody& b);
    void RemoveBodyFromWorld(BodyState& s);
    void AddBodyToWorld(Rigidbody& b);
    void RebuildVehicle(Rigidbody& b);
    void DestroyVehicle(BodyState& s);
    void MakeJoint(CharacterJoint& j);
    void DropJoint(CharacterJoint& j);
    // Puts the constraints of joints with a dynamic body into Bullet's world, takes the others out.
    void PlaceJoints();
    void PushBody(Rigidbody& b, float dt);
    void PushCollider(Collider& c);
    void PushWheels(Rigidbody& b, float dt);
    void PushSettings(Rigidbody& b);
    void SyncStructure();
    void PullBodies();
    void PullWheels(Rigidbody& b, float dt);
    void BuildContacts();
    void AddTouches(const btCollisionObject* o0, const btCollisionObject* o1, bool trigger);
    void Dispatch(const std::vector<Event>& events, std::unordered_map<uint64_t, Pair>* ended);
    void EndPairsOf(const Collider& c);
    // Removes the pairs `ends` picks, each becoming an exit event with its pair kept in `ended`.
    template <class Ends>
    void EndPairs(Ends ends, std::vector<Event>& events, std::unordered_map<uint64_t, Pair>& ended);
    void DeliverPair(const Pair& p, Phase phase);
    static uint32_t HooksOf(Collider& c);
    static uint32_t HooksOf(Rigidbody& b);
    std::vector<TouchPoint> touches_;
    std::vector<Event> events_;
    Rigidbody* OwnerFor(Collider& c) const;
    void AddOwnObject(Collider& c);
    void ApplyFilter(btCollisionObject& obj, int group, int mask);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> dirty_;  // to attach again at the next sync
    std::vector<CharacterJoint*> joints_;
    bool structureDirty_ = false;
    bool jointsDirty_ = false;
    bool jointPlacesDirty_ = false;  // a joint made or a body's kinematic setting pushed since
    bool bodiesChanged_ = false;
    std::vector<int> depth_;
    Vector3 gravity_{0, 0, 0};

    std::unordered_map<uint64_t, Pair> pairs_;
    uint32_t stamp_ = 0;
    uint32_t nextPairId_ = 1;
    int steps_ = 0;
    std::vector<Rigidbody*> order_;  // write-back order, parents first
};
