// The hero's ball and the ring game in a small scene: flat ground, the hero's capsule body with a
// hand, the main camera looking up and to the right of the hero's heading, the throw and car-drive
// buttons, and balls rolled into the hero. Every frame is one 0.02 s physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "support/GameTest.h"
#include "weapons/BallThrowContoller.h"
#include "weapons/BaseBallGoalController.h"

namespace {
constexpr float kStep = 0.02f;
constexpr float kThrowForce = 8;

class BallThrowTest : public GameTest {
public:  // the release cases below press its buttons
    BallThrowTest() {
        Physics::gravity = {0, -9.81f, 0};
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {60, 1, 60};

        hero = GameObject::Create("Hero");
        hero->tag = "Player";
        hero->layer = 10;
        auto* capsule = hero->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        heroBody = hero->AddComponent<Rigidbody>();
        heroBody->mass = 70;
        heroBody->constraints = RigidbodyConstraints::FreezeRotation;
        hand = Child(hero->transform(), "RightHand", {0.35f, 1.2f, 0.1f});
        holdPoint = Child(*hand, "BallPoint", {0, 0, 0.2f});

        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().SetPositionAndRotation({0, 2, -4}, Quaternion::Euler(-20, 40, 0));
        camera = &cam->transform();

        throwBtn = GameObject::Create("BaseBallBtn")->AddComponent<Button>();
        driveBtn = GameObject::Create("CarDriveBtn")->AddComponent<Button>();
        thrower = hero->AddComponent<BallThrowContoller>();
        thrower->throwForce = kThrowForce;
        thrower->handsTransform = hand;
        thrower->initialPos = holdPoint;
        thrower->baseBallBtn = throwBtn;
        thrower->carDriveBtn = driveBtn;
        Steps(5);  // started, the hero standing
    }

    static Transform* Child(Transform& parent, const std::string& name, const Vector3& local) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent, false);
        go->transform().SetLocalPosition(local);
        return &go->transform();
    }
    // A ball of the court, rolling at the hero from `at` on the ground.
    GameObject* RollBall(const std::string& name, const Vector3& at) {
        GameObject* ball = GameObject::Create(name);
        ball->tag = "BaseBall";
        ball->transform().SetPosition(at);
        ball->AddComponent<SphereCollider>()->radius = 0.12f;
        auto* body = ball->AddComponent<Rigidbody>();
        body->mass = 0.15f;
        body->velocity = (Vector3(0, at.y, 0) - at).normalized() * 4;
        ball->AddComponent<BaseBallGoalController>();
        return ball;
    }
    GameObject* HeldBall(const std::string& name = "Ball") {
        GameObject* ball = RollBall(name, {1.5f, 0.12f, 0});
        Steps(40);
        EXPECT_EQ(thrower->ball.get(), ball) << "the rolled ball is taken into the hand";
        return ball;
    }
    void Steps(int n) { scope.Frames(n, kStep); }
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Steps(1);
        return done();
    }
    // The velocity a throw gives: the camera's view at the throw force, pitch included.
    Vector3 ThrowVelocity() const { return camera->forward() * kThrowForce; }

    GameObject* hero;
    Rigidbody* heroBody;
    Transform* hand;
    Transform* holdPoint;
    Transform* camera;
    Button* throwBtn;
    Button* driveBtn;
    BallThrowContoller* thrower;
};

TEST_F(BallThrowTest, TakesOneBallIntoTheHandAndIgnoresASecond) {
    EXPECT_FALSE(throwBtn->gameObject().activeSelf()) << "no ball, no throw button";
    GameObject* first = HeldBall("First");
    EXPECT_EQ(first->transform().parent(), hand);
    EXPECT_LT(Vector3::Distance(first->transform().position(), holdPoint->position()), 1e-3f);
    auto* body = first->GetComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(throwBtn->gameObject().activeSelf());

    GameObject* second = RollBall("Second", {-1.5f, 0.12f, 0});
    Steps(40);
    EXPECT_EQ(thrower->ball.get(), first);
    EXPECT_EQ(second->transform().parent(), nullptr);
    EXPECT_FALSE(second->GetComponent<Rigidbody>()->isKinematic);

    // The hero walks on with it: the ball stays in the hand and does not push him.
    heroBody->velocity = {0, 0, 2};
    Steps(25);
    EXPECT_LT(Vector3::Distance(first->transform().position(), holdPoint->position()), 1e-3f);
    EXPECT_LT(std::abs(hero->transform().position().x), 0.05f);
}

// Every way of letting go throws the ball along the camera's view at the throw force.
struct ReleaseCase {
    const char* name;
    std::function<void(BallThrowTest&)> release;
    int framesUntilFree;  // frames after the release call until the ball flies
    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }
};

