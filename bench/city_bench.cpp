// The populated city, headless, against the raw libraries doing the same physics and crowd work in
// the same run. Arg = number of traffic cars (30, 80 and 160).
//
// Layer: the generated city "Gameplay Openworld" with kPeople people around the hero (the city's
// person prefab, each walking on its navigation agent), the traffic cars placed by the traffic
// manager as close to the hero as the streets have room for, their far cleanup turned off so
// that every car placed drives for the whole run, gunfire heard every 2 s
// (GlobalConstant::runOnFire, passed on by the alarm samplers) and one person killed every 0.5 s
// (status hp 0: the body falls as a ragdoll and is gone 5 s later; a new person walks in, so the
// street keeps its count). The whole engine frame is timed.
//
// Raw: a btDiscreteDynamicsWorld holding the same static colliders as the city (its shapes), one
// capsule body per person carrying the person's ragdoll bones as the layer's do (kinematic bodies
// with the bones' shapes while the person lives, falling free on joints between them when the
// person dies), one raycast vehicle with its wheels for every vehicle of the layer's city (the
// traffic cars driving with their obstacle ray ahead, the city's own parked cars braked), the same
// ground rays, an alarm
// sphere query every 0.2 s, and a dtCrowd on the city's navigation mesh with one agent per person
// walking to targets, with the same deaths and the same schedule. No game objects.
//
// Every frame's time is recorded on both sides; the median and the 99th percentile are the
// counters, with the vehicles each side simulated at the start of the run and at its end
// (cars_start, cars: traffic and parked), and the ratio layer / raw is printed at the end. Run on
// one core:
//
//   taskset -c 3 build/release/bench/city_bench
//
// Instructions a frame, whatever the load (the 120 warm-up frames and N measured ones):
//
//   CITY_BENCH_FRAMES=300 valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*LayerStreet::Frame*' build/release/bench/city_bench --benchmark_filter=Layer/160
//
// (one command line).
//
// Targets: median frame at most 3 ms, p99 at most 5 ms, the layer at most 1.2 times the raw side.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RawWalker.h"
#include "effects/DestroySceneObject.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"

