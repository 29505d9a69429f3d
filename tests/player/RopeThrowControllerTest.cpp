// The hero's powers against real colliders: the rope's aim, flight bands and landing, the pull of a
// character and of a vehicle on its timeline, the wall step's drawing, squaring and roof climb, the
// long jump and its blast, and the magic casts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "city/TrafficVehicle.h"
#include "flow/GameController.h"
#include "platform/core/CoreTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "player/RopeThrowController.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"

namespace {

// Steps a hero rig through simulated frames and compares flags, positions, velocities and object
// counts with worked-out values. RopeTest builds the hero, the effect prefabs and a camera in
// code, and WallTest adds a wall and switches the wall state on directly. A typical test places
// boxes, runs a frame or two so that physics knows their colliders, triggers one power and then
// samples just before and just after the moment something should change. Gravity, input, the game
// controller and the seated flag are shared statics, so a value set for one check stays in force
// until it is set back.
constexpr float kDt = 1.0f / 60.0f;

// The parent is set without keeping the world pose, so `at` and `euler` are read in the parent's
// space and the point moves along with the hero or car.
Transform* Child(GameObject* parent, const std::string& name, const Vector3& at,
                 const Vector3& euler = Vector3::zero()) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalEulerAngles(euler);
    return &go->transform();
}

