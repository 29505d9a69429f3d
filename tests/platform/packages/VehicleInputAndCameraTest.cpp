/*
 * Feeds keys, axes and button calls into the input manager and checks the static driving inputs
 * that come out, then checks how the follow camera places itself. Input state is set first, frames
 * are run so that the engine's systems and behaviours can act on it, and the results are read
 * afterwards. Key state, driving inputs, control mode and the game-over flag are static, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/Camera.h"
#include "state/GlobalConstant.h"

namespace {

class VehicleInputTest : public ::testing::Test {
protected:
    VehicleInputTest() {
        // The engine is handed the address of a member of this fixture, so the fixture has to take
        // it back before that member dies.
        scope.engine().AddSystem(&input);
        Input::Reset();
        VehicleInputManager::ZeroInputs();
        VehicleInputManager::controlMode = 1;
        manager = GameObject::Create("HUD")->AddComponent<VehicleInputManager>();
    }
    ~VehicleInputTest() override {
        // Members die in reverse order, input before scope. Without this removal the engine would
        // outlive a system it was given.
        scope.engine().RemoveSystem(&input);
        Input::Reset();
        VehicleInputManager::ZeroInputs();
        VehicleInputManager::controlMode = 1;
        GlobalConstant::isGameOver = false;
    }
    EngineScope scope;
    InputSystem input;
    VehicleInputManager* manager = nullptr;
};

// The static inputs expected while this one key is held and no other.
struct KeyCase {
    KeyCode key;
    float fwd, back, steer;
    bool brake, boost;
};

TEST_F(VehicleInputTest, KeysWriteTheStaticInputsWhileHeldInSimpleMode) {
    const KeyCase cases[] = {
        {KeyCode::W, 1, 0, 0, false, false},    {KeyCode::UpArrow, 1, 0, 0, false, false},
        {KeyCode::S, 0, 1, 0, false, false},    {KeyCode::DownArrow, 0, 1, 0, false, false},
        {KeyCode::A, 0, 0, -1, false, false},   {KeyCode::LeftArrow, 0, 0, -1, false, false},
        {KeyCode::D, 0, 0, 1, false, false},    {KeyCode::RightArrow, 0, 0, 1, false, false},
        {KeyCode::Space, 0, 0, 0, true, false}, {KeyCode::LeftShift, 0, 0, 0, false, true},
    };
    // Each key is released before the next row, so a value left behind by one key shows up as a
    // mismatch in a later row.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(KeyCodeName(c.key));
        Input::SetKey(c.key, true);
        scope.Frames(2, 0.02f);
        EXPECT_EQ(VehicleInputManager::accelFwd, c.fwd);
        EXPECT_EQ(VehicleInputManager::accelBack, c.back);
        EXPECT_EQ(VehicleInputManager::steering, c.steer);
        EXPECT_EQ(VehicleInputManager::brakeInput, c.brake);
        EXPECT_EQ(VehicleInputManager::boostInput, c.boost);
        Input::SetKey(c.key, false);
        scope.Frames(2, 0.02f);
        EXPECT_EQ(VehicleInputManager::accelFwd, 0.0f);
        EXPECT_EQ(VehicleInputManager::steering, 0.0f);
        EXPECT_FALSE(VehicleInputManager::brakeInput);
    }
    // A game controller's stick drives through the named axes.
    Input::SetAxis("Vertical", 0.5f);
    Input::SetAxis("Horizontal", -0.25f);
    scope.Frames(2, 0.02f);
    // The stick's value arrives unscaled: half a push gives 0.5 and not the full 1 of a key, and a
    // negative value steers left as A does.
    EXPECT_FLOAT_EQ(VehicleInputManager::accelFwd, 0.5f);
    EXPECT_FLOAT_EQ(VehicleInputManager::steering, -0.25f);
}

TEST_F(VehicleInputTest, TouchModeLeavesTheInputsToTheOnScreenButtons) {
    VehicleInputManager::controlMode = 2;
    // W stays down for the rest of the test, so the zero below shows that the key is ignored in
    // this mode.
    Input::SetKey(KeyCode::W, true);
    scope.Frames(2, 0.02f);
    EXPECT_EQ(VehicleInputManager::accelFwd, 0.0f);
    // As the driving buttons call them, by name.
    const MethodInfo* accel = manager->GetType().FindMethod("SetAccelFwd");
    const MethodInfo* request = manager->GetType().FindMethod("DrivingRequest");
    // Both pointers are used just below, so a missing method must end the test here.
    ASSERT_TRUE(accel && request);
    accel->invoke(*manager, MethodArg{1.0f});
    request->invoke(*manager, MethodArg{});
    // The value must survive whole frames: in this mode the manager may not overwrite what a
    // button wrote.
    scope.Frames(2, 0.02f);
    EXPECT_EQ(VehicleInputManager::accelFwd, 1.0f);
    EXPECT_TRUE(manager->drivingRequest);
    VehicleInputManager::ZeroInputs();
    EXPECT_EQ(VehicleInputManager::accelFwd, 0.0f);
}

TEST_F(VehicleInputTest, FollowCameraSitsBehindTheTargetSwitchesViewsAndStopsAtGameOver) {
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPositionAndRotation({10, 0, 10}, Quaternion::Euler(0, 90, 0));
    GameObject* bonnet = GameObject::Create("BonnetView");
    bonnet->transform().SetParent(&car->transform(), false);
    bonnet->transform().SetLocalPosition({0, 1.2f, 1});
    auto* cam = GameObject::Create("VehicleCamera")->AddComponent<VehicleCamera>();
    cam->target = &car->transform();
    // View 0 is the follow view, so this first entry of the list is reached as view 1.
    cam->cameraSwitchView.push_back(&bonnet->transform());
    EXPECT_EQ(VehicleCamera::Instance.get(), cam);
    scope.Frames(1, 0.02f);
    // Facing +x: 5 m behind is x = 5, 1 m up, looking down 20 degrees along +x.
    EXPECT_NEAR(cam->transform().position().x, 5, 0.01f);
    EXPECT_NEAR(cam->transform().position().y, 1, 0.01f);
    EXPECT_NEAR(cam->transform().position().z, 10, 0.01f);
    EXPECT_NEAR(cam->transform().eulerAngles().x, 20, 0.1f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 90, 0.1f);

    // The car turns: the camera swings round after it, damped.
    car->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    scope.Frames(1, 0.02f);
    // One frame into a turn from 90 to 180 degrees the yaw must have started to move, yet still be
    // far from the end: neither frozen nor snapped.
    const float yawSoon = cam->transform().eulerAngles().y;
    EXPECT_GT(yawSoon, 90.5f);
    EXPECT_LT(yawSoon, 150);
    scope.Frames(200, 0.02f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 180, 1);
    // The car now faces -z, so 5 m behind it is z = 10 + 5 = 15.
    EXPECT_NEAR(cam->transform().position().z, 15, 0.1f);

    // C steps to the bonnet view and back.
    Input::SetKey(KeyCode::C, true);
    // The key goes down and up between two frames, so the press has to be remembered until the
    // next frame reads it.
    Input::SetKey(KeyCode::C, false);
    scope.Frames(1, 0.02f);
    EXPECT_EQ(cam->currentView, 1);
    EXPECT_NEAR(Vector3::Distance(cam->transform().position(), bonnet->transform().position()), 0, 0.01f);
    Input::SetKey(KeyCode::C, true);
    Input::SetKey(KeyCode::C, false);
    scope.Frames(2, 0.02f);
    // With one entry in the list there are two views, so the second press wraps from 1 back to 0.
    EXPECT_EQ(cam->currentView, 0);

    // Its Camera goes on and off with it.
    auto* view = cam->gameObject().AddComponent<Camera>();
    cam->SetEnabled(false);
    EXPECT_FALSE(view->enabled());
    cam->SetEnabled(true);
    EXPECT_TRUE(view->enabled());

    GlobalConstant::isGameOver = true;
    const Vector3 held = cam->transform().position();
    // The car jumps far away, so even slight following over the 30 frames would break the exact
    // comparison.
    car->transform().SetPosition({100, 0, 100});
    scope.Frames(30, 0.02f);
    EXPECT_EQ(cam->transform().position(), held);
}

}  // namespace
