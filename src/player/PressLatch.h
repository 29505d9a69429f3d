#pragma once
// A press seen in a frame, handled by exactly one physics step even when the frame has none: input
// read in the physics step keeps a key or button that went down in a frame without a step (frames
// shorter than 0.02 s) for the next step, and a frame with several steps acts on it once.
//
//   Update:      latch.Keep(Input::GetButtonDown("punch"));
//   FixedUpdate: if (latch.Take(Input::GetButtonDown("punch"))) ...
struct PressLatch {
    bool pending = false;
    int handledFrame = -1;
    // True in the one step that handles the press.
    bool Take(bool downThisFrame);
    // A frame without a physics step: the next step takes the press.
    void Keep(bool downThisFrame);
};
