// The first-person input adapter: the kit's fields filled from the touch-input package's names.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/packages/FirstPersonBody.h"
#include "platform/physics/Rigidbody.h"
#include "player/InputControl.h"
#include "support/GameTest.h"

namespace {

// Checks the touch and button adapter at two levels. The dead zone is tested as a pure function.
// The rest sets named buttons and axes on the global Input, steps frames through scope, and reads
// the result either from the InputControl fields or from the copy FirstPersonBody hands out. Input
// set before a frame shows up only once that frame has run; Shoot is the exception and changes its
// field at once.
struct DeadzoneCase {
    Vector2 stick;
    Vector2 out;
};

// Needs no scene, so it skips the GameTest fixture.
class DeadzoneTest : public ::testing::TestWithParam<DeadzoneCase> {};

TEST_P(DeadzoneTest, RadialDeadzoneRescalesTheRestOfTheRange) {
    const Vector2 out = InputControl::ApplyDeadzone(GetParam().stick, 0.2f);
    EXPECT_NEAR(out.x, GetParam().out.x, 1e-5f);
    EXPECT_NEAR(out.y, GetParam().out.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, DeadzoneTest,
    ::testing::Values(DeadzoneCase{{0, 0}, {0, 0}}, DeadzoneCase{{0.1f, 0.1f}, {0, 0}},  // inside
                      DeadzoneCase{{0.2f, 0}, {0, 0}},                                   // on the edge
                      DeadzoneCase{{0.6f, 0}, {0.5f, 0}},
                      DeadzoneCase{{0, -1}, {0, -1}},              // full travel stays full
                      DeadzoneCase{{0.3f, 0.4f}, {0.225f, 0.3f}},  // length 0.5 -> 0.375, same direction
                      DeadzoneCase{{0.15f, -0.15f},
                                   {0.0107233f, -0.0107233f}}));  // radial: length 0.2121 -> 0.01517

class InputControlTest : public GameTest {
protected:
    InputControlTest() {
        GameObject* go = GameObject::Create("FPSController");
        go->AddComponent<Rigidbody>()->isKinematic = true;  // no ground here: it must not fall
        player = go->AddComponent<FirstPersonBody>();
        ic = go->AddComponent<InputControl>();
    }
    void Buttons(std::initializer_list<const char*> names, bool down) {
        // A button keeps its state over later frames until it is set again, so a test has to
        // release it explicitly.
        for (const char* n : names) Input::SetButton(n, down);
    }
    FirstPersonBody* player;
    InputControl* ic;
};

// The Button pair is the expected sum of the held buttons alone; moveX and moveY add the
// dead-zoned stick to it and clamp.
struct DigitalCase {
    std::vector<const char*> held;
    float stickX, stickY;
    float moveXButton, moveYButton, moveX, moveY;
};

// GameTest already brings the gtest base class, so only the parameter interface is mixed in;
// TestWithParam would inherit that base twice.
class DigitalMoveTest : public InputControlTest, public ::testing::WithParamInterface<DigitalCase> {};

TEST_P(DigitalMoveTest, ButtonsAndStickAddUpClamped) {
    const DigitalCase& c = GetParam();
    for (const char* n : c.held) Input::SetButton(n, true);
    Input::SetAxis("Joystick Move X", c.stickX);
    Input::SetAxis("Joystick Move Y", c.stickY);
    scope.Frames(2);
    EXPECT_EQ(ic->moveXButton, c.moveXButton);
    EXPECT_EQ(ic->moveYButton, c.moveYButton);
    EXPECT_NEAR(ic->moveX, c.moveX, 1e-5f);
    EXPECT_NEAR(ic->moveY, c.moveY, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitalMoveTest,
    ::testing::Values(DigitalCase{{}, 0, 0, 0, 0, 0, 0}, DigitalCase{{"Left"}, 0, 0, -1, 0, -1, 0},
                      DigitalCase{{"Right"}, 0, 0, 1, 0, 1, 0},
                      DigitalCase{{"Left", "Right"}, 0, 0, 0, 0, 0, 0},
                      DigitalCase{{"Forward"}, 0, 0, 0, 1, 0, 1}, DigitalCase{{"Back"}, 0, 0, 0, -1, 0, -1},
                      DigitalCase{{"Forward", "Back", "Right"}, 0, 0, 1, 0, 1, 0},
                      DigitalCase{{"Right"}, 1, 0, 1, 0, 1, 0},         // clamped
                      DigitalCase{{"Left"}, 0.6f, 0, -1, 0, -0.5f, 0},  // -1 + the dead-zoned 0.5
                      DigitalCase{{}, 0.1f, 0.1f, 0, 0, 0, 0},          // stick inside the dead zone
                      DigitalCase{{"Back"}, 0, 1, 0, -1, 0, 0}));

// look is the stick's expected share alone; the mouse value is added to it unscaled.
struct LookCase {
    float stick, mouse, look;
};

class LookTest : public InputControlTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookTest, StickLookIsAcceleratedThenDeadZonedOverTheMouse) {
    Input::SetAxis("Joystick Look X", GetParam().stick);
    // The opposite sign keeps both axes equally large, so the pair is a diagonal, and shows that
    // the sign survives squaring. At 0.3 each axis becomes 0.09, length 0.127, which is inside the
    // dead zone and leaves only the mouse.
    Input::SetAxis("Joystick Look Y", -GetParam().stick);
    Input::SetAxis("Mouse X", GetParam().mouse);
    scope.Frames(3);  // 60 frames a second: the frame factor is 1
    EXPECT_NEAR(ic->lookX, GetParam().mouse + GetParam().look, 1e-4f);
    EXPECT_NEAR(ic->lookY, -GetParam().look, 1e-4f);
}

// Accelerated value = v x |v| (a full deflection stays 1); the pair then loses the dead zone
// radially: a diagonal of 0.5 per axis is 0.25 each (length 0.354) -> 0.191 / 0.354 of it.
INSTANTIATE_TEST_SUITE_P(Cases, LookTest,
                         ::testing::Values(LookCase{0, 0.5f, 0},
                                           LookCase{1, 0, 0.707107f * (1.41421f - 0.2f) / 0.8f},
                                           LookCase{0.5f, 0, 0.25f * (0.353553f - 0.2f) / 0.8f / 0.353553f},
                                           LookCase{0.3f, 2, 0}));

TEST_F(InputControlTest, ButtonsHeldPressedAndReleased) {
    Buttons({"Fire", "Use", "Select Weapon 0", "Pause"}, true);
    scope.Frames(1);
    EXPECT_TRUE(ic->fireHold);
    EXPECT_TRUE(ic->useHold);
    EXPECT_TRUE(ic->usePress);
    EXPECT_TRUE(ic->selectWeap0Press);
    EXPECT_TRUE(ic->pausePress);
    EXPECT_FALSE(ic->usePressUp);
    // No button changes here, so the holds must stay while the one-frame presses clear.
    scope.Frames(1);
    EXPECT_TRUE(ic->useHold);
    EXPECT_FALSE(ic->usePress) << "pressed reads only in the frame it went down";
    EXPECT_FALSE(ic->selectWeap0Press);
    Buttons({"Fire", "Use"}, false);
    scope.Frames(1);
    EXPECT_FALSE(ic->fireHold);
    EXPECT_TRUE(ic->usePressUp);
}

TEST_F(InputControlTest, NothingIsReadWithoutTheKitPlayerOrWhileItRestarts) {
    Input::SetButton("Fire", true);
    Input::SetAxis("Joystick Move X", 1);
    player->restartTime = 10;
    // The restart must outlast the two frames below, hence the long restartTime.
    player->Restart();
    scope.Frames(2);
    EXPECT_FALSE(ic->fireHold);
    EXPECT_EQ(ic->moveX, 0);
    // Ends the restart by hand. Fire and the stick are still set from the start, so a single frame
    // picks them up.
    player->restarting = false;
    scope.Frames(1);
    EXPECT_TRUE(ic->fireHold);
    EXPECT_EQ(ic->moveX, 1);

    Object::Destroy(player);
    // The destruction gets a frame to take effect while Fire is still down; with an earlier
    // release, fireHold could be cleared by a normal read and the check below would prove nothing.
    scope.Frames(1);
    Input::SetButton("Fire", false);
    scope.Frames(2);
    EXPECT_TRUE(ic->fireHold) << "left as it was";
}

TEST_F(InputControlTest, HandsTheKitWhatItReadEachFrame) {
    Buttons({"Forward", "Right", "Fire", "Sprint", "Reload", "Pause"}, true);
    Input::SetAxis("Mouse X", 0.7f);
    scope.Frames(1);
    const FirstPersonInput& in = player->input();
    EXPECT_EQ(in.moveX, 1);
    EXPECT_EQ(in.moveY, 1);
    EXPECT_NEAR(in.lookX, 0.7f, 1e-6f);
    EXPECT_TRUE(in.fireHold);
    EXPECT_TRUE(in.sprintHold);
    EXPECT_TRUE(in.reloadPress);
    // Reload and Pause are still held, yet the per-frame copy drops the press. The kit's own latch
    // keeps it until a Take call, which also clears it, so the second TakePause is false.
    scope.Frames(1);
    EXPECT_FALSE(player->input().reloadPress);
    EXPECT_TRUE(player->TakeReload()) << "a press waits for the kit to take it";
    EXPECT_TRUE(player->TakePause());
    EXPECT_FALSE(player->TakePause());
    Buttons({"Fire"}, false);
    scope.Frames(1);
    EXPECT_FALSE(player->input().fireHold);
}

TEST_F(InputControlTest, ShootButtonHoldsFireAndLogs) {
    std::vector<std::string> lines;
    const int token = Debug::AddListener([&](LogType, std::string_view l) { lines.emplace_back(l); });
    ic->Shoot(true);
    // The listener captures the local lines by reference, so it has to go before the test ends.
    // Shoot(false) below is therefore not part of the log check.
    Debug::RemoveListener(token);
    EXPECT_TRUE(ic->fireHold);
    EXPECT_EQ(lines, std::vector<std::string>{"Shoot"});
    // Fire is not down as a named input, so these frames would clear fireHold if the reading
    // simply overwrote it.
    scope.Frames(2);
    EXPECT_TRUE(player->input().fireHold) << "held until the button lets go, with no named input down";
    ic->Shoot(false);
    EXPECT_FALSE(ic->fireHold);
    // The field drops at once, but the kit's copy follows only with the next frame.
    scope.Frames(1);
    EXPECT_FALSE(player->input().fireHold);
}

}  // namespace
