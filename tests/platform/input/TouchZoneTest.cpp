// Touch zones and sticks: what reports presses as zones are shown and hidden.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchController.h"
#include "support/ExpectErrors.h"

namespace {
// Builds a 1280 x 720 screen with two overlapping zones and one stick. The tests address them by
// index: zone 0 is Fire1, shown and reporting, and zone 1 is Jump, hidden and silent until a test
// changes it.
class Zones : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
        scope.engine().AddSystem(&input);
        tc = GameObject::Create("TouchControls")->AddComponent<TouchController>();
        TouchZone fire;
        fire.button = "Fire1";
        // An anchor x of 1 measures the rectangle from the right edge, so x = 1280 - 220 = 1060.
        fire.anchor = {1, 0};
        fire.rect = {-220, 40, 160, 160};  // pixels 1060..1220 x 40..200 on 1280 x 720
        TouchZone jump;
        jump.button = "Jump";
        jump.rect = {1000, 100, 200, 200};  // overlaps the fire zone's left part
        jump.hideGraphics = true;
        jump.reportPresses = false;
        tc->zones = {fire, jump};
        TouchStick stick;
        stick.center = {200, 200};
        stick.radius = 100;
        tc->sticks = {stick};
    }
    // Input state is static and outlives the fixture, so a held mouse button or touch would
    // otherwise reach the next test.
    void TearDown() override { Input::Reset(); }
    void MouseDown(float x, float y) {
        Input::SetMousePosition({x, y, 0});
        Input::SetKey(KeyCode::Mouse0, true);
    }
    EngineScope scope;
    InputSystem input;
    TouchController* tc = nullptr;
};
}  // namespace

TEST_F(Zones, ShownZoneReportsHiddenZoneIsSilent) {
    MouseDown(1100, 150);  // inside both rectangles
    scope.Frames(2);       // the zone sees the press in frame 1; its button is held from frame 2
    EXPECT_TRUE(tc->ZonePressed(0));
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(tc->ZonePressed(1));
    EXPECT_FALSE(Input::GetButton("Jump"));

    // The mouse stays down at the same point, so the press has to pass from one zone to the other
    // without a new click. ShowZone must also turn reporting on, as zone 1 started with
    // reportPresses false.
    tc->HideZone(0);
    tc->ShowZone(1);
    EXPECT_TRUE(tc->zones[0].hideGraphics);
    EXPECT_FALSE(tc->zones[1].hideGraphics);
    scope.Frames(2);
    EXPECT_FALSE(tc->ZonePressed(0));
    EXPECT_FALSE(Input::GetButton("Fire1")) << "a hidden zone releases its button";
    EXPECT_TRUE(tc->ZonePressed(1));
    EXPECT_TRUE(Input::GetButton("Jump"));

    Input::SetKey(KeyCode::Mouse0, false);
    scope.Frames(2);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(Zones, ReportingWithoutGraphicsStillPresses) {
    // The two flags are separate: a zone can report presses while drawn invisible.
    tc->zones[1].reportPresses = true;
    // x = 1010 is left of the fire zone's 1060 but within the jump zone's 1000..1200 x 100..300.
    MouseDown(1010, 110);  // only the jump zone
    scope.Frames(2);
    EXPECT_TRUE(Input::GetButtonDown("Jump") || Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(Zones, TouchesPressZonesLikeTheMouse) {
    // y = 60 is under the jump zone's lower edge at 100, so this finger reaches the fire zone
    // alone.
    Input::SetTouch(3, {1100, 60}, true);
    scope.Frames(2);
    EXPECT_TRUE(Input::GetButton("Fire1"));
    Input::SetTouch(3, {1100, 60}, false);
    scope.Frames(2);
    EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(Zones, StickGivesItsAxesWhileEnabled) {
    // Each axis is the offset from the centre over the radius: (250 - 200) / 100 = 0.5 and (150 -
    // 200) / 100 = -0.5.
    MouseDown(250, 150);  // half the radius right, half down
    scope.Frames(2);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-4f);
    Input::SetMousePosition({350, 200, 0});  // dragged out to 1.5 radii: held, clamped to the rim
    scope.Frames(2);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0, 1e-4f);
    Input::SetMousePosition({600, 200, 0});
    scope.Frames(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "beyond twice the radius the stick lets go";
    // 1.5 radii was enough to keep a held stick, but not to take hold of a released one.
    Input::SetMousePosition({350, 200, 0});
    scope.Frames(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "a press must start inside the circle";
    // The button was never released, so moving back inside the circle is enough to grab the stick
    // again: 20 / 100 = 0.2.
    Input::SetMousePosition({220, 200, 0});
    scope.Frames(2);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.2f, 1e-4f);
    tc->EnableStick(0, false);
    scope.Frames(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(Zones, BadIndexIsOneErrorLine) {
    ExpectErrors expected{"there is no touch zone"};
    LogCapture log;
    tc->ShowZone(12);
    EXPECT_FALSE(tc->ZonePressed(-1));
    // One error for each call: index 12 is past the end and -1 is below the start.
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(Zones, ZonesKeepTheirCornerOnOtherScreens) {
    Screen::SetSize(1920, 1080);
    // The scale is 1080 / 720 = 1.5, and it applies to offset and size alike: x = 1920 - 330 =
    // 1590, width = 160 * 1.5 = 240.
    const Rect r = tc->ZoneScreenRect(tc->zones[0]);
    EXPECT_NEAR(r.x, 1920 - 220 * 1.5f, 1e-3f);
    EXPECT_NEAR(r.width, 240, 1e-3f);
    Screen::SetSize(1280, 720);
}