namespace {

constexpr int kPeople = 300;
constexpr int kWarmupFrames = 120;
// Frames measured: 1200 (20 s of game time); CITY_BENCH_FRAMES=N measures N instead, e.g. a short
// run under callgrind, whose instruction counts do not move with the machine's load.
int MeasuredFrames() {
    const char* n = std::getenv("CITY_BENCH_FRAMES");
    const int frames = n ? std::atoi(n) : 0;
    return frames > 0 ? frames : 1200;
}
const int kFrames = MeasuredFrames();
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixed = 0.02f;
constexpr int kAlarmFrames = 120;     // gunfire heard every 2 s
constexpr int kDeathFrames = 30;      // one death every 0.5 s
constexpr int kRagdollFrames = 300;   // a body lies 5 s
constexpr int kSampleFrames = 12;     // the alarm samplers look around every 0.2 s
constexpr float kAlarmRadius = 30;    // and this far
constexpr float kStreetRadius = 150;  // people live this close to the hero
constexpr float kPush = 8;            // a killed body's push away from the hero
constexpr float kCarRadius = 140;     // cars are placed this close to the hero first, inside the cleanup
const char* const kPersonPrefab = "prefabs/sparring_partner.json";

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

struct Figures {
    double median = 0, p99 = 0;
    int cars = 0;  // vehicles simulated to the end
};
std::map<int, Figures> g_layer, g_raw;

void Report(benchmark::State& state, const std::vector<double>& ms, int cars, std::map<int, Figures>& into) {
    Figures f{Percentile(ms, 0.5), Percentile(ms, 0.99), cars};
    into[static_cast<int>(state.range(0))] = f;
    state.counters["cars"] = cars;
    state.counters["median_ms"] = f.median;
    state.counters["p99_ms"] = f.p99;
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

// What both sides share: the same street points, targets and victims, drawn from one seed on the
// loaded city.
struct Plan {
    Vector3 hero;
    std::vector<Vector3> homes;    // where people start and where newcomers walk in
    std::vector<Vector3> targets;  // where they walk to
    std::vector<int> victims;      // index into the living, taken modulo their number
};

Vector3 StreetPoint(std::mt19937& rng, const Vector3& around) {
    std::uniform_real_distribution<float> d(-kStreetRadius, kStreetRadius);
    for (int attempt = 0; attempt < 200; ++attempt) {
        NavMeshHit hit;
        const Vector3 p{around.x + d(rng), around.y, around.z + d(rng)};
        if (NavMesh::SamplePosition(p, hit, 4, NavMesh::AllAreas)) return hit.position;
    }
    return around;
}

Plan MakePlan(const Vector3& hero) {
    Plan plan;
    plan.hero = hero;
    std::mt19937 rng(14);
    const int deaths = (kWarmupFrames + kFrames) / kDeathFrames + 1;
    for (int i = 0; i < kPeople + deaths; ++i) plan.homes.push_back(StreetPoint(rng, hero));
    for (int i = 0; i < 4 * kPeople; ++i) plan.targets.push_back(StreetPoint(rng, hero));
    for (int i = 0; i < deaths; ++i) plan.victims.push_back(static_cast<int>(rng() % 100000));
    return plan;
}

// The loaded city: its hero, its traffic manager and the person prefab.
struct City {
    EngineScope scope;
    Transform* hero = nullptr;
    TrafficManager* traffic = nullptr;
    Prefab person;
    std::string error;

    City() {
        Debug::SetEcho(false);
        Assets::SetContentRoot(GP_SOURCE_DIR "/content");
        Project::Load();
        SceneManager::Configure();
        if (!SceneManager::LoadSceneNow("Gameplay Openworld")) {
            error = "the city scene did not load";
            return;
        }
        scope.Frames(2);
        traffic = TrafficManager::Instance.get();
        GameObject* h = GameObject::FindWithTag("Player");
        hero = h ? &h->transform() : nullptr;
        person = PrefabFromPath(kPersonPrefab);
        if (!traffic) error = "the city has no traffic manager";
        if (!hero) error = "the city has no hero";
        if (!person) error = std::string("no person prefab ") + kPersonPrefab;
    }

    // Cars spread over the streets around the hero: inside the far cleanup's distance as the traffic
    // manager keeps them in play, and where the streets there have no room for more, in rings
    // farther out. The cleanup of each car is then turned off: a car placed or driving outside it
    // would be removed and the layer would simulate far fewer cars than it placed and than the raw
    // side does.
    bool PlaceCars(int cars) {
        traffic->SetEnabled(false);
        traffic->minSpawnDistance = 0;
        traffic->maxVehicles = cars;
        for (float radius = kCarRadius; radius <= kCarRadius + 200 && traffic->currentVehicles < cars;
             radius += 40) {
            traffic->maxSpawnDistance = radius;
            for (int attempt = 0; attempt < 20 * cars && traffic->currentVehicles < cars; ++attempt)
                traffic->SpawnVehicle();
        }
        for (DestroySceneObject* cleanup : Object::FindObjectsOfType<DestroySceneObject>())
            if (cleanup->vehicle) cleanup->clearDistance = std::numeric_limits<float>::infinity();
        return traffic->currentVehicles >= cars;
    }

    // Every vehicle of the city: a root body with wheels (the traffic cars and the parked ones).
    static std::vector<GameObject*> Vehicles() {
        std::vector<GameObject*> out;
        for (Rigidbody* rb : Object::FindObjectsOfType<Rigidbody>())
            if (!rb->gameObject().GetComponentsInChildren<WheelCollider>().empty() &&
                rb->gameObject().transform().parent() == nullptr)
                out.push_back(&rb->gameObject());
        return out;
    }
};

// ---- the game layer ---------------------------------------------------------------------------

struct LayerPerson {
    Ref<GameObject> go;
    Ref<NavMeshAgent> agent;
    Ref<StatusInGame> status;
    int diedAt = -1;
};

class LayerStreet {
public:
    LayerStreet(City& city, const Plan& plan) : city_(city), plan_(plan) {
        for (int i = 0; i < kPeople; ++i) Spawn();
    }

    void Frame(int frame) {
        if (frame % kAlarmFrames == 0) {
            GlobalConstant::runOnFire = true;
            // Without their own behaviour the walkers near the shots are sent elsewhere here.
            if (!selfDriven_)
                for (auto& p : people_)
                    if (p.go && p.diedAt < 0 && Near(p)) Retarget(p);
        }
        if (frame % kDeathFrames == 0) Kill();
        if (!selfDriven_) {
            for (auto& p : people_) {
                if (!p.go || p.diedAt >= 0 || !p.agent) continue;
                if (p.agent->remainingDistance() < 1.0f) Retarget(p);
            }
            for (auto& p : people_)
                if (p.go && p.diedAt >= 0 && frame - p.diedAt >= kRagdollFrames) Object::Destroy(p.go.get());
        }
        Engine::Get().Frame(kFrame);
        ++frame_;
        std::erase_if(people_, [](const LayerPerson& p) { return !p.go; });
    }

    int ragdolls() const {
        int n = 0;
        for (auto& p : people_) n += p.go && p.diedAt >= 0;
        return n;
    }
    int alive() const { return static_cast<int>(people_.size()) - ragdolls(); }
    bool selfDriven() const { return selfDriven_; }

private:
    bool Near(const LayerPerson& p) const {
        return (p.go->transform().position() - plan_.hero).sqrMagnitude() < kAlarmRadius * kAlarmRadius;
    }
    void Retarget(LayerPerson& p) {
        p.agent->SetDestination(plan_.targets[nextTarget_++ % plan_.targets.size()]);
    }
    void Spawn() {
        const Vector3 at = plan_.homes[nextHome_++ % plan_.homes.size()];
        GameObject* go = Object::Instantiate(city_.person, at, Quaternion::identity());
        if (!go) return;
        LayerPerson p;
        p.go = go;
        p.agent = go->GetComponent<NavMeshAgent>();
        selfDriven_ = p.agent != nullptr;
        if (!p.agent) p.agent = go->AddComponent<NavMeshAgent>();
        p.status = go->GetComponent<StatusInGame>();
        people_.push_back(p);
        if (!selfDriven_) Retarget(people_.back());
    }
    void Kill() {
        std::vector<LayerPerson*> living;
        for (auto& p : people_)
            if (p.go && p.diedAt < 0) living.push_back(&p);
        if (living.empty()) return;
        LayerPerson& v =
            *living[static_cast<size_t>(plan_.victims[nextVictim_++ % plan_.victims.size()]) % living.size()];
        if (v.status) v.status->hp = 0;
        v.diedAt = frame_;
        Spawn();
    }

    City& city_;
    const Plan& plan_;
    std::vector<LayerPerson> people_;
    bool selfDriven_ = false;
    size_t nextHome_ = 0, nextTarget_ = 0, nextVictim_ = 0;
    int frame_ = 0;
};

// Warms a street up, then times each of its measured frames (milliseconds).
template <class Street>
std::vector<double> TimeFrames(benchmark::State& state, Street& street) {
    int frame = 0;
    for (; frame < kWarmupFrames; ++frame) street.Frame(frame);
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        street.Frame(frame++);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
}

void BM_CityFrame_Layer(benchmark::State& state) {
    City city;
    if (!city.error.empty()) {
        state.SkipWithError(city.error.c_str());
        return;
    }
    const int cars = static_cast<int>(state.range(0));
    if (!city.PlaceCars(cars)) {
        state.SkipWithError("could not place every car");
        return;
    }
    const Plan plan = MakePlan(city.hero->position());
    LayerStreet street(city, plan);
    const int carsAtStart = static_cast<int>(City::Vehicles().size());
    const std::vector<double> ms = TimeFrames(state, street);
    Report(state, ms, static_cast<int>(City::Vehicles().size()), g_layer);
    state.counters["cars_start"] = carsAtStart;
    state.counters["traffic"] = city.traffic->currentVehicles;
    state.counters["people"] = street.alive();
    state.counters["ragdolls"] = street.ragdolls();
}
BENCHMARK(BM_CityFrame_Layer)
    ->Arg(30)
    ->Arg(80)
    ->Arg(160)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames)
    ->UseRealTime();

// ---- raw Bullet + DetourCrowd ------------------------------------------------------------------

// What the raw side copies from a person of the layer: the body's shape, mass and kind, and its
// ragdoll: each bone's body (shape, mass, pose against the person's body) and the joints between
// them (bone indices; -1 is the person's own body).
struct PersonModel {
    btCollisionShape* shape = nullptr;
    float mass = 70;
    bool kinematic = false;
    struct Bone {
        btCollisionShape* shape;
        float mass;
        btTransform local;
    };
    std::vector<Bone> bones;
    struct Joint {
        int a, b;
        btTransform frameA, frameB;  // in each body's frame
    };
    std::vector<Joint> joints;
};

struct CarModel {
    btCollisionShape* shape = nullptr;
    float mass = 1000;
    bool driven = false;  // a traffic car on its way; the others are parked, braked
    btTransform start;
    struct Wheel {
        btVector3 at;
        float radius, rest;
        bool front;
    };
    std::vector<Wheel> wheels;
};

class RawStreet {
public:
    RawStreet(City& city, const Plan& plan) : plan_(plan) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        CopyStatics();
        ModelPerson(city);
        ModelCars();
        nav_ = std::make_unique<NavWorld>(NavMesh::GetNavMeshData());
        NavWorld::SetupFilter(filter_, NavMesh::AllAreas);
        for (int i = 0; i < kPeople; ++i) Spawn();
    }
    ~RawStreet() {
        for (auto& c : cars_) world_.removeAction(c.vehicle.get());
        for (auto& j : joints_) world_.removeConstraint(j.get());
        for (auto& b : bodies_)
            if (b) world_.removeRigidBody(b.get());
        for (auto& s : statics_) world_.removeCollisionObject(s.get());
    }
    bool ok() const { return nav_ && nav_->ok(); }