// `size` holds full edge lengths around the centre `at`, so a wall of depth 1 centred at z = 20
// shows its face at z = 19.5. No Rigidbody is added here; a test that wants the box to move adds
// one itself. The layer is what tells walls (12 and 23), characters (15) and vehicles (16) apart
// in these tests.
GameObject* Box(const std::string& name, int layer, const Vector3& at, const Vector3& size, float yaw = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(at);
    go->transform().SetEulerAngles({0, yaw, 0});
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

class RopeTest : public GameTest {
protected:
    RopeTest() {
        // With zero world gravity the hero stays where a test puts him even without a floor, so
        // height changes come from the powers themselves. Checks on useGravity therefore read the
        // flag, not a fall.
        Physics::gravity = Vector3::zero();
        GameController::Instance.Reset();
        // The prefab files have to exist before PrefabFromPath is called on them further down.
        // Their object names are what CountNamed looks for later.
        content.Write("prefabs/marker.json", R"({"objects": [{"id": "m", "name": "RopeMarker"}]})");
        content.Write("prefabs/land.json", R"({"objects": [{"id": "l", "name": "LandBlast"}]})");
        for (int i = 0; i < 4; ++i)
            content.Write("prefabs/magic" + std::to_string(i) + ".json",
                          R"({"objects": [{"id": "e", "name": "Magic)" + std::to_string(i) + R"("}]})");

        rigs::Hero rig = rigs::MakeHero();
        hero = rig.go;
        hero->layer = 10;
        body = rig.body;
        // Frozen rotation keeps contacts from tipping the hero, which would swing the ray origins
        // parented to him.
        body->constraints = RigidbodyConstraints::FreezeRotation;
        rope = hero->AddComponent<RopeThrowController>();
        rope->throwPoint = Child(hero, "Hand", {0.3f, 1.4f, 0.2f});
        rope->wallDistaneChecker = Child(hero, "WallChecker", {0, 1.0f, 0});
        rope->leftRaycaster = Child(hero, "LeftRay", {-0.4f, 1.0f, 0});
        rope->rightRaycaster = Child(hero, "RightRay", {0.4f, 1.0f, 0});
        // Pitched 90 degrees about x, so this point's forward axis looks straight down.
        rope->downwardRaycaster = Child(hero, "DownRay", {0, 0.5f, 0}, {90, 0, 0});
        rope->downHitPoint = Child(hero, "DownHit", {0, 0, 0.5f});
        rope->jumpHitPoint = Child(hero, "JumpHit", {0, 0, 0});
        rope->lookAtPoint = Child(hero, "LookAt", {0, 1.2f, 3});
        for (int i = 0; i < 4; ++i) {
            // Effects and spawn points are filled in the same loop, so index i in one list matches
            // index i in the other.
            rope->magicParticleEffects.push_back(
                PrefabFromPath("prefabs/magic" + std::to_string(i) + ".json"));
            rope->particlesSpawnPoints.push_back(Child(hero, "Spawn" + std::to_string(i), {0, 1, 1}));
        }
        rope->hitgameObjTemplate = PrefabFromPath("prefabs/marker.json");
        rope->longJumpLandEffect = PrefabFromPath("prefabs/land.json");
        GameObject* trails = GameObject::Create("Trails");
        trails->transform().SetParent(&hero->transform(), false);
        rope->Trails = trails;
        GameObject* line = GameObject::Create("Rope");
        rope->lineRender = line->AddComponent<LineRenderer>();

        GameObject* camObject = GameObject::Create("Camera");
        camObject->tag = "MainCamera";
        camera = camObject->AddComponent<Camera>();
        rope->cam = camera;
        // One frame lets the new components start before a test body touches them.
        scope.Frames(1, kDt);
    }
    // Reset again after the constructor's own reset, so controller state does not carry over into
    // the next test.
    ~RopeTest() override { GameController::Instance.Reset(); }

    // Moves the camera alone. The hero stays at his own position, so the line of aim and the line
    // from hero to target can differ.
    void Aim(const Vector3& from, const Vector3& at) {
        camera->transform().SetPosition(from);
        camera->transform().LookAt(at);
    }
    // Aims and throws once the physics world has seen the scene's colliders.
    void ThrowAt(const Vector3& from, const Vector3& at) {
        Aim(from, at);
        scope.Frames(2, kDt);
        rope->ThrowRope();
    }
    Vector3 HeroAt() const { return hero->transform().position(); }

    ContentDir content;
    GameObject* hero = nullptr;
    Rigidbody* body = nullptr;
    RopeThrowController* rope = nullptr;
    Camera* camera = nullptr;
};

// ---- rope ---------------------------------------------------------------------------------

TEST_F(RopeTest, AimingAtNothingOrTheSameSurfaceTwiceDoesNothing_AnotherSurfaceFlies) {
    // No box exists yet, so the aim ray has nothing to hit.
    ThrowAt({0, 1, -2}, {0, 1, 10});  // nothing there
    EXPECT_FALSE(rope->ableToThrow);
    EXPECT_FALSE(rope->isRopeThrow);

    // The faces lie half a unit in front of the centres: z = 20 - 0.5 = 19.5 for A and x = 30 -
    // 0.5 = 29.5 for B. The two walls also sit on different layers, and both must accept the rope.
    GameObject* wallA = Box("WallA", 12, {0, 10, 20}, {20, 20, 1});
    GameObject* wallB = Box("WallB", 23, {30, 10, 0}, {1, 20, 20});
    ThrowAt({0, 1, -2}, {0, 1, 20});
    EXPECT_TRUE(rope->isRopeThrow);
    EXPECT_EQ(rope->currentTransform.get(), &wallA->transform());
    EXPECT_NEAR(rope->hitPoint.z, 19.5f, 1e-3);
    // isRopeThrow is up right after the throw, but flight is checked only after a short wait.
    scope.Seconds(0.25f, kDt);
    EXPECT_TRUE(rope->isFly);
    EXPECT_FALSE(body->useGravity);  // control, gravity and the death check are off in flight

    rope->JumpToGround();
    EXPECT_TRUE(body->useGravity);
    // Aiming at a different point shows that the refusal depends on the surface's transform, not
    // on the hit point, and that JumpToGround does not forget the last surface.
    ThrowAt({0, 1, -2}, {2, 3, 20});  // another point of the same wall
    EXPECT_FALSE(rope->isRopeThrow);

    ThrowAt({0, 1, -2}, {29.5f, 1, 0});
    EXPECT_TRUE(rope->isRopeThrow);
    EXPECT_EQ(rope->currentTransform.get(), &wallB->transform());
}

TEST_F(RopeTest, FlightShrinksByFortyPercentASecondFarOutThenHoldsItsSpeed_TrailsOffWithinTen) {
    // Centre 100.5 less half the depth puts the face at z = 100, well inside the band beyond 50
    // units.
    Box("Far", 12, {0, 10, 100.5f}, {40, 40, 1});
    ThrowAt({0, 1, -2}, {0, 1, 100});
    scope.Seconds(0.21f, kDt);
    ASSERT_TRUE(rope->isFly);
    EXPECT_TRUE(rope->Trails->activeSelf());

    // Beyond 50 units the remaining distance shrinks by (1 - 0.4 dt) each frame.
    const float far0 = Vector3::Distance(HeroAt(), rope->hitPoint);
    ASSERT_GT(far0, 90);
    scope.Frames(1, kDt);
    const float far1 = Vector3::Distance(HeroAt(), rope->hitPoint);
    // One frame's factor is 1 - 0.4 / 60, about 0.9933, so 100 units left would become about
    // 99.33.
    EXPECT_NEAR(far1, far0 * (1 - 0.4f * kDt), 1e-3);

    // Between 0.6 and 50 the hero moves deltaTimeMultiplier units a second.
    rope->deltaTimeMultiplier = 6;
    // Moving the hero to 20 units from the hit point skips most of the long flight and drops him
    // into the constant-speed band.
    hero->transform().SetPosition(rope->hitPoint + Vector3{0, 0, -20});
    scope.Frames(1, kDt);
    const float mid0 = Vector3::Distance(HeroAt(), rope->hitPoint);
    scope.Frames(30, kDt);
    // Thirty frames are half a second, so 6 units a second must close 3 units.
    EXPECT_NEAR(mid0 - Vector3::Distance(HeroAt(), rope->hitPoint), 6 * 30 * kDt, 1e-2);
    EXPECT_TRUE(rope->Trails->activeSelf());  // still beyond 10
    // At 0.1 units a frame, the 1 + 30 frames so far leave 16.9 of the 20 units. Eighty more leave
    // about 8.9, just under the 10 at which the trails go off.
    scope.Frames(80, kDt);
    EXPECT_FALSE(rope->Trails->activeSelf());

    // Within 0.5 the hero lands on the wall: rope down, wall state on, squared after 0.5 s.
    scope.Seconds(3, kDt);
    EXPECT_FALSE(rope->isFly);
    EXPECT_FALSE(rope->isRopeThrow);
    EXPECT_TRUE(rope->isOnWall);
    // The rope's far end is back at zero, so no line stays stretched to the wall after landing.
    EXPECT_EQ(rope->lineRender->positions[1], Vector3::zero());
}

TEST_F(RopeTest, PulledCharacterDiesAtTwoSecondsWithEveryBodyFlungTowardTheHero) {
    GameObject* man = Box("Man", 15, {0, 1, 12}, {0.5f, 1.8f, 0.5f});
    auto* status = man->AddComponent<StatusInGame>();
    auto* manBody = man->AddComponent<Rigidbody>();
    manBody->isKinematic = true;  // an AI character walks on its agent
    GameObject* arm = Box("Arm", 15, {0.6f, 1.2f, 12}, {0.3f, 0.3f, 0.3f});
    // Parenting here keeps the arm's world position. It spans x 0.45 to 0.75 while the man's box
    // ends at 0.25, so a ray at x = 0.6 meets the arm alone, and the kill has to find the status
    // on the parent.
    arm->transform().SetParent(&man->transform());
    auto* armBody = arm->AddComponent<Rigidbody>();
    armBody->useGravity = false;

    ThrowAt({0.6f, 1.2f, 0}, {0.6f, 1.2f, 12});  // at the limb's body
    ASSERT_TRUE(rope->isPullObject);
    EXPECT_EQ(rope->hittedObject.get(), arm);
    EXPECT_EQ(CountNamed("RopeMarker"), 1);
    // Samples at 1.9 s and 2.05 s bracket the two-second mark: full health before it, none after
    // it.
    scope.Seconds(1.9f, kDt);
    EXPECT_FLOAT_EQ(status->hp, 100);
    EXPECT_TRUE(rope->startPulling);
    scope.Seconds(0.15f, kDt);
    EXPECT_FLOAT_EQ(status->hp, 0);
    EXPECT_FALSE(rope->isRopeThrow);
    EXPECT_FALSE(rope->isPullObject);
    EXPECT_FALSE(rope->startPulling);
    EXPECT_LT(armBody->velocity.z, -25);  // toward the hero at the origin
    // atOnce is still down right after the fling and must be up again by about 3.1 s after the
    // throw.
    EXPECT_FALSE(rope->atOnce);
    scope.Seconds(1.05f, kDt);
    EXPECT_TRUE(rope->atOnce);
}

TEST_F(RopeTest, PulledVehicleLosesItsWheelCollidersForOneAndAHalfSeconds_ASecondThrowKeepsTheTimers) {
    GameObject* car = Box("Car", 16, {0, 0.8f, 15}, {1.8f, 0.8f, 4});
    auto* carBody = car->AddComponent<Rigidbody>();
    carBody->mass = 1200;
    carBody->useGravity = false;
    std::vector<GameObject*> wheels;
    for (int i = 0; i < 2; ++i) {
        Transform* w = Child(car, "Wheel" + std::to_string(i), {i == 0 ? -0.9f : 0.9f, -0.3f, 1.3f});
        w->gameObject().AddComponent<WheelCollider>();
        wheels.push_back(&w->gameObject());
    }
    auto* drive = car->AddComponent<VehicleController>();

    ThrowAt({0, 1, 0}, {0, 0.8f, 15});
    ASSERT_TRUE(rope->isPullObject);
    scope.Seconds(1.0f, kDt);
    EXPECT_FALSE(drive->enabled());  // held still while the rope draws it in
    // The second marker proves that the aim ran again. Had the timers restarted at 1 s, the pull
    // would still be on at the next sample, 2.05 s after the first throw.
    rope->ThrowRope();               // again, before the fling: aim runs, the timers do not restart
    EXPECT_EQ(CountNamed("RopeMarker"), 2);
    scope.Seconds(1.05f, kDt);
    EXPECT_FALSE(rope->isPullObject);
    EXPECT_TRUE(drive->enabled());
    for (GameObject* w : wheels) EXPECT_FALSE(w->activeSelf());
    EXPECT_LT(carBody->velocity.z, -40);  // toward the camera
    // The wheels go at about 2 s and return 1.5 s later, near 3.5 s. This sample at 3.05 s must
    // still find them off, the next at 3.6 s back on.
    scope.Seconds(1.0f, kDt);
    EXPECT_FALSE(wheels[0]->activeSelf());
    scope.Seconds(0.55f, kDt);
    for (GameObject* w : wheels) EXPECT_TRUE(w->activeSelf());
    EXPECT_FALSE(rope->hittedObject);
    // One pull, one fling: the second press queued no second timeline.
    EXPECT_FALSE(rope->IsInvoking("StopPulling"));
    EXPECT_FALSE(rope->IsInvoking("StartPulling"));
}

// ---- wall ---------------------------------------------------------------------------------

class WallTest : public RopeTest {
protected:
    // The hero hangs on a wall in front of him (its face at z = faceZ), the wall state on.
    void Hang(float yaw, float faceZ = 1.5f) {
        wall = Box("Wall", 12, {0, 10, faceZ + 0.5f}, {20, 20, 1}, yaw);
        // The collider must be known to physics before the wall state is switched on, or its first
        // rays could find no wall.
        scope.Frames(2, kDt);
        rope->isOnWall = true;
        rope->isGetRotation = false;
        rope->isRayDrawen = false;
    }
    GameObject* wall = nullptr;
};

// The wall is turned 30 degrees, so a pull along its normal would also shift x. The unchanged x
// and the growing z rule that out.
TEST_F(WallTest, DrawnTowardTheWallAlongWorldZOnly) {
    Hang(30, 4);
    const Vector3 start = HeroAt();
    Input::SetAxis("Vertical", 0.05f);  // within the dead band: no climb, no re-squaring
    Input::SetAxis("Horizontal", 0.05f);
    scope.Frames(10, kDt);
    const Vector3 p = HeroAt();
    EXPECT_GT(p.z, start.z + 1);
    EXPECT_NEAR(p.x, start.x, 1e-4);
    EXPECT_NEAR(p.y, start.y, 1e-4);
    EXPECT_TRUE(rope->isOnWall);
}

TEST_F(WallTest, OneAxisExactlyZeroStopsTheDrawing) {
    Hang(0);
    Input::SetAxis("Vertical", 0.5f);  // climbing, the other axis released
    // Exactly zero matters: the test above uses 0.05 on both axes and keeps being drawn in.
    Input::SetAxis("Horizontal", 0);
    scope.Frames(1, kDt);
    EXPECT_TRUE(rope->isGetRotation);
    EXPECT_TRUE(rope->isRayDrawen);
    const float z = HeroAt().z;
    scope.Frames(10, kDt);
    EXPECT_NEAR(HeroAt().z, z, 1e-4);
    // Ten frames are a sixth of a second, giving about 0.47 units at full rate and 0.23 at half,
    // both clear of the 0.1 limit.
    EXPECT_GT(HeroAt().y, 0.1f);  // 2.8 units a second up
}

TEST_F(WallTest, ASideRayPastTheWallsEdgeEndsInARoofClimbNotAFall) {
    Hang(0);
    // The wall now covers x from -20.2 to -0.2, so the left ray at -0.4 still meets it while the
    // right ray at 0.4 does not.
    wall->transform().SetPosition({-10.2f, 10, 2});  // the right ray passes the wall's edge
    scope.Frames(2, kDt);
    // Raised again because the two frames above already ran with the wall moved and may have ended
    // the wall state.
    rope->isOnWall = true;
    const float y0 = HeroAt().y;
    scope.Frames(1, kDt);
    EXPECT_FALSE(rope->isOnWall);
    scope.Seconds(0.45f, kDt);
    EXPECT_GT(HeroAt().y, y0 + 1.5f);  // lifted over the edge
    EXPECT_TRUE(body->useGravity);
}

TEST_F(WallTest, PushingUpPastTheTopClimbsOntoTheRoof) {
    // A low wall: the front ray at chest height passes over its top.
    wall = Box("Wall", 12, {0, 0.4f, 2}, {20, 0.8f, 1});
    Box("SideL", 23, {-3, 5, 2}, {1, 10, 1});
    scope.Frames(2, kDt);
    rope->isOnWall = true;
    Input::SetAxis("Vertical", 1);
    scope.Frames(1, kDt);
    EXPECT_FALSE(rope->isOnWall);
}

// ---- jumps and the blast ------------------------------------------------------------------

TEST_F(RopeTest, LongJumpOverOpenGroundDivesUntilTheGroundIsWithinTwoUnits) {
    // The top face lies at y = 0, so a height read from a transform is also its distance to the
    // ground. The slab is wide enough to stay under the whole jump.
    Box("Ground", 0, {0, -0.5f, 0}, {400, 1, 400});
    scope.Frames(2, kDt);
    rope->LongJump();
    EXPECT_TRUE(rope->isLongJump);
    EXPECT_FALSE(body->useGravity);
    scope.Seconds(0.66f, kDt);
    EXPECT_TRUE(rope->isJumpEnd);
    const float peak = HeroAt().y;
    // Rising at 24 units a second for 0.65 s gives 15.6; the tolerance covers two frames of 0.4
    // units.
    EXPECT_NEAR(peak, 24 * 0.65f, 0.8f);
    int frames = 0;
    // The limit of 600 frames, ten seconds, turns a dive that never ends into a failed assertion
    // instead of a hang.
    while (rope->isJumpEnd && frames < 600) {
        scope.Frames(1, kDt);
        ++frames;
    }
    ASSERT_FALSE(rope->isJumpEnd);
    const float ground = rope->downwardRaycaster->position().y;
    EXPECT_LE(ground, 2);
    // The dive drops 35 / 60, about 0.58 units, a frame, so the first frame at or below 2 cannot
    // be lower than about 1.42. The extra 0.05 is slack.
    EXPECT_GT(ground, 2 - 35 * kDt - 0.05f);
    EXPECT_TRUE(body->useGravity);
    // The rise carries him 17 * 0.65, about 11 units forward. From a peak of 15.6 the dive lasts
    // 13.6 / 35 s at 25 units a second, about 9.7 more, so he must pass roughly 19.8 after the
    // margin of 1.
    EXPECT_GT(HeroAt().z, 17 * 0.65f + 25 * (peak - 2) / 35 - 1);
}

TEST_F(RopeTest, AWallAheadBreaksTheJumpOffAndReturnsToTheGround) {
    // The face is at z = 7.5 and the wall reaches y = 30, above the jump's peak, so he cannot
    // clear it.
    Box("Wall", 12, {0, 10, 8}, {20, 40, 1});
    scope.Frames(2, kDt);
    rope->LongJump();
    // This is before the normal end of the rise at 0.65 s, so the cleared flags come from the
    // wall. Unbroken, 0.6 s at 17 units a second would reach z = 10.2.
    scope.Seconds(0.6f, kDt);
    EXPECT_FALSE(rope->isLongJump);
    EXPECT_FALSE(rope->isJumpEnd);
    EXPECT_LT(HeroAt().z, 7.5f);
    EXPECT_TRUE(body->useGravity);  // JumpToGround ran 0.2 s after the hit
}

TEST_F(RopeTest, BlastKillsAnUnhurtHumanOnceAndKnocksAVehicleBack) {
    GameObject* man = Box("Man", 15, {5, 1, 0}, {0.5f, 1.8f, 0.5f});
    man->tag = "Human";
    auto* manStatus = man->AddComponent<StatusInGame>();
    GameObject* head = Box("Head", 15, {5, 2, 0}, {0.3f, 0.3f, 0.3f});
    head->tag = "Human";
    head->transform().SetParent(&man->transform());
    GameObject* far = Box("FarMan", 15, {40, 1, 0}, {0.5f, 1.8f, 0.5f});
    far->tag = "Human";
    auto* farStatus = far->AddComponent<StatusInGame>();
    GameObject* robot = Box("Robot", 15, {-5, 1, 0}, {0.5f, 1.8f, 0.5f});
    robot->tag = "Robot";
    auto* robotStatus = robot->AddComponent<StatusInGame>();
    // Starting at 300 keeps the robot alive and shows the plain damage: 300 - 105 = 195.
    robotStatus->hp = 300;
    GameObject* car = Box("Car", 16, {0, 0.8f, 10}, {1.8f, 0.8f, 4});
    car->tag = "Vehicle";
    auto* carStatus = car->AddComponent<StatusInGame>();
    car->AddComponent<Rigidbody>()->useGravity = false;
    car->AddComponent<TrafficDriver>()->vehicleStatus = VehicleStatus::EmptyOff;
    car->AddComponent<TrafficVehicle>();
    Aim({0, 2, -5}, {0, 0, 10});
    scope.Frames(2, kDt);

    rope->JumpEffect();
    EXPECT_FLOAT_EQ(manStatus->hp, -5);  // 105 once, though two of its colliders are in the sphere
    EXPECT_FLOAT_EQ(farStatus->hp, 100);
    EXPECT_FLOAT_EQ(robotStatus->hp, 195);
    EXPECT_FLOAT_EQ(carStatus->hp, 100 - 3050);
    // The car stands ahead of both hero and camera, so positive z points away from them.
    EXPECT_GT(car->GetComponent<Rigidbody>()->velocity.z, 20);
    EXPECT_EQ(CountNamed("LandBlast"), 1);
}

// ---- magic --------------------------------------------------------------------------------

TEST_F(RopeTest, CastsStackAndEachEffectLeavesAfterItsOwnLifetime_NoStateChanges) {
    // The casts are made with no frame between them, so a later cast must not cancel the delayed
    // spawns of earlier ones: six rounds of two give twelve effects.
    const int casts = 6;
    for (int i = 0; i < casts; ++i) {
        rope->AreaMagicThrow();
        rope->LaserOrBallThrow();
    }
    scope.Seconds(1.6f, kDt);  // every delayed spawn is out
    int total = 0;
    for (int i = 0; i < 4; ++i) total += CountNamed("Magic" + std::to_string(i));
    EXPECT_EQ(total, 2 * casts);
    EXPECT_FALSE(rope->isRopeThrow || rope->isFly || rope->isOnWall || rope->isLongJump || rope->isJumpEnd);
    scope.Seconds(3.2f, kDt);  // 4.8 s: every laser (4 s) is gone
    EXPECT_EQ(CountNamed("Magic1"), 0);
    scope.Seconds(1.5f, kDt);  // 6.3 s: everything is gone
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CountNamed("Magic" + std::to_string(i)), 0) << i;
}

TEST_F(RopeTest, SeatedInAVehicleThePowersKeysDoNothing) {
    Box("Wall", 12, {0, 10, 20}, {20, 20, 1});
    // The wall is in the line of aim, so the rope button would start a throw if it were heeded.
    Aim({0, 1, -2}, {0, 1, 20});
    scope.Frames(2, kDt);
    GlobalConstant::isOnVehicle = true;
    for (KeyCode key : {KeyCode::Q, KeyCode::P, KeyCode::O}) TapKey(key);
    Input::SetButton("Rope", true);
    scope.Frames(1, kDt);
    Input::SetButton("Rope", false);
    EXPECT_FALSE(rope->isLongJump);
    EXPECT_FALSE(rope->isRopeThrow);
    EXPECT_EQ(CountNamed("Magic"), 0);
    // Pressing the same key with the flag cleared is the counter-check: it starts the jump, so the
    // silence before came from being seated.
    GlobalConstant::isOnVehicle = false;
    TapKey(KeyCode::Q);
    EXPECT_TRUE(rope->isLongJump);
}

}  // namespace