class BallReleaseTest : public BallThrowTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(BallReleaseTest, ThrowsAlongTheCamerasView) {
    GameObject* ball = HeldBall();
    auto* body = ball->GetComponent<Rigidbody>();
    GetParam().release(*this);
    ASSERT_TRUE(RunUntil([&] { return !body->isKinematic; }, GetParam().framesUntilFree + 1));
    EXPECT_EQ(ball->transform().parent(), nullptr);
    EXPECT_TRUE(body->useGravity);
    EXPECT_LT(Vector3::Distance(body->velocity, ThrowVelocity()), 0.01f)
        << body->velocity.x << " " << body->velocity.y << " " << body->velocity.z;
    EXPECT_FALSE(throwBtn->gameObject().activeSelf());
    Steps(5);
    EXPECT_GT(Vector3::Dot(ball->transform().position() - hero->transform().position(), camera->forward()),
              0.5f)
        << "the ball flies off ahead";
    EXPECT_EQ(thrower->ball.get(), ball) << "the hands stay taken for a second";
    Steps(50);
    EXPECT_FALSE(thrower->ball);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, BallReleaseTest,
    ::testing::Values(
        // The throw button: the hero turns to the camera's heading, the ball goes 1.5 s later.
        ReleaseCase{"ThrowButton", [](BallThrowTest& t) { t.throwBtn->Click(); }, 76},
        // Getting into a car by the car-drive button.
        ReleaseCase{"CarDriveButton", [](BallThrowTest& t) { t.driveBtn->Click(); }, 0},
        // The hero's control (fire, sprint, a change of control) and the car entry by key.
        ReleaseCase{"HerosControl",
                    [](BallThrowTest& t) { BallThrowContollerCalls::HoldingGetFalse(*t.hero); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallThrowTest, ThrowTurnsTheHeroAboutTheVerticalOnly) {
    HeldBall();
    thrower->ThrowBall();
    const Vector3 facing = hero->transform().forward();
    Vector3 heading = camera->forward();
    heading.y = 0;
    EXPECT_LT(Vector3::Distance(facing, heading.normalized()), 1e-4f);
    EXPECT_NEAR(hero->transform().up().y, 1, 1e-5f);
}

// A ball is let go once: fire held over frames after a sprint threw it pushes it no more, and the
// throw's pending release does not throw the next ball.
TEST_F(BallThrowTest, LetsGoOnceAndTheThrowsReleaseDoesNotTakeTheNextBall) {
    GameObject* first = HeldBall("First");
    auto* body = first->GetComponent<Rigidbody>();
    thrower->ThrowBall();
    Steps(10);
    for (int i = 0; i < 5; ++i) {
        BallThrowContollerCalls::HoldingGetFalse(*hero);
        Steps(1);
    }
    Vector3 flat = body->velocity;
    flat.y = 0;
    Vector3 thrown = ThrowVelocity();
    thrown.y = 0;
    EXPECT_NEAR(flat.magnitude(), thrown.magnitude(), 0.3f) << "pushed once, not five times";

    ASSERT_TRUE(RunUntil([&] { return !thrower->ball; }, 60));
    GameObject* second = RollBall("Second", {-1.5f, 0.12f, 0});
    ASSERT_TRUE(RunUntil([&] { return thrower->ball.get() == second; }, 40));
    Steps(40);  // past the first throw's 1.5 s
    EXPECT_EQ(second->transform().parent(), hand);
    EXPECT_TRUE(second->GetComponent<Rigidbody>()->isKinematic);
}

// The ring game's goal adds its reward to the balance (never sets it), lights the ring's effect and
// pays once per throw.
TEST_F(BallThrowTest, RingGoalAddsFiveHundredOncePerThrow) {
    Data::SetCoins(1200);
    GameObject* ring = GameObject::Create("Ring");
    ring->tag = "Ring";
    ring->transform().SetPosition({4, 1.5f, 0});
    auto* volume = ring->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {0.6f, 0.1f, 0.6f};
    GameObject* effect = &Child(ring->transform(), "SuccessEffect", {})->gameObject();
    effect->SetActive(false);

    GameObject* ball = HeldBall();
    auto dropThroughRing = [&] {
        auto* body = ball->GetComponent<Rigidbody>();
        body->velocity = Vector3::zero();
        ball->transform().SetPosition({4, 2.2f, 0});
        Steps(40);
    };
    BallThrowContollerCalls::HoldingGetFalse(*hero);
    Steps(60);
    dropThroughRing();
    EXPECT_EQ(Data::GetCoins(), 1700);
    EXPECT_EQ(GlobalConstant::money, 1700);
    EXPECT_TRUE(effect->activeSelf());
    dropThroughRing();  // a ball on the rim in and out again
    EXPECT_EQ(Data::GetCoins(), 1700);

    // Picked up and thrown again, it pays again.
    ball->transform().SetPosition({1.5f, 0.12f, 0});
    ball->GetComponent<Rigidbody>()->velocity = {-4, 0, 0};
    ASSERT_TRUE(RunUntil([&] { return thrower->ball.get() == ball; }, 40));
    BallThrowContollerCalls::HoldingGetFalse(*hero);
    Steps(60);
    dropThroughRing();
    EXPECT_EQ(Data::GetCoins(), 2200);
}

}  // namespace
