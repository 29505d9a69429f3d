/*
 * Turns SDL events into the engine's keys, pointer positions, touches, and controller buttons and
 * axes. Each event passes once through Handle, which translates it and hands the result to Input
 * or to the DeviceInput base. SetScreen must have supplied the current height and scale before
 * mouse events arrive, since their conversion to bottom-left pixels uses both; finger events ask
 * their window for its size instead. Open controllers are kept from their added event until
 * removal or destruction.
 */
#include "platform/input/SdlInput.h"

#include <cmath>

#include "platform/input/Input.h"

SdlInput::~SdlInput() {
    // The map owns these handles, so destroy this object while SDL is still running.
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::SetScreen(int heightPixels, float pixelScale) {
    height_ = heightPixels;
    scale_ = pixelScale;
}

KeyCode SdlInput::FromScancode(SDL_Scancode sc) {
    // Letters map by offset, which needs both enums to run from A to Z without gaps:
    // SDL_SCANCODE_C is A + 2 and becomes KeyCode::A + 2. Scancodes name physical key positions,
    // so the keyboard layout does not matter here.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9, so 0 cannot join this range and has its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        // Handle drops None, so an unmapped key changes nothing.
        default:
            return KeyCode::None;
    }
}

namespace {
// SDL numbers the middle button 2 and the right one 3, while here right is Mouse1 and middle is
// Mouse2; casting the number would swap them.
KeyCode MouseKey(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT:
            return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}
}  // namespace

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes the system send further key-down events; only the first is a change
            // of state.
            if (e.key.repeat) break;
            const KeyCode k = FromScancode(e.key.keysym.scancode);
            if (k == KeyCode::None) break;
            SetKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
            // Flips y: with height 720 and scale 1, SDL's top row 0 becomes 719 and row 719
            // becomes 0.
            Input::SetMousePosition({e.motion.x * scale_, height_ - 1 - e.motion.y * scale_, 0});
            // Upward motion is negative in SDL, so only the y delta changes sign.
            AddMouseMotion(e.motion.xrel * scale_, -e.motion.yrel * scale_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const KeyCode k = MouseKey(e.button.button);
            if (k == KeyCode::None) break;
            // The position goes in before the button, so a click that no motion event preceded
            // still lands in the right place.
            Input::SetMousePosition({e.button.x * scale_, height_ - 1 - e.button.y * scale_, 0});
            SetKey(k, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            AddWheel(static_cast<float>(e.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            // Finger coordinates are fractions of the window and need its drawable size; if the
            // window is gone, w and h stay 0 and the event is dropped.
            if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID))
                SDL_GL_GetDrawableSize(win, &w, &h);
            if (w <= 0 || h <= 0) break;
            const Vector2 p{e.tfinger.x * w, (1 - e.tfinger.y) * h};
            // SDL's finger id has 64 bits; the mask keeps the low 31 so that it fits a
            // non-negative int.
            Input::SetTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), p, e.type != SDL_FINGERUP);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event `which` is a device index, but in a removed event it is the
            // instance id. The map is keyed by instance id so that removal can find the handle.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                ReleaseController();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!name) break;
            SetControllerButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name =
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (!name) break;
            // A raw value of 4915 gives just under 0.15 and becomes 0, while 4916 passes unscaled,
            // so output jumps from 0 to about 0.15.
            float v = e.caxis.value / 32767.0f;
            // A small dead zone: resting sticks drift.
            if (std::abs(v) < 0.15f) v = 0;
            // Zero is sent as well, otherwise a released stick would keep its last value.
            SetControllerAxis(name, v);
            break;
        }
        default:
            break;
    }
}
