#pragma once
// Which kind of device the player used last, and whether a finger has touched the screen in this
// run: the HUD shows key or controller hints after the one, the on-screen touch controls after the
// other. Fed by DeviceInput (keys, mouse buttons and motion, controller buttons and sticks past their
// dead zone) and by Input::SetTouch; plain values headless.
enum class InputDevice { KeyboardMouse, Controller, Touch };

struct LastDevice {
    static inline InputDevice kind = InputDevice::KeyboardMouse;
    static inline bool touchSeen = false;

    static void Used(InputDevice d) {
        kind = d;
        if (d == InputDevice::Touch) touchSeen = true;
    }
    // A new run (tests): nothing used yet.
    static void Reset() {
        kind = InputDevice::KeyboardMouse;
        touchSeen = false;
    }
};
