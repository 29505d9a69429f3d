// The robot hero and his car as the city builds them (content/prefabs/robot_hero.json and
// robot_car.json, linked as citygen links them): the change shows the transformation model from its
// start each time, the car drives on the keys with the robot riding in it, and he stands on his feet
// where it stopped.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/packages/VehicleController.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Physics.h"
#include "player/ThirdPersonUserControl.h"
#include "support/DrivingRig.h"
#include "support/GameTest.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/RobotTransformInput.h"

namespace {

// Seconds converts to frames with this length, so Seconds(0.5f) runs 25 frames.
constexpr float kStep = 0.02f;

class RobotPrefabTest : public GameTest {
protected:
    RobotPrefabTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        VehicleInputManager::controlMode = 1;
        testcar::Ground();
        GameObject* traffic = GameObject::Create("Traffic");
        GameObject* followCamera = GameObject::Create("VehicleCamera");
        auto* follow = followCamera->AddComponent<VehicleCamera>();
        follow->SetEnabled(false);
        auto* manager = traffic->AddComponent<TrafficManager>();
        manager->vehicleCamera = follow;
        traffic->AddComponent<VehicleInputManager>();
        manager->playerCamera =
            GameObject::Create("PlayerCamera")->AddComponent<RobotTransformInput>();  // any behaviour

        // Hero and car come from two separate prefabs, so the links between them are set by hand
        // below, before the first frame runs.
        hero = Object::Instantiate(Prefab{LoadPrefabData("prefabs/robot_hero.json"), {}});
        car = Object::Instantiate(Prefab{LoadPrefabData("prefabs/robot_car.json"), {}});
        drive = hero->GetComponent<DriveVehicle>();
        carSide = car->GetComponent<CarComponents>();
        model = Find(hero, "RobotModel");
        dummy = Find(hero, "TransformationModel");
        drive->carComponents = carSide;
        carSide->mutalkaChar = hero;
        carSide->actualChar = model;
        // 20 frames of 0.02 s let both objects run for 0.4 s before a test presses anything.
        Steps(20);
    }
    // The inputs are held by the class and not by an object of the test, so they are cleared here
    // to keep a held control out of the next test.
    ~RobotPrefabTest() override { VehicleInputManager::ZeroInputs(); }

    // The search takes in inactive objects, because the transformation models are hidden except
    // during a change. It returns the first match below the given root, or null when there is
    // none.
    static GameObject* Find(GameObject* root, const std::string& name) {
        for (Transform* t : root->GetComponentsInChildren<Transform>(true))
            if (t->gameObject().name == name) return &t->gameObject();
        return nullptr;
    }
    void Steps(int n) { scope.Frames(n, kStep); }
    // Adding a half rounds to the nearest frame; a plain cast could lose one when the division
    // comes out just under a whole number.
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
    // The button is down for exactly one frame. No frame runs after the release, so the next Steps
    // call is the first to see it up.
    void Press() {
        Input::SetButton(RobotTransformInput::kButton, true);
        Steps(1);
        Input::SetButton(RobotTransformInput::kButton, false);
    }
    std::string DummyState() const {
        return dummy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }

    GameObject *hero = nullptr, *car = nullptr, *model = nullptr, *dummy = nullptr;
    DriveVehicle* drive = nullptr;
    CarComponents* carSide = nullptr;
};

// The second round repeats the whole change on the same two objects, which shows that nothing left
// over from the first keeps an animation from starting anew.
TEST_F(RobotPrefabTest, DrivesAsHisCarAndStandsWhereItStopped) {
    // DummyState dereferences the dummy, so a name missing from the prefab has to stop the test
    // here.
    ASSERT_TRUE(model && dummy);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press();
        Seconds(0.5f);
        // The change plays from its start every time it is shown.
        EXPECT_EQ(DummyState(), "Robot To Car");
        // Half a second into a 1.8 s change is about 0.28 of it. The tolerance of 0.05 is 0.09 s,
        // which leaves room for the press frame.
        EXPECT_NEAR(dummy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime,
                    0.5f / 1.8f, 0.05f);
        // With the press frame and the first half second this makes about 2.02 s, past the 1.8 s
        // change.
        Seconds(1.5f);
        ASSERT_TRUE(car->activeSelf());
        const Vector3 start = car->transform().position();

        Input::SetKey(KeyCode::W, true);
        Seconds(2);
        Input::SetKey(KeyCode::W, false);
        Input::SetKey(KeyCode::Space, true);
        Seconds(2);
        Input::SetKey(KeyCode::Space, false);
        const Vector3 stopped = car->transform().position();
        EXPECT_GT((stopped - start).magnitude(), 8.0f);
        EXPECT_LT((hero->transform().position() - stopped).magnitude(), 1.0f);

        Press();
        Seconds(0.5f);
        // The car's own transformation model plays the change back from its start.
        GameObject* carDummy = Find(car, "TransformationModel");
        // Hero and car each have a child of this name; searching from the car finds its own and
        // not the hero's.
        ASSERT_TRUE(carDummy && carDummy->activeSelf());
        const AnimatorStateInfo back = carDummy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(back.name, "Car To Robot");
        // Here the change lasts 2.7 s, so half a second is about 0.19 of it.
        EXPECT_NEAR(back.normalizedTime, 0.5f / 2.7f, 0.05f);
        Seconds(2.5f);
        ASSERT_FALSE(car->activeSelf());
        EXPECT_TRUE(model->activeSelf());
        EXPECT_LT((hero->transform().position() - stopped).magnitude(), 1.0f);
        EXPECT_TRUE(hero->GetComponent<ThirdPersonUserControl>()->enabled());
        // A further second with gravity on would show him sinking or falling if he had been put
        // down off the ground.
        Seconds(1);
        EXPECT_NEAR(hero->transform().position().y, 0, 0.1f);
    }
}

}  // namespace
