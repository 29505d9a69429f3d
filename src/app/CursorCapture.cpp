/*
 * Swallows the click that ends the wait after a lost focus and marks its button in a bit mask, so
 * that the matching release is swallowed too.
 */
#include "app/CursorCapture.h"

namespace {
unsigned Bit(int button) { return button >= 0 && button < 32 ? 1u << button : 0u; }
}  // namespace

void CursorCapture::FocusLost() {
    waitingForClick_ = true;
    alt_ = false;
}

bool CursorCapture::ButtonDown(int button) {
    if (!wanted_ || alt_ || !waitingForClick_) return false;
    waitingForClick_ = false;
    keptBack_ |= Bit(button);
    return true;
}

bool CursorCapture::ButtonUp(int button) {
    const unsigned bit = Bit(button);
    if (!(keptBack_ & bit)) return false;
    keptBack_ &= ~bit;
    return true;
}
