#pragma once
// The screen the game draws to. The window layer calls SetSize on every resize (headless runs use
// --width/--height; 1280 x 720 until told) and SetSafeArea where the display has notches; SetSize
// resets the safe area to the whole screen. Bad sizes are refused with one error line.
//
// sleepTimeout is assigned like a field; assigning tells the keep-awake handler the window layer
// installs (SDL_DisableScreenSaver for NeverSleep, SDL_EnableScreenSaver otherwise). Headless there
// is no handler and it only stores the value. fullScreen and dpi are plain fields the window layer
// reads and writes.
#include <functional>

#include "platform/math/Math.h"

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The value behind Screen::sleepTimeout: seconds, or one of the SleepTimeout constants.
class SleepTimeoutValue {
public:
    SleepTimeoutValue& operator=(int value);
    operator int() const { return value_; }

private:
    int value_ = SleepTimeout::SystemSetting;
};

class Screen {
public:
    static int width();
    static int height();
    static Rect safeArea();  // pixels, origin bottom-left
    static void SetSize(int width, int height);
    static void SetSafeArea(const Rect& area);  // clipped to the screen

    static inline float dpi = 96.0f;
    static inline bool fullScreen = false;
    static inline SleepTimeoutValue sleepTimeout;

    // Called at once with the current setting, then on every assignment; empty to remove.
    static void SetKeepAwakeHandler(std::function<void(bool keepAwake)> handler);
};
