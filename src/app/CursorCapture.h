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
// - mouse motion turns the look only while captured or while the game asks for no capture, so
//   moving a freed cursor to a button does not swing the camera.
// Plain logic without SDL, tested without a window.
class CursorCapture {
public:
    // The game's wish of this frame (Cursor::lockState == Locked).
    void SetWanted(bool locked) { wanted_ = locked; }
    void SetAltHeld(bool held) { alt_ = held; }
    // Focus lost: free until a click into the view (Alt is forgotten: its release goes elsewhere).
    void FocusLost();

    // A mouse button (index 0..31) went down in the view. True when the click is the capture's
    // own and must not reach the game.
    bool ButtonDown(int button);
    // A mouse button went up. True when it ends a click that was the capture's own.
    bool ButtonUp(int button);

    bool captured() const { return wanted_ && !alt_ && !waitingForClick_; }
    bool lookFromMotion() const { return captured() || !wanted_; }
    bool waitingForClick() const { return waitingForClick_; }

private:
    bool wanted_ = false;
    bool alt_ = false;
    bool waitingForClick_ = false;
    unsigned keptBack_ = 0;  // buttons whose press recaptured, one bit each
};
