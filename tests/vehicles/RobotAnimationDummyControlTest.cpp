// The display model's loop of the robot's change, on the generated transformation controller: the
// first change after `delay`, then every 5 s, stopped by deactivating the model and started over by
// activating it again (the model standing as a robot again).
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"
#include "support/GameTest.h"
#include "vehicles/RobotAnimationDummyControl.h"

namespace {

constexpr float kStep = 0.02f;

class RobotAnimationDummyControlTest : public GameTest {
protected:
    RobotAnimationDummyControlTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        // Set up inactive, as a scene sets fields before the objects wake.
        display = GameObject::Create("RobotDisplay");
        display->SetActive(false);
        anim = display->AddComponent<Animator>();
        anim->SetController(Assets::Load<AnimatorController>("controllers/robot_transform.json"));
        anim->keepAnimatorStateOnDisable = false;
        loop = display->AddComponent<RobotAnimationDummyControl>();
        loop->anim = anim;
        loop->delay = 0.5f;
        display->SetActive(true);
    }
    std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
    std::string Next() const { return anim->GetNextAnimatorStateInfo(0).name; }
    // The state playing or being blended into at `seconds` after `since`.
    std::string At(float since, float seconds) {
        while (Time::time < since + seconds - kStep / 2) scope.Frames(1, kStep);
        return Next().empty() ? State() : Next();
    }

    GameObject* display = nullptr;
    Animator* anim = nullptr;
    RobotAnimationDummyControl* loop = nullptr;
};

TEST_F(RobotAnimationDummyControlTest, FirstChangeAfterTheDelayThenEveryFiveSeconds) {
    const float start = Time::time;
    EXPECT_EQ(At(start, 0.4f), "Robot");
    EXPECT_EQ(At(start, 0.6f), "Robot To Car");
    EXPECT_EQ(At(start, 5.4f), "Car");
    EXPECT_EQ(At(start, 5.6f), "Car To Robot");
    EXPECT_EQ(At(start, 10.4f), "Robot");
    EXPECT_EQ(At(start, 10.6f), "Robot To Car");
}

TEST_F(RobotAnimationDummyControlTest, DeactivatingStopsTheLoopAndActivatingStartsOver) {
    const float start = Time::time;
    EXPECT_EQ(At(start, 3.0f), "Car");
    display->SetActive(false);
    At(start, 12.0f);
    display->SetActive(true);
    const float again = Time::time;
    EXPECT_EQ(At(again, 0.2f), "Robot");
    EXPECT_EQ(At(again, 0.4f), "Robot");
    EXPECT_EQ(At(again, 0.6f), "Robot To Car");
    EXPECT_EQ(At(again, 5.4f), "Car");

    // Disabling the behaviour alone stops it too.
    loop->SetEnabled(false);
    EXPECT_EQ(At(again, 12.0f), "Car");
}

}  // namespace
