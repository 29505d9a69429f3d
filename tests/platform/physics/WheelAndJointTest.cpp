#include "PhysicsTestSupport.h"

#include <set>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/WheelCollider.h"

namespace {

// A 1000 kg chassis with four wheels of radius 0.35 on 0.3 m of suspension, on a ground box of
// 200 m (or of the test's size).
class CarTest : public PhysicsTest {
protected:
    explicit CarTest(float groundSize = 200) {
        StaticBox("Ground", {0, -0.5f, 0}, {groundSize, 1, groundSize});
        car = DynamicBox("Car", {0, 1.2f, 0}, {1.8f, 0.5f, 4});
        car->mass = 1000;
        const Vector3 corners[] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (auto& c : corners) {
            GameObject* w = Make("Wheel", car->transform().TransformPoint(c));
            w->transform().SetParent(&car->transform());
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = 0.35f;
            wheel->suspensionDistance = 0.3f;
            wheel->suspensionSpring = {35000, 4500, 0.5f};
            wheels.push_back(wheel);
        }
    }
    Rigidbody* car;
    std::vector<WheelCollider*> wheels;
};

// Wheel rays on a very large ground box used to miss it (the car sat on its chassis).
class LargeGroundCarTest : public CarTest, public ::testing::WithParamInterface<float> {
protected:
    LargeGroundCarTest() : CarTest(GetParam()) {}
};

TEST_P(LargeGroundCarTest, WheelsRestOnTheGround) {
    scope.Seconds(3, 0.02f);
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    }
    EXPECT_NEAR(car->transform().position().y, 0.35f + 0.15f - 1000 * 9.81f / 4 / 35000, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, LargeGroundCarTest, ::testing::Values(1200.0f, 3000.0f, 10000.0f));

TEST_F(CarTest, WheelsRestOnTheirSuspension) {
    scope.Seconds(3, 0.02f);
    // Each spring carries a quarter of the weight: compressed 1000 x 9.81 / 4 / 35000 = 0.07 m
    // past its rest point at half travel (0.15 m), so the hub hangs 0.22 m below its mount.
    const float hubDrop = 0.15f - 1000 * 9.81f / 4 / 35000;
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.35f, 0.01f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 250);
        EXPECT_NEAR(std::fabs(w->rpm()), 0, 1);
    }
    EXPECT_NEAR(car->transform().position().y, 0.35f + hubDrop, 0.01f);
    EXPECT_EQ(car->transform().rotation(), Quaternion::identity());
    // At rest: it stays there.
    const Vector3 before = car->transform().position();
    scope.Seconds(1, 0.02f);
    EXPECT_NEAR(Vector3::Distance(car->transform().position(), before), 0, 2e-3f);
}

TEST_F(CarTest, MotorTorqueDrivesForwardAndSteeringTurnsRight) {
    scope.Seconds(1, 0.02f);
    for (auto* w : {wheels[2], wheels[3]}) w->motorTorque = 800;
    for (auto* w : {wheels[0], wheels[1]}) w->steerAngle = 15;
    scope.Seconds(3, 0.02f);
    EXPECT_GT(car->transform().position().z, 3);
    EXPECT_GT(car->transform().position().x, 0.2f);
    EXPECT_GT(wheels[2]->rpm(), 50);
    Vector3 pos;
    Quaternion rot;
    wheels[0]->GetWorldPose(pos, rot);
    // The front wheel model is steered right of the car's heading (its axle turned by 15 degrees).
    EXPECT_NEAR(Vector3::SignedAngle(car->transform().right(), rot * Vector3::right(), Vector3::up()), 15, 1);
    wheels[2]->GetWorldPose(pos, rot);
    EXPECT_NEAR(Vector3::SignedAngle(car->transform().right(), rot * Vector3::right(), Vector3::up()), 0, 1);
}

TEST_F(CarTest, DeactivatedWheelsLetTheCarDown) {
    scope.Seconds(1, 0.02f);
    for (auto* w : wheels) w->gameObject().SetActive(false);
    scope.Seconds(1, 0.02f);
    EXPECT_NEAR(car->transform().position().y, 0.25f, 0.02f);
    for (auto* w : wheels) w->gameObject().SetActive(true);
    scope.Seconds(2, 0.02f);
    EXPECT_NEAR(car->transform().position().y, 0.35f + 0.15f - 1000 * 9.81f / 4 / 35000, 0.01f);
}

