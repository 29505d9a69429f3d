// One physics step of a busy scene (500 dynamic boxes, 60 raycast vehicles, 200 ray casts a step)
// through our layer and through raw Bullet in the same run; prints the ratio.
//
// Each scene is rebuilt every kStepsPerScene steps (outside the timing), so both sides measure the
// same span: boxes falling, piling and settling while the cars drive in circles.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

// Both scene types take their counts, start positions, wheel layout and ray origins from the
// constants and functions below, so a change here reaches both sides of the comparison alike.
// RunSteps drives either scene through the same Step(int) call, RatioReporter keeps the time per
// step of each benchmark, and main divides one by the other. A separate benchmark steps our layer
// alone among many static boxes. Masses, sizes and forces are written out in each scene and have
// to be changed in pairs.
constexpr int kBoxes = 500;
constexpr int kCars = 60;
constexpr int kRays = 200;
constexpr int kStepsPerScene = 150;
constexpr float kDt = 0.02f;

// Ten by ten columns 1.5 apart, in five layers 1.2 apart, with the i % 7 term making heights
// uneven. Box 123 gets x = 3 * 1.5 - 7 = -2.5, y = 1 + 1.2 + 0.4 = 2.6 and z = 2 * 1.5 - 7 = -4.
Vector3 BoxPosition(int i) {
    return {static_cast<float>(i % 10) * 1.5f - 7,
            1 + static_cast<float>(i / 100) * 1.2f + static_cast<float>(i % 7) * 0.1f,
            static_cast<float>((i / 10) % 10) * 1.5f - 7};
}
// Rows of ten, 14 apart, starting at z = 20, while the box columns end at z = 6.5.
Vector3 CarPosition(int i) {
    return {static_cast<float>(i % 10) * 14 - 70 + 3, 1.0f, static_cast<float>(i / 10) * 14 + 20};
}
// The order matters: both scenes steer the wheels with k < 2 (positive z) and drive the other two.
const Vector3 kWheelCorners[] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
// Depends only on step and i, so both sides cast the same rays. Step 2, ray 5 gives x = 187 % 160
// - 80 = -53 and z = 271 % 160 - 60 = 51.
Vector3 RayOrigin(int step, int i) {
    return {static_cast<float>((i * 37 + step) % 160) - 80, 30,
            static_cast<float>((i * 53 + step * 3) % 160) - 60};
}
// Bullet multiplies angular velocity by (1 - damping)^dt each step; this solves for the damping
// that makes that factor 1 / (1 + drag * dt). Drag 0.05 at 0.02 s gives a factor of 1 / 1.001 and
// a damping of about 0.049.
float AngularDamping(float drag) { return 1.0f - std::pow(1.0f + drag * kDt, -1.0f / kDt); }

// ---- our layer ------------------------------------------------------------------------------

struct LayerScene {
    std::unique_ptr<EngineScope> scope;
    // Plain pointers to the wheels, used once all cars exist to set torque and steering.
    std::vector<WheelCollider*> drive, steer;
    LayerScene() {
        scope = std::make_unique<EngineScope>();
        GameObject::Create("Ground")->AddComponent<BoxCollider>()->size = {400, 1, 400};
        GameObject::Find("Ground")->transform().SetPosition({0, -0.5f, 0});
        for (int i = 0; i < kBoxes; ++i) {
            GameObject* go = GameObject::Create("Box");
            go->transform().SetPosition(BoxPosition(i));
            go->AddComponent<BoxCollider>();
            go->AddComponent<Rigidbody>();
        }
        for (int i = 0; i < kCars; ++i) {
            GameObject* car = GameObject::Create("Car");
            car->transform().SetPosition(CarPosition(i));
            car->AddComponent<BoxCollider>()->size = {1.8f, 0.5f, 4};
            car->AddComponent<Rigidbody>()->mass = 1000;
            for (int k = 0; k < 4; ++k) {
                GameObject* w = GameObject::Create("Wheel");
                // Set in world coordinates while the wheel has no parent yet, hence the car's
                // position is added in.
                w->transform().SetPosition(CarPosition(i) + kWheelCorners[k]);
                w->transform().SetParent(&car->transform());
                auto* wheel = w->AddComponent<WheelCollider>();
                wheel->radius = 0.35f;
                (k < 2 ? steer : drive).push_back(wheel);
            }
        }
        for (auto* w : drive) w->motorTorque = 300;
        for (auto* w : steer) w->steerAngle = 10;
    }
    void Step(int step) {
        // Stepping comes before the rays, so they query the poses this step produced;
        // RawScene::Step keeps the same order.
        PhysicsWorld::Get().FixedStep(kDt);
        RaycastHit hit;
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
            hits += Physics::Raycast(RayOrigin(step, i), Vector3::down(), hit, 100);
        benchmark::DoNotOptimize(hits);
    }
};

