/*
 * Drives simulated cars through short runs of game time and checks gearbox, steering, braking,
 * boost and the end of a run by sampling the car's public fields between frames. The fixture owns
 * the engine and lays the ground; a test then spawns its cars, sets inputs and calls Run to let
 * them act. Inputs take two routes: a test writes a car's own fields, or sets activeControl and
 * writes the static fields of VehicleInputManager. Those statics and the GlobalConstant flags
 * outlive a test, so the fixture's destructor resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Physics.h"
#include "state/GlobalConstant.h"
#include "support/DrivingRig.h"

namespace {

// The scope member is built before the constructor body and destroyed after the destructor body,
// so the ground is laid and the statics are reset while the engine exists.
class VehicleControllerTest : public ::testing::Test {
protected:
    VehicleControllerTest() {
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground(1200);
    }
    ~VehicleControllerTest() override {
        GlobalConstant::isGameOver = false;
        GlobalConstant::isGameSuccess = false;
        GlobalConstant::isPowerShifting = false;
        VehicleInputManager::ZeroInputs();
    }
    // Runs `seconds` of game time, calling `each` after every frame.
    template <class F>
    void Run(float seconds, F&& each) {
        // Rounding matters because a float quotient can fall just under a whole number, and a
        // plain cast would then lose a frame. Run(0.1f) gives 5 frames, Run(1.0f) gives 50.
        const int frames = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < frames; ++i) {
            scope.Frames(1, 0.02f);
            each();
        }
    }
    void Run(float seconds) {
        Run(seconds, [] {});
    }

    EngineScope scope;
};

TEST_F(VehicleControllerTest, AcceleratesShiftsUpAndBrakesToAStop) {
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    Run(1.0f);  // settle on the springs
    EXPECT_TRUE(car->NeutralGear);
    car->accel = 1;
    int topGear = 0;
    float maxRPM = 0, lockAtRest = 0;
    car->steer = 0;
    // The peaks are gathered after every frame, since a reading at the end alone would miss revs
    // that rose and fell again during a shift.
    Run(8.0f, [&] {
        topGear = std::max(topGear, car->currentGear);
        maxRPM = std::max(maxRPM, car->engineRPM);
    });
    EXPECT_FALSE(car->NeutralGear);
    EXPECT_GE(topGear, 3) << "the automatic box shifts up as the revs rise";
    EXPECT_LE(maxRPM, car->maxEngineRPM);
    EXPECT_GT(car->speed, 80.0f);
    EXPECT_LE(car->speed, car->topSpeed);
    EXPECT_NEAR(car->speed, std::fabs(car->forwardSpeed()), 2.0f) << "driving straight ahead";
    const Vector3 p = car->transform().position();
    EXPECT_GT(p.z, 100.0f);
    EXPECT_NEAR(p.x, 0.0f, 2.0f);
    EXPECT_GT(p.y, -0.5f);

    // Full steer at speed turns the wheels less than at rest.
    car->steer = 1;
    Run(1.0f);
    const float lockAtSpeed = car->steerAngle;
    EXPECT_GT(lockAtSpeed, 0.0f);
    EXPECT_LT(lockAtSpeed, car->maxSteerAngle * 0.6f);
    car->steer = 0;

    car->accel = 0;
    car->brake = true;
    Run(6.0f);
    EXPECT_LT(car->speed, 1.0f);
    EXPECT_LE(car->currentGear, 2) << "the box shifted down while slowing";
    car->brake = false;
    car->steer = 1;
    // Steering is held for the same second as in the reading at speed, so the two angles differ
    // because of the car's speed and not the time given to the wheels.
    Run(1.0f);
    lockAtRest = car->steerAngle;
    EXPECT_NEAR(lockAtRest, car->maxSteerAngle, 1.0f);
}

TEST_F(VehicleControllerTest, ReverseBacksUpSlowlyAndThrottleBrakesARollingCar) {
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    Run(1.0f);
    car->accel = -1;
    Run(6.0f);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_LT(car->forwardSpeed(), -10.0f);
    // speed carries no sign while forwardSpeed is negative here, so the limit is checked on speed,
    // with 3 units of slack.
    EXPECT_LE(car->speed, car->maxReverseSpeed + 3);
    EXPECT_LT(car->transform().position().z, -10.0f);
    // Throttle forward while rolling back brakes first, then drives forward.
    car->accel = 1;
    // Five frames are short enough that the car still rolls back faster than 5, which catches it
    // in the phase where the throttle gives no motor torque.
    Run(0.1f);
    EXPECT_EQ(car->motorTorque, 0.0f);
    EXPECT_LT(car->forwardSpeed(), -5.0f);
    Run(6.0f);
    EXPECT_GT(car->forwardSpeed(), 10.0f);
}

TEST_F(VehicleControllerTest, ManualGearboxStepsThroughReverseNeutralAndForwardGears) {
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    car->automaticGear = false;
    // Expected state after one shift. Neutral is a flag beside the gear number: gear 0 without the
    // flag is R, gear 0 with it is N.
    struct Step {
        bool up;
        int gear;
        bool neutral;
    };
    // From neutral: down to R, up to N, up to 1, 2, 3, down to 2.
    const Step steps[] = {{false, 0, false}, {true, 0, true},  {true, 1, false},
                          {true, 2, false},  {true, 3, false}, {false, 2, false}};
    // The flag wins over the number: though currentGear says 1, the first downshift must land in R
    // and not in N.
    car->NeutralGear = true;
    car->currentGear = 1;
    for (const Step& s : steps) {
        if (s.up)
            car->ShiftUp();
        else
            car->ShiftDown();
        EXPECT_EQ(car->currentGear, s.gear);
        EXPECT_EQ(car->NeutralGear, s.neutral);
    }
    // In neutral the throttle only revs the engine.
    car->ShiftDown();
    car->ShiftDown();
    // The table ends in gear 2, so two downshifts pass through 1 into neutral. The checks that
    // follow mean nothing in gear, hence the assert.
    ASSERT_TRUE(car->NeutralGear);
    Run(0.5f);
    car->accel = 1;
    Run(2.0f);
    EXPECT_EQ(car->motorTorque, 0.0f);
    EXPECT_LT(car->speed, 1.0f);
    EXPECT_GT(car->engineRPM, car->minEngineRPM + 1000);
    car->ShiftUp();
    Run(3.0f);
    EXPECT_GT(car->speed, 20.0f);
    EXPECT_EQ(car->currentGear, 1) << "a manual box stays in its gear";
}

TEST_F(VehicleControllerTest, PowerShiftBoostsAndIsMirroredForTheDrivenCar) {
    VehicleController* hero = testcar::Car("Hero", {0, 0, 0});
    // Ten units to the side keeps the cars apart, and the equal starting z lets their distances be
    // compared directly.
    VehicleController* plain = testcar::Car("Plain", {10, 0, 0});
    // From here the hero is driven by the static inputs, while the plain car obeys its own accel
    // and boost fields.
    hero->activeControl = true;
    Run(1.0f);
    VehicleInputManager::accelFwd = 1;
    VehicleInputManager::boostInput = true;
    plain->accel = 1;
    Run(2.0f);
    EXPECT_TRUE(hero->shifting);
    EXPECT_TRUE(GlobalConstant::isPowerShifting);
    EXPECT_LT(hero->powerShift, 100.0f);
    EXPECT_GT(hero->transform().position().z, plain->transform().position().z + 1.0f);
    // An AI car boosting never touches the shared flag.
    VehicleInputManager::boostInput = false;
    plain->boost = true;
    Run(0.5f);
    EXPECT_TRUE(plain->shifting);
    EXPECT_FALSE(GlobalConstant::isPowerShifting);
    const float drained = hero->powerShift;
    Run(2.0f);
    EXPECT_GT(hero->powerShift, drained) << "the amount refills";
    // Boosting until empty ends the shift.
    VehicleInputManager::boostInput = true;
    // The input stays held throughout, so the shift can only have ended because the amount ran
    // out.
    Run(6.0f);
    EXPECT_FALSE(hero->shifting);
    EXPECT_FALSE(GlobalConstant::isPowerShifting);
}

// The base fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EndOfRunTest : public VehicleControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndOfRunTest, HoldsInputsAtZeroAndTheCarCoastsToAStop) {
    // A reference to the static flag itself, so setting it later ends the run; the base destructor
    // clears both flags.
    bool& flag = GetParam() ? GlobalConstant::isGameOver : GlobalConstant::isGameSuccess;
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    car->activeControl = true;
    VehicleInputManager::accelFwd = 1;
    Run(4.0f);
    ASSERT_GT(car->speed, 30.0f);
    flag = true;
    // The player keeps pushing; every physics step wins over it.
    VehicleInputManager::steering = 1;
    VehicleInputManager::boostInput = true;
    float last = car->speed;
    // 60 * 50 frames of 0.02 s make one minute of coasting. The asserts stop at the first bad
    // frame instead of reporting thousands.
    for (int i = 0; i < 60 * 50; ++i) {
        scope.Frames(1, 0.02f);
        ASSERT_EQ(car->accel, 0.0f);
        ASSERT_EQ(car->steer, 0.0f);
        ASSERT_EQ(car->motorTorque, 0.0f);
        ASSERT_FALSE(car->shifting);
        // At 30 the next frame may show at most 30.5; below 2 the limit stays at 2.5, so small
        // jitter near rest does not fail the test.
        ASSERT_LE(car->speed, std::max(last, 2.0f) + 0.5f) << "never speeds up";
        last = car->speed;
    }
    EXPECT_LT(car->speed, 1.0f) << "coasted to a stop";
    EXPECT_NEAR(car->steerAngle, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(VehicleController, EndOfRunTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GameOver" : "GameSuccess"; });

}  // namespace