    void Frame(int frame) {
        if (frame % kAlarmFrames == 0)
            for (auto& p : people_)
                if (p.diedAt < 0 && Near(p)) Retarget(p);
        if (frame % kDeathFrames == 0) Kill();
        if (frame % kSampleFrames == 0) Sample();
        for (auto& p : people_)
            if (p.diedAt >= 0 && frame_ - p.diedAt >= kRagdollFrames) Remove(p);
        std::erase_if(people_, [](const Person& p) { return p.gone; });

        accumulator_ += kFrame;
        for (int n = 0; accumulator_ >= kFixed && n < 5; ++n) {
            accumulator_ -= kFixed;
            FixedStep();
        }
        nav_->crowd->update(kFrame, nullptr);
        for (auto& p : people_)
            if (p.diedAt < 0 && Arrived(p)) Retarget(p);
        ++frame_;
    }

private:
    struct Person {
        btRigidBody* body = nullptr;
        int agent = -1;
        Vector3 goal;
        std::vector<btRigidBody*> bones;  // kinematic, carried with the body, while alive
        std::vector<btTypedConstraint*> joints;
        int diedAt = -1;
        bool gone = false;
    };
    struct Car {
        btRigidBody* chassis = nullptr;
        std::unique_ptr<btRaycastVehicle> vehicle;
        bool driven = false;
    };

    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = at;
        bodies_.push_back(std::make_unique<btRigidBody>(ci));
        world_.addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }
    void DropBody(btRigidBody* b) {
        for (auto& owned : bodies_)
            if (owned.get() == b) {
                world_.removeRigidBody(b);
                owned.reset();
            }
        std::erase_if(bodies_, [](const auto& p) { return !p; });
    }

    // Every collision object of the city that is not a body and does not move with one: the
    // buildings, streets, props and trigger volumes, with their shapes and collision filters.
    void CopyStatics() {
        auto& layer = PhysicsWorld::Get().dynamics();
        for (int i = 0; i < layer.getNumCollisionObjects(); ++i) {
            btCollisionObject* o = layer.getCollisionObjectArray()[i];
            if (btRigidBody::upcast(o)) continue;
            auto* info = static_cast<const PhysicsObjectInfo*>(o->getUserPointer());
            if (!info || info->owner) continue;
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(o->getCollisionShape());
            copy->setWorldTransform(o->getWorldTransform());
            copy->setCollisionFlags(o->getCollisionFlags());
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            world_.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup,
                                      proxy->m_collisionFilterMask);
            statics_.push_back(std::move(copy));
        }
    }
    void ModelPerson(City& city) {
        GameObject* go =
            Object::Instantiate(city.person, plan_.hero + Vector3(0, 500, 0), Quaternion::identity());
        PhysicsWorld::Get().Sync();
        auto* root = go->GetComponent<Rigidbody>();
        if (root) {
            person_.mass = root->mass;
            person_.kinematic = root->isKinematic;
            if (root->state().body) person_.shape = root->state().body->getCollisionShape();
        }
        if (!person_.shape) {
            ownShapes_.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.2f));
            person_.shape = ownShapes_.back().get();
        }
        const btTransform rootPose =
            root && root->state().body ? root->state().body->getWorldTransform() : btTransform::getIdentity();
        std::vector<Rigidbody*> bones;
        for (Rigidbody* rb : go->GetComponentsInChildren<Rigidbody>(true)) {
            if (rb == root || !rb->state().body) continue;
            bones.push_back(rb);
            person_.bones.push_back({rb->state().body->getCollisionShape(), std::max(rb->mass, 1.0f),
                                     rootPose.inverse() * rb->state().body->getWorldTransform()});
        }
        auto index = [&](const Rigidbody* rb) {
            const auto it = std::find(bones.begin(), bones.end(), rb);
            return it == bones.end() ? -1 : static_cast<int>(it - bones.begin());
        };
        for (CharacterJoint* j : go->GetComponentsInChildren<CharacterJoint>(true)) {
            const int a = index(j->GetComponent<Rigidbody>());
            if (a < 0) continue;
            const int b = index(j->connectedBody.get());
            // The joint's frame at bone a's origin, as both bodies stand in the prefab.
            const btTransform at = rootPose * person_.bones[static_cast<size_t>(a)].local;
            const btTransform other =
                b < 0 ? rootPose : rootPose * person_.bones[static_cast<size_t>(b)].local;
            person_.joints.push_back({a, b, btTransform::getIdentity(), other.inverse() * at});
        }
    }
    void ModelCars() {
        for (GameObject* car : City::Vehicles()) {
            auto* rb = car->GetComponent<Rigidbody>();
            if (!rb || !rb->state().body) continue;
            CarModel m;
            m.shape = rb->state().body->getCollisionShape();
            m.mass = rb->mass;
            const auto* driver = car->GetComponent<TrafficDriver>();
            m.driven = driver && driver->vehicleStatus == VehicleStatus::AI;
            m.start = rb->state().body->getWorldTransform();
            for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>()) {
                const Vector3 local = car->transform().InverseTransformPoint(w->transform().position());
                m.wheels.push_back(
                    {btVector3(local.x, local.y, local.z), w->radius, w->suspensionDistance, local.z > 0});
            }
            AddCar(m);
        }
    }
    void AddCar(const CarModel& m) {
        Car c;
        c.driven = m.driven;
        c.chassis = AddBody(m.shape, m.mass, m.start);
        c.chassis->setActivationState(DISABLE_DEACTIVATION);
        c.vehicle = std::make_unique<btRaycastVehicle>(tuning_, c.chassis, &raycaster_);
        c.vehicle->setCoordinateSystem(0, 1, 2);
        for (const auto& w : m.wheels) {
            btWheelInfo& wi = c.vehicle->addWheel(w.at, btVector3(0, -1, 0), btVector3(-1, 0, 0), w.rest,
                                                  w.radius, tuning_, w.front);
            wi.m_maxSuspensionTravelCm = w.rest * 100;
            wi.m_maxSuspensionForce = 1e9f;
            wi.m_suspensionStiffness = 35;
            wi.m_wheelsDampingCompression = wi.m_wheelsDampingRelaxation = 4.5f;
            wi.m_frictionSlip = 1.5f;
            wi.m_rollInfluence = 0.1f;
        }
        world_.addAction(c.vehicle.get());
        cars_.push_back(std::move(c));
    }

    bool Near(const Person& p) const {
        const btVector3& at = p.body->getWorldTransform().getOrigin();
        const float dx = at.x() - plan_.hero.x, dz = at.z() - plan_.hero.z;
        return dx * dx + dz * dz < kAlarmRadius * kAlarmRadius;
    }
    dtPolyRef Nearest(const Vector3& p, float out[3]) {
        dtPolyRef ref = 0;
        const float ext[3] = {2, 4, 2};
        nav_->query->findNearestPoly(DtVec(p), ext, &filter_, &ref, out);
        return ref;
    }
    void Retarget(Person& p) {
        p.goal = plan_.targets[nextTarget_++ % plan_.targets.size()];
        float at[3];
        const dtPolyRef ref = Nearest(p.goal, at);
        if (ref && p.agent >= 0) nav_->crowd->requestMoveTarget(p.agent, ref, at);
    }
    bool Arrived(const Person& p) const {
        if (p.agent < 0) return false;
        const float* at = nav_->crowd->getAgent(p.agent)->npos;
        const float dx = at[0] - p.goal.x, dz = at[2] - p.goal.z;
        return dx * dx + dz * dz < 1.0f;
    }
    void Spawn() {
        const Vector3 at = plan_.homes[nextHome_++ % plan_.homes.size()];
        Person p;
        p.body = AddBody(person_.shape, person_.kinematic ? 0 : person_.mass,
                         btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        p.body->setAngularFactor(0);
        p.body->setActivationState(DISABLE_DEACTIVATION);
        if (person_.kinematic)
            p.body->setCollisionFlags(p.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // The ragdoll's bones ride along as kinematic bodies (their joints come when they fall: a
        // constraint between kinematic bodies does nothing, and the layer keeps those out of Bullet).
        for (const auto& bone : person_.bones) {
            btRigidBody* b = AddBody(bone.shape, 0, p.body->getWorldTransform() * bone.local);
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
            p.bones.push_back(b);
        }
        const dtCrowdAgentParams ap = RawWalkerParams();
        float on[3];
        Nearest(at, on);
        p.agent = nav_->crowd->addAgent(on, &ap);
        people_.push_back(p);
        Retarget(people_.back());
    }
    // A kinematic body of the raw street becomes a dynamic one of `mass`.
    void MakeDynamic(btRigidBody* b, btCollisionShape* shape, float mass) {
        world_.removeRigidBody(b);
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        b->setMassProps(mass, inertia);
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(ACTIVE_TAG);
        world_.addRigidBody(b);
    }
    void Kill() {
        std::vector<Person*> living;
        for (auto& p : people_)
            if (p.diedAt < 0) living.push_back(&p);
        if (living.empty()) return;
        Person& v =
            *living[static_cast<size_t>(plan_.victims[nextVictim_++ % plan_.victims.size()]) % living.size()];
        v.diedAt = frame_;
        if (v.agent >= 0) nav_->crowd->removeAgent(v.agent);
        v.agent = -1;
        // The body falls free, pushed away from the hero, its bones falling with it on their joints.
        const btTransform pose = v.body->getWorldTransform();
        if (person_.kinematic) MakeDynamic(v.body, person_.shape, person_.mass);
        v.body->setAngularFactor(1);
        btVector3 away = pose.getOrigin() - btVector3(plan_.hero.x, pose.getOrigin().y(), plan_.hero.z);
        away = away.length2() > 1e-6f ? away.normalized() : btVector3(1, 0, 0);
        v.body->setLinearVelocity(v.body->getLinearVelocity() + away * kPush);
        for (size_t b = 0; b < v.bones.size(); ++b) {
            MakeDynamic(v.bones[b], person_.bones[b].shape, person_.bones[b].mass);
            v.bones[b]->setLinearVelocity(away * kPush);
        }
        for (const auto& j : person_.joints) {
            btRigidBody& a = *v.bones[static_cast<size_t>(j.a)];
            btRigidBody& b = j.b < 0 ? *v.body : *v.bones[static_cast<size_t>(j.b)];
            // The frames as the bones stood in the prefab: the joint pulls them back together.
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, j.frameA, j.frameB);
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            c->setAngularLowerLimit(btVector3(-0.5f, -0.5f, -0.5f));
            c->setAngularUpperLimit(btVector3(0.5f, 0.5f, 0.5f));
            world_.addConstraint(c.get(), true);
            v.joints.push_back(c.get());
            joints_.push_back(std::move(c));
        }
        Spawn();
    }
    void Remove(Person& p) {
        for (btTypedConstraint* j : p.joints) {
            world_.removeConstraint(j);
            std::erase_if(joints_, [&](const auto& owned) { return owned.get() == j; });
        }
        for (btRigidBody* b : p.bones) DropBody(b);
        DropBody(p.body);
        p.gone = true;
    }
    // The alarm samplers' look around the hero.
    void Sample() {
        struct Count : btCollisionWorld::ContactResultCallback {
            int n = 0;
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                ++n;
                return 0;
            }
        } count;
        btCollisionObject probe;
        probe.setCollisionShape(&sampleShape_);
        probe.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(plan_.hero.x, plan_.hero.y, plan_.hero.z)));
        world_.contactTest(&probe, count);
        benchmark::DoNotOptimize(count.n);
    }
    void FixedStep() {
        int hits = 0;
        for (auto& p : people_) {
            if (p.diedAt >= 0 || p.agent < 0) continue;
            const dtCrowdAgent* ag = nav_->crowd->getAgent(p.agent);
            if (person_.kinematic) {
                btTransform t = p.body->getWorldTransform();
                t.setOrigin(btVector3(ag->npos[0], ag->npos[1], ag->npos[2]));
                p.body->setWorldTransform(t);
            } else {
                const btVector3 v = p.body->getLinearVelocity();
                p.body->setLinearVelocity(btVector3(ag->vel[0], v.y(), ag->vel[2]));
            }
            for (size_t b = 0; b < p.bones.size(); ++b)
                p.bones[b]->setWorldTransform(p.body->getWorldTransform() * person_.bones[b].local);
            const btVector3 from = p.body->getWorldTransform().getOrigin() + btVector3(0, 0.1f, 0);
            const btVector3 to = from - btVector3(0, 0.2f, 0);
            btCollisionWorld::ClosestRayResultCallback ground(from, to);
            world_.rayTest(from, to, ground);
            hits += ground.hasHit();
        }
        for (auto& c : cars_) {
            if (!c.driven) {
                for (int w = 0; w < c.vehicle->getNumWheels(); ++w) {
                    c.vehicle->applyEngineForce(0, w);
                    c.vehicle->setBrake(400.0f, w);
                }
                continue;
            }
            const btTransform& t = c.chassis->getWorldTransform();
            const btVector3 fwd = t.getBasis().getColumn(2);
            const btVector3 from = t.getOrigin() + fwd * 2.5f + btVector3(0, 0.5f, 0);
            const btVector3 to = from + fwd * 12;
            btCollisionWorld::AllHitsRayResultCallback ahead(from, to);
            world_.rayTest(from, to, ahead);
            const bool blocked = ahead.m_collisionObjects.size() > 0;
            const float kmh = c.vehicle->getCurrentSpeedKmHour();
            for (int w = 0; w < c.vehicle->getNumWheels(); ++w) {
                const bool front = c.vehicle->getWheelInfo(w).m_bIsFrontWheel;
                c.vehicle->applyEngineForce(!front && !blocked && kmh < 30 ? 1500.0f : 0.0f, w);
                c.vehicle->setBrake(blocked ? 400.0f : 0.0f, w);
            }
        }
        benchmark::DoNotOptimize(hits);
        world_.stepSimulation(kFixed, 0, kFixed);
    }

