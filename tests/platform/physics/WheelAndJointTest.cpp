#include "PhysicsTestSupport.h"

#include "platform/physics/CharacterJoint.h"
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

TEST_F(PhysicsTest, RagdollOfThreeBodiesFallsTogether) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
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

}  // namespace
