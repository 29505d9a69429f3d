// The hero as the game builds it (content/prefabs/hero.json with its generated controller and poses):
// how high it jumps, which pose it shows on the ground and in the air, and where its feet are.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/ThirdPersonUserControl.h"
#include "support/GameTest.h"

namespace {

class HeroPrefabTest : public GameTest {
protected:
    explicit HeroPrefabTest(float groundSize = 200) {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        VehicleInputManager::controlMode = 1;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {groundSize, 1, groundSize};
        hero = Object::Instantiate(Prefab{LoadPrefabData("prefabs/hero.json"), {}});
        mover = hero->GetComponent<ThirdPersonCharacter>();
        animator = hero->GetComponent<Animator>();
        capsule = hero->GetComponent<CapsuleCollider>();
    }
    ~HeroPrefabTest() override { VehicleInputManager::controlMode = 1; }

    void Steps(int n) { scope.Frames(n, 0.02f); }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    // The lowest foot bone's height above the hero's origin.
    float FeetHeight() const {
        float lowest = 1e9f;
        for (const char* name : {"LeftFoot", "RightFoot"})
            for (Transform* t : hero->GetComponentsInChildren<Transform>(true))
                if (t->gameObject().name == name) lowest = std::min(lowest, t->position().y);
        return lowest - hero->transform().position().y;
    }

    GameObject* hero = nullptr;
    ThirdPersonCharacter* mover = nullptr;
    Animator* animator = nullptr;
    CapsuleCollider* capsule = nullptr;
};

// A jump lifts the feet about a person's height, shows the airborne pose while in the air and the
// standing one again once landed (the legs do not stay bent).
TEST_F(HeroPrefabTest, JumpsAboutAPersonsHeightInTheAirbornePose) {
    Steps(50);
    ASSERT_TRUE(mover->isGrounded());
    ASSERT_EQ(State(), "Grounded");
    const float standingFeet = FeetHeight();
    Input::SetButton("Jump", true);
    Steps(1);
    Input::SetButton("Jump", false);
    float apex = 0;
    bool airbornePose = false, standingPoseInTheAir = false;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        const float y = hero->transform().position().y;
        apex = std::max(apex, y);
        // Off the ground the airborne pose plays, or is being blended in (from the step of the jump).
        const bool toAirborne = animator->GetNextAnimatorStateInfo(0).name == "Airborne";
        if (y > 0.05f) standingPoseInTheAir |= State() != "Airborne" && !toAirborne;
        if (y > 0.5f) airbornePose |= State() == "Airborne" && FeetHeight() > standingFeet + 0.02f;
    }
    EXPECT_GT(apex, 1.0f);
    EXPECT_LT(apex, 1.5f);
    EXPECT_TRUE(airbornePose);
    EXPECT_FALSE(standingPoseInTheAir);
    // Landed: grounded, standing, the feet where they were before the jump.
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(hero->transform().position().y, 0, 0.02f);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_NEAR(FeetHeight(), standingFeet, 0.005f);
}

// Crouching halves the capsule from the top: its bottom stays at the feet (the object's origin),
// the body stays on the ground and the crouched pose keeps the feet there too, standing or walking.
TEST_F(HeroPrefabTest, CrouchingKeepsTheFeetOnTheGround) {
    Steps(50);
    const float standingFeet = FeetHeight();
    auto bottom = [&] { return capsule->center.y - capsule->height / 2; };
    EXPECT_NEAR(bottom(), 0, 1e-5f);
    Input::SetKey(KeyCode::C, true);
    Steps(25);
    EXPECT_TRUE(mover->isCrouching());
    EXPECT_EQ(State(), "Crouching");
    EXPECT_LT(capsule->height, 1.0f);
    EXPECT_NEAR(bottom(), 0, 1e-5f);
    EXPECT_NEAR(hero->transform().position().y, 0, 0.01f);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(FeetHeight(), standingFeet, 0.08f);
    EXPECT_GT(FeetHeight(), -0.03f) << "feet above the ground";
    // The world sees the low capsule: a ray at 1.5 m passes over the crouched hero.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({-3, 1.5f, 0}, Vector3::right(), hit, 6));
    Input::SetAxis("Vertical", 1);
    Steps(50);
    EXPECT_GT(hero->transform().position().z, 0.3f);
    EXPECT_NEAR(hero->transform().position().y, 0, 0.01f);
    EXPECT_GT(FeetHeight(), -0.03f);
    Input::SetAxis("Vertical", 0);
    Input::SetKey(KeyCode::C, false);
    Steps(25);
    EXPECT_FALSE(mover->isCrouching());
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    EXPECT_NEAR(bottom(), 0, 1e-5f);
    EXPECT_NEAR(hero->transform().position().y, 0, 0.01f);
    EXPECT_NEAR(FeetHeight(), standingFeet, 0.005f);
}

// Forward, then full reverse on the city's 486 m ground: the hero turns round and walks back, on the
// ground all the way. After 1.5 s forward it once stopped dead at 180 degrees and ignored every
// input (its ground ray had missed the large ground box).
class ReverseTest : public HeroPrefabTest, public ::testing::WithParamInterface<float> {
protected:
    ReverseTest() : HeroPrefabTest(486) {}
};

TEST_P(ReverseTest, TurnsRoundAndWalksBack) {
    Steps(25);
    Input::SetAxis("Vertical", 1);
    scope.Seconds(GetParam(), 0.02f);
    const float turnedAt = hero->transform().position().z;
    ASSERT_GT(turnedAt, 3);
    Input::SetAxis("Vertical", -1);
    int airborneSteps = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        airborneSteps += mover->isGrounded() ? 0 : 1;
    }
    EXPECT_EQ(airborneSteps, 0);
    EXPECT_NEAR(hero->transform().eulerAngles().y, 180, 1);
    const float z = hero->transform().position().z;
    EXPECT_LT(z, turnedAt - 5) << "walked back";
    Steps(50);
    EXPECT_LT(hero->transform().position().z, z - 3) << "still walking";
    // And it answers other input: a step to the side.
    Input::SetAxis("Vertical", 0);
    Input::SetAxis("Horizontal", 1);
    const float x = hero->transform().position().x;
    Steps(50);
    EXPECT_GT(std::fabs(hero->transform().position().x - x), 1);
}

INSTANTIATE_TEST_SUITE_P(ForwardSeconds, ReverseTest, ::testing::Values(1.3f, 1.4f, 1.5f, 1.6f, 1.7f));

}  // namespace
