#pragma once
// What the first-person kit reads: the game's input adapter hands it over each frame
// (FirstPersonBody::Feed); no part of the kit reads a device or a named input itself, so the same
// kit plays from a keyboard and mouse, a controller or on-screen sticks alike.
struct FirstPersonInput {
    float moveX = 0, moveY = 0;  // -1..1: strafe to the right, walk forward
    float lookX = 0, lookY = 0;  // look units of this frame: turn right, look up
    bool fireHold = false;
    bool zoomHold = false;
    bool jumpHold = false;
    bool crouchHold = false;
    bool sprintHold = false;
    // Went down in the frame they were read in.
    bool jumpPress = false;
    bool reloadPress = false;
    bool pausePress = false;
};
