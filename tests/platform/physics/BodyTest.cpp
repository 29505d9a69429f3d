/*
 * Checks how rigid bodies respond to forces, to mode switches and to transforms moved by code, and
 * that raycasts agree with the poses. Most tests build boxes or spheres through the shared
 * fixture, advance the simulation by fixed steps of 0.02 s and compare the pose or velocity with a
 * value worked out by hand. Gravity is static; tests that need undisturbed motion set it to zero
 * before they create bodies. The world test builds its own engines instead, and the interpolation
 * test uses a probe behaviour to record what each frame shows.
 */
#include "PhysicsTestSupport.h"

#include "platform/core/Reflect.h"

namespace {

TEST_F(PhysicsTest, VelocityChangeAlongADirectionIsExactAndIgnoresMass) {
    Physics::gravity = Vector3::zero();
    const Vector3 dir = Vector3(1, 0, 1).normalized();
    for (float mass : {1.0f, 80.0f}) {
        // The mass doubles as the x position, which keeps the light and the heavy body 79 units
        // apart.
        Rigidbody* b = DynamicBox("B" + std::to_string(int(mass)), {mass, 0, 0});
        b->mass = mass;
        b->AddForce(dir * 50, ForceMode::VelocityChange);
        // Read before a step has run: the change must be applied at once and exactly.
        EXPECT_EQ(b->velocity, dir * 50);
        Steps(10);
        EXPECT_NEAR((b->velocity - dir * 50).magnitude(), 0, 1e-3f);
        // Ten steps of 0.02 s at speed 50 cover 10 units along dir.
        EXPECT_NEAR(Vector3::Distance(b->transform().position(), Vector3(mass, 0, 0) + dir * 10), 0, 1e-3f);
    }
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndTime) {
    Physics::gravity = Vector3::zero();
    struct Case {
        ForceMode mode;
        // With a push of 10, mass 4 and one step of 0.02 s the four modes give 0.05, 0.2, 2.5 and
        // 10. Only Force and Impulse divide by mass, and only Force and Acceleration scale with
        // time.
        float expected;
    } cases[] = {{ForceMode::Force, 10 * 0.02f / 4},
                 {ForceMode::Acceleration, 10 * 0.02f},
                 {ForceMode::Impulse, 10.0f / 4},
                 {ForceMode::VelocityChange, 10}};
    int i = 0;
    for (auto& c : cases) {
        Rigidbody* b = DynamicBox("B" + std::to_string(i), {static_cast<float>(5 * i), 0, 0});
        ++i;
        b->mass = 4;
        b->AddForce({0, 10, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(b->velocity.y, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromCentreAndFallsOffWithDistance) {
    Physics::gravity = Vector3::zero();
    Rigidbody* near = DynamicSphere("Near", {2, 0, 0});
    Rigidbody* far = DynamicSphere("Far", {0, 0, -6});
    // With a radius of 0.5 its nearest point lies 10.5 from the centre, beyond the blast radius of
    // 10, so it must not move at all.
    Rigidbody* outside = DynamicSphere("Outside", {-11, 0, 0});
    Steps(1);
    for (Rigidbody* b : {near, far, outside})
        b->AddExplosionForce(1000, Vector3::zero(), 10, 0, ForceMode::Impulse);
    // Nearest points are 1.5 and 5.5 from the centre: strengths 1000 x 0.85 and 1000 x 0.45.
    EXPECT_NEAR(near->velocity.x, 850, 1);
    EXPECT_NEAR(near->velocity.magnitude(), 850, 1);
    EXPECT_NEAR(far->velocity.z, -450, 1);
    EXPECT_EQ(outside->velocity, Vector3::zero());
    // The upwards modifier lowers the apparent centre, so the push lifts.
    Rigidbody* lifted = DynamicSphere("Lifted", {0, 0, 20});
    Steps(1);
    // Radius 0 means no falloff, so the full 100 arrives. The centre drops by 3 to (0, -3, 17),
    // and the push toward (0, 0, 20) runs at 45 degrees, about 70.7 each in y and z.
    lifted->AddExplosionForce(100, {0, 0, 17}, 0, 3, ForceMode::VelocityChange);
    EXPECT_NEAR(lifted->velocity.magnitude(), 100, 1e-3f);
    EXPECT_GT(lifted->velocity.y, 50);
    EXPECT_GT(lifted->velocity.z, 50);
}

TEST_F(PhysicsTest, SwitchingKinematicAndGravityKeepsThePose) {
    Rigidbody* b = DynamicBox("B", {0, 10, 0});
    Steps(20);
    const Vector3 falling = b->transform().position();
    // 20 steps are 0.4 s, a fall of roughly 0.8 m.
    EXPECT_LT(falling.y, 9.5f);
    b->isKinematic = true;
    Steps(20);
    EXPECT_EQ(b->transform().position(), falling);
    b->isKinematic = false;
    b->useGravity = false;
    // Speed left from the fall would carry the body on even without gravity, so it is cleared
    // before the pose is compared.
    b->velocity = Vector3::zero();
    Steps(20);
    EXPECT_NEAR(Vector3::Distance(b->transform().position(), falling), 0, 1e-4f);
    b->useGravity = true;
    Steps(5);
    EXPECT_LT(b->transform().position().y, falling.y - 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOneAndMovePositionArrives) {
    Physics::gravity = Vector3::zero();
    Rigidbody* pusher = DynamicBox("Pusher", {0, 0, 0});
    pusher->isKinematic = true;
    Rigidbody* crate = DynamicBox("Crate", {1.5f, 0, 0});
    // Each step gets its own target 0.1 further on, so the pusher sweeps along at 5 m/s rather
    // than jumping into the crate.
    for (int i = 1; i <= 25; ++i) {
        pusher->MovePosition({0.1f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.5f, 1e-4f);
    // The pusher's front ends at 2.5 + 0.5 = 3.0, which puts the crate's centre near 3.5; the
    // lower bound leaves room for slight overlap.
    EXPECT_GT(crate->transform().position().x, 3.4f);
}

TEST_F(PhysicsTest, BodyUnderAMovingKinematicParentFollowsIt) {
    Rigidbody* car = DynamicBox("Car", {0, 0, 0}, {2, 1, 4});
    car->isKinematic = true;
    car->useGravity = false;
    Rigidbody* seat = DynamicBox("Seated", {0, 1, 0}, {0.5f, 1, 0.5f});
    seat->isKinematic = true;
    // The car stands unrotated at the origin when the seat is attached, so the seat's local
    // position is (0, 1, 0), the point transformed below.
    seat->transform().SetParent(&car->transform());
    Steps(1);
    for (int i = 0; i < 20; ++i) {
        // The parent is moved through its transform, not MovePosition, and the child is not
        // touched. After 20 rounds the car has gone 10 m and turned 80 degrees.
        car->transform().Translate({0, 0, 0.5f}, Space::World);
        car->transform().Rotate({0, 4, 0});
        Steps(1);
    }
    const Vector3 expected = car->transform().TransformPoint({0, 1, 0});
    EXPECT_NEAR(Vector3::Distance(seat->transform().position(), expected), 0, 1e-4f);
    // The simulation sees it there too: a ray from above lands on the seated body.
    RaycastHit hit;
    // The seat spans 0.5 to 1.5 above the car's origin and the car's top is at 0.5, so the ray
    // meets the seat first, 0.5 above its centre.
    ASSERT_TRUE(Physics::Raycast(expected + Vector3(0, 5, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody, seat);
    EXPECT_NEAR(hit.point.y, expected.y + 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, FrozenRotationAndPositionAxesStayPut) {
    // The slope tilts about z, which leaves the box free to slide in x and y; only the spin and
    // the push along z have to be cancelled.
    StaticBox("Ramp", {0, -0.5f, 0}, {20, 1, 20})->transform().SetEulerAngles({0, 0, 20});
    Rigidbody* b = DynamicBox("B", {0, 2, 0});
    b->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ;
    b->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    b->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    scope.Seconds(1, 0.02f);
    EXPECT_EQ(b->transform().rotation(), Quaternion::identity());
    EXPECT_NEAR(b->transform().position().z, 0, 1e-4f);
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsADynamicBody) {
    Rigidbody* b = DynamicBox("B", {0, 0, 0});
    Steps(5);
    b->transform().SetPosition({10, 20, 30});
    Steps(1);
    // After six steps of falling the speed is about 1.2 m/s, or 0.024 m a step, so the tolerance
    // covers one step of gravity.
    EXPECT_NEAR(Vector3::Distance(b->transform().position(), {10, 20, 30}), 0, 0.05f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({10, 30, 30}, Vector3::down(), hit));
}

// A collider switched off, its body moved by code, and the collider switched on again sits where it
// belongs on the body: the body lands on the ground with its collider, not sunk by the distance moved
// (as a hero does whose parts are off while he rides in a car and on again where he gets out).
TEST_F(PhysicsTest, ColliderSwitchedOnAgainAfterATeleportSitsOnItsBody) {
    StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
    GameObject* go = Make("Hero", {0, 0, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->center = {0, 0.5f, 0};  // the feet at the object's origin
    Rigidbody* b = go->AddComponent<Rigidbody>();
    b->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(20);
    ASSERT_NEAR(go->transform().position().y, 0, 0.02f);
    b->isKinematic = true;
    box->SetEnabled(false);
    Steps(5);
    go->transform().SetPosition({5, 0.6f, 3});
    // The body turns dynamic before its collider is back, which is harmless only because no step
    // runs between these two lines.
    b->isKinematic = false;
    box->SetEnabled(true);
    // 60 steps are 1.2 s, well over the 0.35 s or so needed to fall 0.6 m and come to rest.
    Steps(60);
    EXPECT_NEAR(go->transform().position().y, 0, 0.02f);
    EXPECT_NEAR(Vector3::Distance(box->bounds().center, go->transform().position() + Vector3(0, 0.5f, 0)), 0,
                0.02f);
}

// A plain TEST, since the fixture would already hold an engine. The inner block destroys the first
// engine before the second one starts.
TEST(PhysicsWorld, EachEngineStartsWithAnEmptyWorld) {
    {
        EngineScope first;
        GameObject::Create("Box")->AddComponent<BoxCollider>();
        first.Frames(2, 0.02f);
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down()));
    }
    EngineScope second;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down()));
    GameObject::Create("Box")->AddComponent<BoxCollider>();
    // A new collider must be visible to rays before a frame has run, and still be there after
    // frames have.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down()));
    second.Frames(2, 0.02f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down()));
}

}  // namespace

namespace {

// Records the body's position in Update and in LateUpdate of every frame.
class PoseProbe : public Behaviour {
    GP_OBJECT(PoseProbe, Behaviour)
public:
    // One x value is added per frame to each list, so equal indices belong to the same frame.
    std::vector<float> update, late;
    void Update() override { update.push_back(transform().position().x); }
    void LateUpdate() override { late.push_back(transform().position().x); }
};

}  // namespace
// Registered between two unnamed namespaces; the class is still visible here because both belong
// to the same translation unit.
GP_REGISTER(PoseProbe)

namespace {

TEST_F(PhysicsTest, InterpolatedBodyMovesSmoothlyBetweenSteps) {
    Physics::gravity = Vector3::zero();
    Rigidbody* smooth = DynamicBox("Smooth", {0, 0, 0});
    smooth->interpolation = RigidbodyInterpolation::Interpolate;
    Rigidbody* plain = DynamicBox("Plain", {0, 0, 5});
    for (Rigidbody* b : {smooth, plain}) b->velocity = {6, 0, 0};
    auto* s = smooth->gameObject().AddComponent<PoseProbe>();
    auto* p = plain->gameObject().AddComponent<PoseProbe>();
    scope.Frames(30, 1.0f / 60);  // 60 frames a second over 50 steps a second
    auto deltas = [](const std::vector<float>& xs) {
        std::vector<float> d;
        // The first ten frames are skipped so that start-up does not count; starting above 0 also
        // keeps xs[i - 1] in range.
        for (size_t i = 10; i < xs.size(); ++i) d.push_back(xs[i] - xs[i - 1]);
        return d;
    };
    // Shown smoothly: 6 / 60 = 0.1 a frame; without interpolation a frame moves 0 or 0.12 (or 0.24).
    for (float d : deltas(s->late)) EXPECT_NEAR(d, 0.1f, 1e-3f);
    // Half a second holds 30 frames but 25 steps, so some frames show no movement of the plain
    // body. That is 0.1 away from the even pace, far over the 0.01 threshold.
    bool uneven = false;
    for (float d : deltas(p->late)) uneven |= std::fabs(d - 0.1f) > 0.01f;
    EXPECT_TRUE(uneven);
    // Update sees the simulated pose, a whole number of steps of 0.12.
    for (float x : s->update) EXPECT_NEAR(std::fmod(x + 1e-3f, 0.12f), 0, 2e-3f) << x;
    // The simulation itself is not disturbed: both bodies are where the steps put them.
    EXPECT_NEAR(smooth->velocity.x, 6, 1e-4f);
    // The last Update sample may be one step of 0.12 behind the final pose, which the tolerance
    // allows for.
    EXPECT_NEAR(plain->transform().position().x, s->update.back(), 0.13f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, MovingStaticGeometryWakesTheBodiesOnIt) {
    GameObject* shelf = StaticBox("Shelf", {0, 1, 0}, {4, 0.2f, 4});
    // The shelf's top is at 1 + 0.1 = 1.1 and the crate's underside at 1.6 - 0.5 = 1.1, so the
    // crate starts at rest on it.
    Rigidbody* crate = DynamicBox("Crate", {0, 1.6f, 0});
    scope.Seconds(4, 0.02f);
    // The crate must really be asleep first, or its later fall would prove nothing about waking.
    ASSERT_TRUE(crate->IsSleeping());
    shelf->transform().SetPosition({10, 1, 0});  // pulled away from under the crate
    scope.Seconds(1, 0.02f);
    EXPECT_FALSE(crate->IsSleeping());
    // One second of free fall is about 4.9 m, so a woken crate ends far below zero while one left
    // asleep would stay at 1.6.
    EXPECT_LT(crate->transform().position().y, 0);
}

}  // namespace
