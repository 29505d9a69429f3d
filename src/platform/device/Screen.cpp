/*
 * Stores the screen size, the safe area inside it and the keep-awake callback in one shared state.
 * SetSafeArea clips against the current size and SetSize discards the safe area, so after a resize
 * the size must be set first and the safe area second.
 */
#include "platform/device/Screen.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"

namespace {

struct ScreenState {
    int width = 1280;
    int height = 720;
    Rect safeArea{0, 0, 1280, 720};
    std::function<void(bool)> keepAwake;
};

ScreenState& S() {
    static ScreenState s;
    return s;
}

}  // namespace

SleepTimeoutValue& SleepTimeoutValue::operator=(int value) {
    value_ = value;
    // The value is stored before the call, so a handler that reads the setting sees the new one.
    if (S().keepAwake) S().keepAwake(value_ == SleepTimeout::NeverSleep);
    return *this;
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
Rect Screen::safeArea() { return S().safeArea; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("screen size ", width, " x ", height, " refused; keeping ", S().width, " x ",
                        S().height);
        return;
    }
    S().width = width;
    S().height = height;
    S().safeArea = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
}

void Screen::SetSafeArea(const Rect& area) {
    const float w = static_cast<float>(S().width), h = static_cast<float>(S().height);
    // Clips edges, not the width: x from -10 to 1300 on a 1280-pixel screen becomes 0 to 1280.
    const float x0 = std::clamp(area.xMin(), 0.0f, w), x1 = std::clamp(area.xMax(), 0.0f, w);
    const float y0 = std::clamp(area.yMin(), 0.0f, h), y1 = std::clamp(area.yMax(), 0.0f, h);
    // An area wholly outside collapses to equal edges here; an empty one is refused the same way.
    if (x1 <= x0 || y1 <= y0) {
        Debug::LogError("safe area (", area.x, ", ", area.y, ", ", area.width, ", ", area.height,
                        ") lies outside the screen; using the whole screen");
        S().safeArea = Rect(0, 0, w, h);
        return;
    }
    S().safeArea = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Screen::SetKeepAwakeHandler(std::function<void(bool keepAwake)> handler) {
    S().keepAwake = std::move(handler);
    if (S().keepAwake) S().keepAwake(static_cast<int>(sleepTimeout) == SleepTimeout::NeverSleep);
}