// The wheels cast their rays against the objects one broadphase query found around the car; each
// ray must find what a ray cast through the whole world finds: the same collider, the same point
// and normal, bit for bit (no tolerance). The car is put over the ground, a road box whose top lies
// in the ground's (which of two equal hits wins depends on the order the objects are met in), a
// ramp, its edge, a mesh, a ball, another car and a trigger volume, level, turned and rolled, and
// its wheels cast as Bullet's vehicle casts them (every wheel placed, then each cast in turn).
TEST_F(CarTest, WheelRaysHitWhatARayThroughTheWholeWorldHits) {
    StaticBox("Road", {1, -0.25f, -1}, {4, 0.5f, 6});
    GameObject* ramp = StaticBox("Ramp", {0, 0, 10}, {6, 1, 8});
    ramp->transform().SetRotation(Quaternion::Euler(-12, 0, 0));
    Make("Plane", {-6, 0.2f, 4})->AddComponent<MeshCollider>()->mesh = "Plane";
    Make("Ball", {5, 0.1f, 3})->AddComponent<SphereCollider>()->radius = 0.6f;
    Rigidbody* other = DynamicBox("Other", {4, 0.3f, 12}, {1.8f, 0.5f, 4});
    other->isKinematic = true;
    StaticBox("Volume", {-3, 0.3f, 14}, {3, 1, 3})->GetComponent<BoxCollider>()->isTrigger = true;
    Steps(1);
    VehicleState& v = *car->state().vehicle;
    btRaycastVehicle& rv = *v.vehicle;
    btRigidBody& chassis = *car->state().body;
    std::set<std::string> surfaces;
    int casts = 0, contacts = 0;
    for (float x = -7; x <= 7; x += 0.7f)
        for (float z = -2; z <= 18; z += 0.9f)
            for (float y : {0.6f, 0.9f, 1.3f})
                for (const Vector3& euler : {Vector3(0, 0, 0), Vector3(0, 35, 0), Vector3(8, -20, 6)}) {
                    chassis.setWorldTransform(
                        btTransform(physics_detail::BT(Quaternion::Euler(euler)), btVector3(x, y, z)));
                    for (int i = 0; i < rv.getNumWheels(); ++i) rv.updateWheelTransform(i, false);
                    for (int i = 0; i < rv.getNumWheels(); ++i) {
                        btWheelInfo& wi = rv.getWheelInfo(i);
                        rv.rayCast(wi);
                        ++casts;
                        const btVector3 from = wi.m_raycastInfo.m_hardPointWS;
                        const btVector3 to = from + wi.m_raycastInfo.m_wheelDirectionWS *
                                                        (wi.getSuspensionRestLength() + wi.m_wheelsRadius);
                        const btVector3 end = from + (to - from) * v.extend[static_cast<size_t>(i)];
                        physics_detail::ClosestRay whole(from, end, v.raycaster.filter);
                        physics_detail::CastRay(PhysicsWorld::Get().dynamics(), from, end, whole);
                        const std::string at = "wheel " + std::to_string(i) + " at (" + std::to_string(x) +
                                               ", " + std::to_string(y) + ", " + std::to_string(z) +
                                               ") turned " + std::to_string(euler.y);
                        ASSERT_EQ(v.hit[static_cast<size_t>(i)], whole.collider) << at;
                        ASSERT_EQ(wi.m_raycastInfo.m_isInContact, whole.collider != nullptr) << at;
                        if (!whole.collider) continue;
                        ++contacts;
                        surfaces.insert(whole.collider->gameObject().name);
                        for (int k = 0; k < 3; ++k) {
                            ASSERT_EQ(wi.m_raycastInfo.m_contactPointWS[k], whole.point[k]) << at;
                            ASSERT_EQ(wi.m_raycastInfo.m_contactNormalWS[k], whole.normal[k]) << at;
                        }
                    }
                }
    EXPECT_GT(contacts, casts / 4);
    for (const char* name : {"Ball", "Ground", "Other", "Plane", "Ramp"})
        EXPECT_TRUE(surfaces.count(name)) << "no wheel met " << name;
}

