#pragma once
// Who holds the mouse in a window. The game says what it wants through Cursor::lockState (Locked
// while the hero is played with mouse look; None while a panel, the pause or the big map is open);
// the window host applies what this decides, as a desktop player expects:
// - the cursor is captured (relative mouse mode, hidden, the pointer at the view's centre) only
//   while the game wants it, Alt is not held and the window has not lost it;
// - holding Alt frees the cursor to click the HUD's buttons; letting go captures it again;
// - losing the focus frees it until the player clicks into the view. That click only captures:
//   it reaches neither the game nor the HUD (its release is kept back too), so it neither fires
//   nor presses a button;
// - in mouse-look control (the keyboard scheme) mouse motion turns the look only while captured, so
//   moving a freed cursor to a panel's or the HUD's button does not swing the camera behind it;
//   in the other schemes the game never asks for the capture and a free mouse's motion is the game's.
// Plain logic without SDL, tested without a window.
class CursorCapture {
public:
    // The game's wish of this frame (Cursor::lockState == Locked).
    void SetWanted(bool locked) { wanted_ = locked; }
    void SetAltHeld(bool held) { alt_ = held; }
    // Whether the hero is played with mouse look (the keyboard control scheme).
    void SetMouseLookControl(bool on) { mouseLookControl_ = on; }
    // Focus lost: free until a click into the view (Alt is forgotten: its release goes elsewhere).
    void FocusLost();

    // A mouse button (index 0..31) went down in the view. True when the click is the capture's
    // own and must not reach the game.
    bool ButtonDown(int button);
    // A mouse button went up. True when it ends a click that was the capture's own.
    bool ButtonUp(int button);

    bool captured() const { return wanted_ && !alt_ && !waitingForClick_; }
    bool lookFromMotion() const { return captured() || (!wanted_ && !mouseLookControl_); }
    bool waitingForClick() const { return waitingForClick_; }

private:
    bool wanted_ = false;
    bool alt_ = false;
    bool mouseLookControl_ = true;
    bool waitingForClick_ = false;
    unsigned keptBack_ = 0;  // buttons whose press recaptured, one bit each
};