public:
    int alive() const {
        int n = 0;
        for (auto& p : people_) n += p.diedAt < 0;
        return n;
    }
    int ragdolls() const { return static_cast<int>(people_.size()) - alive(); }
    int cars() const { return static_cast<int>(cars_.size()); }
    int driven() const {
        int n = 0;
        for (auto& c : cars_) n += c.driven;
        return n;
    }

private:
    const Plan& plan_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    btRaycastVehicle::btVehicleTuning tuning_;
    btSphereShape sampleShape_{kAlarmRadius};
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::vector<std::unique_ptr<btCollisionShape>> ownShapes_;
    PersonModel person_;
    std::vector<Car> cars_;
    std::vector<Person> people_;
    std::unique_ptr<NavWorld> nav_;
    dtQueryFilter filter_;
    float accumulator_ = 0;
    size_t nextHome_ = 0, nextTarget_ = 0, nextVictim_ = 0;
    int frame_ = 0;
};

void BM_CityFrame_Raw(benchmark::State& state) {
    City city;  // for its static colliders, navigation mesh, cars and person
    if (!city.error.empty()) {
        state.SkipWithError(city.error.c_str());
        return;
    }
    const int cars = static_cast<int>(state.range(0));
    if (!city.PlaceCars(cars)) {
        state.SkipWithError("could not place every car");
        return;
    }
    PhysicsWorld::Get().Sync();
    const Plan plan = MakePlan(city.hero->position());
    RawStreet street(city, plan);
    if (!street.ok()) {
        state.SkipWithError("no navigation mesh for the raw crowd");
        return;
    }
    const int carsAtStart = street.cars();
    const std::vector<double> ms = TimeFrames(state, street);
    Report(state, ms, street.cars(), g_raw);
    state.counters["cars_start"] = carsAtStart;
    state.counters["traffic"] = street.driven();
    state.counters["people"] = street.alive();
    state.counters["ragdolls"] = street.ragdolls();
}
BENCHMARK(BM_CityFrame_Raw)
    ->Arg(30)
    ->Arg(80)
    ->Arg(160)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [cars, layer] : g_layer) {
        const auto raw = g_raw.find(cars);
        if (raw == g_raw.end()) continue;
        std::printf(
            "city frame, %d people, %d traffic cars placed: layer median %.3f ms p99 %.3f ms (%d vehicles "
            "simulated to the end); raw median %.3f ms p99 %.3f ms (%d vehicles); ratio median %.2f p99 "
            "%.2f (targets: median <= 3 ms, p99 <= 5 ms, ratio <= 1.2)\n",
            kPeople, cars, layer.median, layer.p99, layer.cars, raw->second.median, raw->second.p99,
            raw->second.cars, layer.median / raw->second.median, layer.p99 / raw->second.p99);
    }
    return 0;
}