// Hips, chest and head, each kinematic (as a living character's bones), the chest jointed to the
// hips at its bottom and the head to the chest at its own.
class RagdollTest : public PhysicsTest {
protected:
    struct Ragdoll {
        Rigidbody* hips;
        Rigidbody* chest;
        Rigidbody* head;
        CharacterJoint* spine;
        CharacterJoint* neck;
    };
    static Ragdoll KinematicRagdoll() {
        Rigidbody* hips = DynamicBox("Hips", {0, 3, 0}, {0.4f, 0.3f, 0.3f});
        Rigidbody* chest = DynamicBox("Chest", {0, 3.5f, 0}, {0.4f, 0.5f, 0.3f});
        Rigidbody* head = DynamicSphere("Head", {0, 4.0f, 0}, 0.15f);
        chest->transform().SetParent(&hips->transform());
        head->transform().SetParent(&chest->transform());
        for (Rigidbody* b : {hips, chest, head}) b->isKinematic = true;
        auto* spine = chest->gameObject().AddComponent<CharacterJoint>();
        spine->connectedBody = hips;
        spine->anchor = {0, -0.25f, 0};
        auto* neck = head->gameObject().AddComponent<CharacterJoint>();
        neck->connectedBody = chest;
        neck->anchor = {0, -0.15f, 0};
        return {hips, chest, head, spine, neck};
    }
};

TEST_F(RagdollTest, RagdollOfThreeBodiesFallsTogether) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    const Ragdoll r = KinematicRagdoll();
    Rigidbody *hips = r.hips, *chest = r.chest, *head = r.head;
    Steps(10);
    EXPECT_NEAR(hips->transform().position().y, 3, 1e-5f);  // kinematic: held in place
    // Turning the ragdoll on: every body non-kinematic.
    for (Rigidbody* b : {hips, chest, head}) b->isKinematic = false;
    chest->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_LT(hips->transform().position().y, 2.5f);
    EXPECT_LT(chest->velocity.y, -2);
    scope.Seconds(3, 0.02f);
    // On the ground, still jointed: each anchor meets the body it hangs on.
    EXPECT_LT(head->transform().position().y, 1);
    EXPECT_NEAR(Vector3::Distance(chest->transform().TransformPoint({0, -0.25f, 0}),
                                  hips->transform().TransformPoint({0, 0.25f, 0})),
                0, 0.05f);
    EXPECT_NEAR(Vector3::Distance(head->transform().TransformPoint({0, -0.15f, 0}),
                                  chest->transform().TransformPoint({0, 0.35f, 0})),
                0, 0.05f);
}

// A joint between kinematic bodies (a living character's ragdoll) does nothing, and stays out of
// Bullet's solver; once one of its bodies is dynamic it holds that body, and it leaves again when
// both are kinematic once more.
TEST_F(RagdollTest, JointsOfKinematicBodiesStayOutOfTheSolverUntilOneSideIsDynamic) {
    auto [hips, chest, head, spine, neck] = KinematicRagdoll();
    btDiscreteDynamicsWorld& world = PhysicsWorld::Get().dynamics();
    Steps(5);
    EXPECT_EQ(world.getNumConstraints(), 0);
    // The chest alone dynamic: held between the kinematic hips and head by both joints.
    chest->isKinematic = false;
    Steps(50);
    EXPECT_EQ(world.getNumConstraints(), 2);
    EXPECT_NEAR(chest->transform().position().y, 3.5f, 0.05f) << "hanging on its joints, not fallen";
    chest->isKinematic = true;
    Steps(1);
    EXPECT_EQ(world.getNumConstraints(), 0);
    // A joint goes with its body.
    hips->isKinematic = false;
    Steps(1);
    EXPECT_EQ(world.getNumConstraints(), 1);
    Object::Destroy(&head->gameObject());
    Steps(1);
    EXPECT_EQ(world.getNumConstraints(), 1);
    Object::Destroy(spine);
    Steps(1);
    EXPECT_EQ(world.getNumConstraints(), 0);
}

}  // namespace
