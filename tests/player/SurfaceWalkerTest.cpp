// The surface walker: grounded-only jumps, the one-second leap onto a wall ahead with the input
// ignored meanwhile, and the up axis settling on a slope, through real ray casts and contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/QM_CharController.h"
#include "player/SurfaceWalkerPad.h"
#include "player/ThirdPersonUserControl.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float AngleBetween(const Vector3& a, const Vector3& b) { return Vector3::Angle(a, b); }

// A 1 m box walker (centre at its origin, so distGround is 0.5) with its world gravity off.
class SurfaceWalkerTest : public GameTest {
protected:
    SurfaceWalkerTest() { Physics::gravity = {0, -9.81f, 0}; }

    QM_CharController* Walker(const Vector3& at, const Vector3& euler = Vector3::zero()) {
        GameObject* go = GameObject::Create("Walker");
        go->transform().SetPositionAndRotation(at, Quaternion::Euler(euler));
        go->AddComponent<BoxCollider>()->size = {1, 1, 1};
        body = go->AddComponent<Rigidbody>();
        body->mass = 2;
        body->useGravity = false;
        return go->AddComponent<QM_CharController>();
    }
    static GameObject* Slab(const std::string& name, const Vector3& at, const Vector3& size,
                            const Vector3& euler = Vector3::zero()) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPositionAndRotation(at, Quaternion::Euler(euler));
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    void Floor() { Slab("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // A wall across the walker's way, its face toward the walker at z = `z`.
    void WallAt(float z) { Slab("Wall", {0, 5, z + 0.5f}, {20, 10, 1}); }
    void Frames(int n) { scope.Frames(n, kFrame); }
    void PressJump() {
        Input::SetButton("Jump", true);
        Frames(1);
        Input::SetButton("Jump", false);
    }

    Rigidbody* body = nullptr;
};

TEST_F(SurfaceWalkerTest, JumpLeapsToAWallAheadElseOnlyAGroundedWalkerJumps) {
    struct Case {
        const char* name;
        float height;  // of the walker's centre above the floor's top
        bool wall;     // a wall 4 m ahead
        bool leaps;
        bool jumps;
    } cases[] = {
        {"grounded, open ahead", 0.5f, false, false, true},
        {"grounded, wall ahead", 0.5f, true, true, false},
        {"in the air, wall ahead", 3, true, true, false},
        {"in the air, open ahead", 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in an empty world: every walker reads the same input.
        detail::ForEachGameObject(true, [](GameObject& go) {
            Object::Destroy(&go);
            return true;
        });
        Frames(1);
        Floor();
        if (c.wall) WallAt(4);
        QM_CharController* w = Walker({0, c.height, 0});
        Frames(3);  // start, a first ground test
        ASSERT_EQ(w->isGrounded, c.height < 1) << "ground test";
        const float before = body->velocity.y;
        PressJump();
        EXPECT_EQ(w->jumping, c.leaps);
        EXPECT_EQ(body->isKinematic, c.leaps);
        if (c.jumps) {
            EXPECT_NEAR(body->velocity.y - before, w->jumpSpeed, 0.5f);
        } else if (!c.leaps) {
            EXPECT_LT(body->velocity.y - before, 0.5f);
        }
    }
}

TEST_F(SurfaceWalkerTest, LeapLastsOneSecondIgnoresInputAndEndsStandingOnTheWall) {
    Floor();
    WallAt(4);
    QM_CharController* w = Walker({0, 0.5f, 0});
    Frames(3);
    PressJump();
    ASSERT_TRUE(w->jumping);
    // Everything held during the leap does nothing: no turn, no walk, no second jump.
    Input::SetAxis("Horizontal", 1);
    Input::SetAxis("Vertical", 1);
    Input::SetButton("Jump", true);
    const Vector3 start{0, 0.5f, 0};
    const Vector3 end{0, 0.5f, 4 - 1.0f};  // the wall's face, off by distGround + 0.5
    int frames = 1;
    while (w->jumping && frames < 120) {
        Frames(1);
        ++frames;
        if (w->jumping) {
            // On the straight line between start and end, never past it.
            const Vector3 p = w->transform().position();
            EXPECT_NEAR(p.x, 0, 1e-3f);
            EXPECT_NEAR(p.y, 0.5f, 1e-3f);
            EXPECT_LE(p.z, end.z + 1e-3f);
            EXPECT_GE(p.z, start.z);
        }
    }
    EXPECT_NEAR(frames * kFrame, 1.0f, 2.5f * kFrame);
    EXPECT_FALSE(w->jumping);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_LT((w->transform().position() - end).magnitude(), 1e-3f);
    EXPECT_LT(AngleBetween(w->myNormal, {0, 0, -1}), 0.01f);
    // Standing on the wall: up is the wall's normal, facing up the wall (right unchanged).
    EXPECT_LT(AngleBetween(w->transform().up(), {0, 0, -1}), 0.5f);
    EXPECT_LT(AngleBetween(w->transform().forward(), {0, 1, 0}), 0.5f);
    Input::SetAxis("Horizontal", 0);
    Input::SetAxis("Vertical", 0);
    Input::SetButton("Jump", false);
}

TEST_F(SurfaceWalkerTest, OnTheWallItsGravityHoldsItThereAndItWalksUp) {
    Floor();
    WallAt(4);
    QM_CharController* w = Walker({0, 0.5f, 0});
    Frames(3);
    PressJump();
    Frames(70);
    ASSERT_FALSE(w->jumping);
    Frames(60);  // settles against the wall
    EXPECT_TRUE(w->isGrounded);
    EXPECT_NEAR(w->transform().position().z, 3.5f, 0.1f);  // pressed onto the face, not fallen off
    const float y = w->transform().position().y;
    Input::SetAxis("Vertical", 1);
    Frames(30);
    Input::SetAxis("Vertical", 0);
    EXPECT_NEAR(w->transform().position().y - y, 0.5f * w->moveSpeed, 0.3f);  // up the wall
    EXPECT_NEAR(w->transform().position().z, 3.5f, 0.1f);
}

TEST_F(SurfaceWalkerTest, OnASlopeTheUpAxisSettlesOnTheSlopeNormal) {
    // A 30 degree ramp rising toward +x; its normal leans back toward -x.
    Slab("Ramp", {0, 0, 0}, {20, 1, 20}, {0, 0, 30});
    const Vector3 normal = Quaternion::Euler(0, 0, 30) * Vector3::up();
    QM_CharController* w = Walker(normal * 1.4f);  // falls onto the ramp's top face
    Frames(90);
    EXPECT_TRUE(w->isGrounded);
    EXPECT_LT(AngleBetween(w->myNormal, normal), 1.0f);
    EXPECT_LT(AngleBetween(w->transform().up(), normal), 1.0f);
    // Its gravity presses into the ramp instead of down it: it stays where it stands.
    const Vector3 p = w->transform().position();
    Frames(60);
    EXPECT_LT((w->transform().position() - p).magnitude(), 0.05f);
}

TEST_F(SurfaceWalkerTest, WithNothingBelowTheUpAxisTurnsBackToWorldUp) {
    // Tilted 90 degrees with nothing under it along its own down.
    QM_CharController* w = Walker({0, 5, 0}, {90, 0, 0});
    Frames(1);
    EXPECT_GT(AngleBetween(w->myNormal, Vector3::up()), 70.0f);  // one frame of easing
    Frames(60);
    EXPECT_FALSE(w->isGrounded);
    EXPECT_EQ(w->surfaceNormal, Vector3::up());
    EXPECT_LT(AngleBetween(w->myNormal, Vector3::up()), 1.0f);
}

// The pad hands the keys to the walker while the hero stands on it, gives them back on the exit
// button, and answers again only after he has stepped off.
TEST_F(SurfaceWalkerTest, PadHandsTheKeysOverAndBack) {
    Floor();
    QM_CharController* w = Walker({0, 0.5f, 8});
    rigs::Hero hero = rigs::MakeHero("Hero", {10, 0, 0});
    auto* control = hero.go->AddComponent<ThirdPersonUserControl>();
    GameObject* padObject = Slab("Pad", {0, 1, 0}, {2, 2, 2});
    padObject->GetComponent<BoxCollider>()->isTrigger = true;
    auto* pad = padObject->AddComponent<SurfaceWalkerPad>();
    pad->walker = w;
    Frames(3);
    EXPECT_FALSE(w->enabled());  // idle until the hero comes
    EXPECT_TRUE(control->enabled());

    const auto stepOnto = [&](const Vector3& at) {
        hero.go->transform().SetPosition(at);
        hero.body->velocity = Vector3::zero();
        Frames(3);
    };
    stepOnto({0, 0, 0});
    EXPECT_TRUE(pad->driving());
    EXPECT_TRUE(w->enabled());
    EXPECT_FALSE(control->enabled());

    Input::SetButton("ExerciseExit", true);
    Frames(1);
    Input::SetButton("ExerciseExit", false);
    Frames(3);
    EXPECT_FALSE(pad->driving());
    EXPECT_FALSE(w->enabled());
    EXPECT_TRUE(control->enabled());

    stepOnto({0.3f, 0, 0});  // still on the pad: it stays with the hero
    EXPECT_FALSE(pad->driving());
    stepOnto({10, 0, 0});
    stepOnto({0, 0, 0});
    EXPECT_TRUE(pad->driving());
}

}  // namespace