// ---- raw Bullet -----------------------------------------------------------------------------

struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above, so they must be declared before it:
    // members are built in this order and destroyed in reverse.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // btBoxShape takes half extents, so these are half the sizes given to the layer's colliders:
    // 400 x 1 x 400 becomes 200, 0.5, 200.
    btBoxShape groundShape{btVector3(200, 0.5f, 200)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape chassisShape{btVector3(0.9f, 0.25f, 2)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btRaycastVehicle>> cars;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        // Creates a body, adds it to the world and returns a pointer that stays valid as the
        // vector grows, because each body has its own heap allocation. With no motion state, the
        // start pose comes from m_startWorldTransform.
        auto body = [&](btCollisionShape* shape, float mass, const Vector3& p) {
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            ci.m_angularDamping = AngularDamping(0.05f);
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            world.addRigidBody(bodies.back().get());
            return bodies.back().get();
        };
        for (int i = 0; i < kBoxes; ++i) body(&boxShape, 1, BoxPosition(i));
        for (int i = 0; i < kCars; ++i) {
            btRigidBody* chassis = body(&chassisShape, 1000, CarPosition(i));
            // Keeps Bullet from putting a chassis to sleep; the boxes may still sleep once
            // settled.
            chassis->setActivationState(DISABLE_DEACTIVATION);
            auto car = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
            // Axis indices for right, up and forward: x, y, z.
            car->setCoordinateSystem(0, 1, 2);
            for (int k = 0; k < 4; ++k) {
                const Vector3& c = kWheelCorners[k];
                btWheelInfo& wi = car->addWheel(btVector3(c.x, c.y, c.z), btVector3(0, -1, 0),
                                                btVector3(-1, 0, 0), 0.15f, 0.35f, tuning, k < 2);
                // addWheel fills the wheel from the tuning, so these overrides have to follow it.
                // The travel is in centimetres: 15 equals the 0.15 rest length.
                wi.m_maxSuspensionTravelCm = 15;
                wi.m_maxSuspensionForce = 1e9f;
                // Bullet scales this by chassis mass. At rest each wheel carries 9.81 / 4 = 2.45
                // per unit of mass, so the springs compress by about 2.45 / 35 = 0.07, within the
                // travel.
                wi.m_suspensionStiffness = 35;
                wi.m_wheelsDampingCompression = wi.m_wheelsDampingRelaxation = 4.5f;
                wi.m_frictionSlip = 1;
                wi.m_rollInfluence = 0.1f;
            }
            for (int k = 0; k < 4; ++k) {
                // Bullet wants radians and a force where the layer takes degrees and a torque: 10
                // degrees is about 0.175, and 300 at radius 0.35 is about 857. Both values persist
                // on the wheel, so setting them once is enough.
                if (k < 2)
                    car->setSteeringValue(10 * 3.14159265f / 180, k);
                else
                    car->applyEngineForce(300 / 0.35f, k);
            }
            // As an action, the vehicle is updated inside stepSimulation. The world stores only
            // the pointer, and moving the unique_ptr into cars leaves the vehicle at the same
            // address.
            world.addAction(car.get());
            cars.push_back(std::move(car));
        }
    }
    // The world owns none of these, so they are taken out while they and the world are still
    // alive.
    ~RawScene() {
        for (auto& c : cars) world.removeAction(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    void Step(int step) {
        // Zero substeps selects Bullet's variable step mode: exactly one step of kDt per call,
        // with no time accumulated between calls.
        world.stepSimulation(kDt, 0, kDt);
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            const Vector3 o = RayOrigin(step, i);
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 100, o.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
};

template <class Scene>
void RunSteps(benchmark::State& state) {
    std::unique_ptr<Scene> scene;
    // Starting at the limit makes the first iteration build the scene through the same untimed
    // path as later rebuilds.
    int step = kStepsPerScene;
    for (auto _ : state) {
        if (step == kStepsPerScene) {
            state.PauseTiming();
            // Destroys the old scene first; assignment alone would construct the new one while the
            // old EngineScope was still alive.
            scene.reset();
            scene = std::make_unique<Scene>();
            step = 0;
            state.ResumeTiming();
        }
        scene->Step(step++);
    }
}

void BM_PhysicsStep_OurLayer(benchmark::State& state) { RunSteps<LayerScene>(state); }
void BM_PhysicsStep_RawBullet(benchmark::State& state) { RunSteps<RawScene>(state); }
// A multiple of kStepsPerScene, so each run covers eight whole scenes. The resulting 1200 is part
// of the benchmark's name, which main looks up.
BENCHMARK(BM_PhysicsStep_OurLayer)->Unit(benchmark::kMillisecond)->Iterations(kStepsPerScene * 8);
BENCHMARK(BM_PhysicsStep_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(kStepsPerScene * 8);

// A city's worth of static geometry around a few bodies: what a step costs per static collider.
void BM_PhysicsStep_StaticCity(benchmark::State& state) {
    EngineScope scope;
    const int statics = static_cast<int>(state.range(0));
    for (int i = 0; i < statics; ++i) {
        GameObject* go = GameObject::Create("Building");
        // Rows of 100, 12 apart; boxes 8 wide leave 4 between them. 1000 statics fill 10 rows,
        // 5000 fill 50.
        go->transform().SetPosition(
            {static_cast<float>(i % 100) * 12 - 600, 5, static_cast<float>(i / 100) * 12 - 300});
        go->AddComponent<BoxCollider>()->size = {8, 10, 8};
    }
    GameObject::Create("Ground")->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
    GameObject::Find("Ground")->transform().SetPosition({0, -0.5f, 0});
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("Walker");
        // Halfway between two columns: the first walker at x = -594 sits between buildings at -600
        // and -588, and its velocity along z follows that gap.
        go->transform().SetPosition({static_cast<float>(i) * 12 - 594, 1, -294});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>()->velocity = {0, 0, 3};
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    for (auto _ : state) world.FixedStep(kDt);
    state.counters["statics"] = statics;
}
BENCHMARK(BM_PhysicsStep_StaticCity)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by full benchmark name; a later run under the same name replaces the value.
    std::map<std::string, double> perStep;  // ms
    void ReportRuns(const std::vector<Run>& runs) override {
        // Accumulated time is in seconds over all iterations, hence the scaling and division. Runs
        // with zero iterations are skipped, which also avoids dividing by zero.
        for (auto& r : runs)
            if (r.iterations > 0)
                perStep[r.benchmark_name()] =
                    r.cpu_accumulated_time * 1e3 / static_cast<double>(r.iterations);
        // Still prints the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Debug::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names must match exactly, including the iteration count: changing kStepsPerScene or
    // the factor 8 means changing them too. If either entry is absent, for example through a
    // benchmark filter, no ratio is printed.
    const auto ours = reporter.perStep.find("BM_PhysicsStep_OurLayer/iterations:1200");
    const auto raw = reporter.perStep.find("BM_PhysicsStep_RawBullet/iterations:1200");
    if (ours != reporter.perStep.end() && raw != reporter.perStep.end())
        std::printf(
            "physics step (CPU time): our layer %.3f ms, raw Bullet %.3f ms, ratio %.3f (target <= 1.25, "
            "step < 2 ms)\n",
            ours->second, raw->second, ours->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
