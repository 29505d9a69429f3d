/*
 * Rides a two-wheeled bike over flat ground in simulated time and checks its speed, lean and
 * heading. One test sets the controller's accel, steer and brake directly. The other goes through
 * the static player inputs, which reach the controller with a TrafficDriver on the same object,
 * and then ends the game. Frames advance by 0.02 s, so 50 of them make a second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Physics.h"
#include "state/GlobalConstant.h"
#include "support/DrivingRig.h"

namespace {

class BikeControllerTest : public ::testing::Test {
protected:
    // The scope is declared last in the class but is still constructed before this body runs, so
    // the ground is made inside a live engine.
    BikeControllerTest() {
        Physics::gravity = {0, -9.81f, 0};
        // Large enough for the bike coasting to a stop from 100 km/h after game over.
        testcar::Ground(3000);
    }
    // These statics outlive the fixture. Left set, they would start the next test in game over or
    // with the throttle held.
    ~BikeControllerTest() override {
        GlobalConstant::isGameOver = false;
        VehicleInputManager::ZeroInputs();
    }
    // A 220 kg bike: wheels of radius 0.33 m on a 1.4 m wheelbase, the visible bike on a child.
    static BikeController* Bike(const Vector3& at) {
        GameObject* bike = GameObject::Create("Bike");
        bike->layer = 16;
        bike->transform().SetPosition(at + Vector3(0, 0.3f, 0));
        auto* box = bike->AddComponent<BoxCollider>();
        box->center = {0, 0.6f, 0};
        box->size = {0.4f, 0.6f, 1.8f};
        bike->AddComponent<Rigidbody>()->mass = 220;
        auto* bc = bike->AddComponent<BikeController>();
        GameObject* model = GameObject::Create("Model");
        model->transform().SetParent(&bike->transform(), false);
        // Only this child rolls with the lean. The root, which carries the body and the wheels,
        // stays upright, as the checks on up().y require.
        bc->leanBody = &model->transform();
        const Vector3 places[] = {{0, 0.3f, 0.7f}, {0, 0.3f, -0.7f}};
        for (int i = 0; i < 2; ++i) {
            GameObject* w = GameObject::Create(i == 0 ? "Front" : "Rear");
            w->transform().SetParent(&bike->transform(), false);
            w->transform().SetLocalPosition(places[i]);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.33f;
            wc->suspensionDistance = 0.25f;
            wc->suspensionSpring.spring = 12000;
            wc->suspensionSpring.damper = 1500;
            (i == 0 ? bc->frontWheel : bc->rearWheel) = wc;
        }
        return bc;
    }
    EngineScope scope;
};

TEST_F(BikeControllerTest, RidesStaysUprightLeansIntoTurnsAndBrakes) {
    BikeController* bike = Bike({0, 0, 0});
    // One second for the bike to settle on its suspension before the throttle opens.
    scope.Frames(50, 0.02f);
    bike->accel = 1;
    scope.Frames(5 * 50, 0.02f);
    EXPECT_GT(bike->speed, 40.0f);
    EXPECT_LE(bike->speed, bike->topSpeed + 2);
    EXPECT_GT(bike->transform().up().y, 0.99f);
    EXPECT_NEAR(bike->lean, 0.0f, 0.5f);

    // Right turn: heading swings right, the model leans right (negative roll), never past maxLean.
    const float yaw0 = bike->transform().eulerAngles().y;
    bike->steer = 1;
    scope.Frames(50, 0.02f);
    EXPECT_GT(bike->lean, 10.0f);
    EXPECT_LE(bike->lean, bike->maxLean);
    // Euler angles read from 0 to 360, so a lean of 20 degrees to the right shows as 340. The two
    // bounds keep the roll between 10 degrees and maxLean, with half a degree of slack.
    EXPECT_LT(bike->leanBody->localEulerAngles().z, 360 - 10.0f);
    EXPECT_GT(bike->leanBody->localEulerAngles().z, 360 - bike->maxLean - 0.5f);
    // DeltaAngle takes the short way round, so a heading that passes from 350 to 20 counts as +30
    // and not as -330.
    EXPECT_GT(Mathf::DeltaAngle(yaw0, bike->transform().eulerAngles().y), 10.0f);
    EXPECT_GT(bike->transform().up().y, 0.99f);

    bike->steer = 0;
    bike->accel = 0;
    bike->brake = true;
    scope.Frames(5 * 50, 0.02f);
    EXPECT_LT(bike->speed, 1.0f);
    EXPECT_NEAR(bike->lean, 0.0f, 1.0f);
}

TEST_F(BikeControllerTest, TakesThePlayersInputsAndHoldsThemAtZeroAfterGameOver) {
    BikeController* bike = Bike({0, 0, 0});
    auto* driver = bike->gameObject().AddComponent<TrafficDriver>();
    driver->vehicleStatus = VehicleStatus::Player;
    scope.Frames(50, 0.02f);
    // The test never sets this flag; it must have been set during the frames above, on an object
    // that also has a BikeController.
    EXPECT_TRUE(driver->isBike);
    VehicleInputManager::accelFwd = 1;
    scope.Frames(3 * 50, 0.02f);
    EXPECT_TRUE(bike->activeControl);
    EXPECT_GT(driver->speed(), 20.0f);
    GlobalConstant::isGameOver = true;
    // The throttle input is still at 1 from before, so both inputs are held while the controller
    // must show zero for each.
    VehicleInputManager::steering = 1;
    // Only the rear wheel's drag slows it (about 3 km/h a second): some 35 s from 100 km/h.
    for (int i = 0; i < 45 * 50; ++i) {
        scope.Frames(1, 0.02f);
        // Checked after every frame, since a single frame that let the player's input through
        // would be missed by a check at the end.
        ASSERT_EQ(bike->accel, 0.0f);
        ASSERT_EQ(bike->steer, 0.0f);
    }
    EXPECT_LT(bike->speed, 1.0f);
}

}  // namespace
