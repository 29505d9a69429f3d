// Touch phases through the frame-sampled input state.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

TEST(Touches, PhasesFromBeganToGone) {
    Input::Reset();
    Input::SetTouch(1, {10, 10}, true);
    // Touches set between frames are sampled here, so each step below calls BeginFrame before it
    // reads a phase.
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::SetTouch(1, {20, 15}, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the new position minus the last frame's: (20, 15) - (10, 10) = (10, 5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 5));
    Input::SetTouch(1, {20, 15}, false);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Ended lasts a single frame, and the touch leaves the list on the next.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::Reset();
}

TEST(Touches, TapIsBeganThenEndedAndFingersAreSeparate) {
    Input::Reset();
    Input::SetTouch(1, {5, 5}, true);
    // Finger 1 goes down and up within one frame; keeping just its latest state would lose the
    // tap, so Ended has to wait a frame.
    Input::SetTouch(1, {5, 5}, false);
    Input::SetTouch(2, {50, 50}, true);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Input::Reset();
}
