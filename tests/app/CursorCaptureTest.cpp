// The window's mouse capture as a player meets it: captured while the game asks, freed by Alt and by
// a lost focus, recaptured by a click that reaches nothing else.
#include <gtest/gtest.h>

#include "app/CursorCapture.h"

namespace {

constexpr int kLeft = 1, kRight = 3;

TEST(CursorCapture, FollowsTheGamesWishAndAlt) {
    CursorCapture c;
    EXPECT_FALSE(c.captured());
    c.SetWanted(true);
    EXPECT_TRUE(c.captured());
    EXPECT_TRUE(c.lookFromMotion());

    // Alt frees it to reach the HUD's buttons; the motion then only moves the pointer.
    c.SetAltHeld(true);
    EXPECT_FALSE(c.captured());
    EXPECT_FALSE(c.lookFromMotion());
    EXPECT_FALSE(c.ButtonDown(kLeft)) << "a click with Alt held is for the HUD";
    EXPECT_FALSE(c.ButtonUp(kLeft));
    c.SetAltHeld(false);
    EXPECT_TRUE(c.captured()) << "letting go of Alt captures again, without a click";

    // A panel opens: free, and moving the pointer to its buttons does not swing the camera behind it.
    c.SetWanted(false);
    EXPECT_FALSE(c.captured());
    EXPECT_FALSE(c.lookFromMotion());
    EXPECT_FALSE(c.ButtonDown(kLeft)) << "clicks on a panel are the panel's";
    c.SetWanted(true);
    EXPECT_TRUE(c.captured()) << "closing the panel captures again at once";
}

// Outside mouse-look control (touch, the controller scheme) the game never asks for the capture, and a
// free mouse's motion is the game's, as before.
TEST(CursorCapture, WithoutMouseLookControlTheFreeMouseStillReachesTheGame) {
    CursorCapture c;
    c.SetMouseLookControl(false);
    EXPECT_FALSE(c.captured());
    EXPECT_TRUE(c.lookFromMotion());
    c.SetMouseLookControl(true);
    EXPECT_FALSE(c.lookFromMotion()) << "mouse-look control with a panel open";
}

TEST(CursorCapture, AfterLosingFocusOnlyAClickIntoTheViewCaptures) {
    CursorCapture c;
    c.SetWanted(true);
    c.SetAltHeld(true);  // Alt+Tab: the Alt release goes to the other window
    c.FocusLost();
    EXPECT_FALSE(c.captured());
    EXPECT_TRUE(c.waitingForClick());
    EXPECT_FALSE(c.lookFromMotion());

    // While a panel is open the clicks are the panel's and the wait goes on.
    c.SetWanted(false);
    EXPECT_FALSE(c.ButtonDown(kLeft));
    EXPECT_FALSE(c.ButtonUp(kLeft));
    c.SetWanted(true);
    EXPECT_FALSE(c.captured());

    // The click that captures is kept back, press and release; the next one is the game's.
    EXPECT_TRUE(c.ButtonDown(kLeft));
    EXPECT_TRUE(c.captured());
    EXPECT_FALSE(c.ButtonDown(kRight)) << "a second button while captured is the game's";
    EXPECT_FALSE(c.ButtonUp(kRight));
    EXPECT_TRUE(c.ButtonUp(kLeft));
    EXPECT_FALSE(c.ButtonDown(kLeft));
    EXPECT_FALSE(c.ButtonUp(kLeft));
}

TEST(CursorCapture, AClickWithAltHeldAfterFocusLossStaysWithTheHud) {
    CursorCapture c;
    c.SetWanted(true);
    c.FocusLost();
    c.SetAltHeld(true);
    EXPECT_FALSE(c.ButtonDown(kLeft));
    c.SetAltHeld(false);
    EXPECT_FALSE(c.captured()) << "still waiting for a click into the view";
    EXPECT_FALSE(c.ButtonUp(kLeft)) << "the release of a click that was passed on is passed on";
    EXPECT_TRUE(c.ButtonDown(kLeft));
    EXPECT_TRUE(c.captured());
}

}  // namespace
