/*
 * Collects keyboard, mouse and controller events and turns them into the keys, buttons and axes
 * that Input holds. Key changes go to Input at once, while buttons, axes and keys held by the
 * controller wait for EndOfEvents, which applies the current InputMap. EndOfEvents belongs after
 * each frame's events, because it also clears the gathered motion and presses. The fed maps
 * remember what Input was last told, so that mainly changes are sent. An observer, when set, sees
 * each event before it is applied.
 */
#include "platform/input/DeviceInput.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/LastDevice.h"

void DeviceInput::SetKey(KeyCode k, bool down) {
    if (observer_) observer_->Key(k, down);
    if (k == KeyCode::None) return;
    const bool before = KeyHeld(k);
    if (down) {
        LastDevice::Used(InputDevice::KeyboardMouse);
        keys_.insert(k);
        // Stays set even if the key is released before the frame ends, so EndOfEvents can still
        // report the short press.
        pressedKeys_.insert(k);
    } else {
        keys_.erase(k);
    }
    if (KeyHeld(k) != before) Input::SetKey(k, down);
}

// Nothing goes to Input here: controller names mean something only through the map, which
// EndOfEvents applies.
void DeviceInput::SetControllerButton(const std::string& name, bool down) {
    if (observer_) observer_->ControllerButton(name, down);
    if (down) {
        LastDevice::Used(InputDevice::Controller);
        controllerButtons_.insert(name);
        pressedControls_.insert(name);
    } else {
        controllerButtons_.erase(name);
    }
}

void DeviceInput::SetControllerAxis(const std::string& name, float value) {
    if (observer_) observer_->ControllerAxis(name, value);
    // A stick returning to 0 does not count as use, so letting go does not change the last device.
    if (value != 0) LastDevice::Used(InputDevice::Controller);
    controllerAxes_[name] = std::clamp(value, -1.0f, 1.0f);
}

// Input is not told here. The next EndOfEvents finds these controls no longer held and sends the
// releases.
void DeviceInput::ReleaseController() {
    if (observer_) observer_->ControllerGone();
    controllerButtons_.clear();
    controllerAxes_.clear();
}

void DeviceInput::AddMouseMotion(float dx, float dy) {
    if (observer_) observer_->MouseMotion(dx, dy);
    if (dx != 0 || dy != 0) LastDevice::Used(InputDevice::KeyboardMouse);
    mouseDx_ += dx;
    mouseDy_ += dy;
}

void DeviceInput::AddWheel(float notches) {
    if (observer_) observer_->Wheel(notches);
    wheel_ += notches;
}

bool DeviceInput::ControlHeld(const std::string& name) const {
    if (controllerButtons_.count(name)) return true;
    if (name != "lefttrigger" && name != "righttrigger") return false;
    auto it = controllerAxes_.find(name);
    // A trigger counts as a button only above half travel; exactly 0.5 is not held.
    return it != controllerAxes_.end() && it->second > 0.5f;
}

void DeviceInput::EndOfEvents() {
    const InputMap& map = InputMap::Current();
    // The keys the controller holds come first: whatever is bound to a key follows it.
    std::set<KeyCode> pad;
    for (const auto& [key, controls] : map.controllerKeys)
        if (std::any_of(controls.begin(), controls.end(),
                        [&](const std::string& c) { return ControlHeld(c); }))
            pad.insert(key);
    for (KeyCode k : pad)
        if (!KeyHeld(k)) Input::SetKey(k, true);
    // Compares against last frame's padKeys_, so this must run before the set is replaced below. A
    // key still down on the keyboard is not released.
    for (KeyCode k : padKeys_)
        if (!pad.count(k) && !keys_.count(k)) Input::SetKey(k, false);
    padKeys_ = std::move(pad);

    auto held = [&](const std::vector<KeyCode>& ks) {
        return std::any_of(ks.begin(), ks.end(), [&](KeyCode k) { return KeyHeld(k); });
    };
    for (const auto& [name, m] : map.buttons) {
        bool on = held(m.keys) || std::any_of(m.controller.begin(), m.controller.end(),
                                              [&](const std::string& b) { return ControlHeld(b); });
        bool& fed = fedButtons_[name];
        if (on != fed) {
            Input::SetButton(name, on);
        } else if (!on && (std::any_of(m.keys.begin(), m.keys.end(),
                                       [&](KeyCode k) { return pressedKeys_.count(k) > 0; }) ||
                           std::any_of(m.controller.begin(), m.controller.end(), [&](const std::string& b) {
                               return pressedControls_.count(b) > 0;
                           }))) {
            // Pressed and released since the last frame: down this frame, up the next.
            Input::SetButton(name, true);
            Input::SetButton(name, false);
        }
        fed = on;
    }
    // Cleared only after all buttons are done, since several may share a key or control.
    pressedKeys_.clear();
    pressedControls_.clear();
    for (const auto& [name, m] : map.axes) {
        float v = 0;
        if (m.mouse == "x")
            v += mouseDx_ * m.sensitivity;
        else if (m.mouse == "y")
            v += mouseDy_ * m.sensitivity;
        else if (m.mouse == "wheel")
            v += wheel_ * m.sensitivity;
        else
            v += (held(m.positive) ? 1.0f : 0.0f) - (held(m.negative) ? 1.0f : 0.0f);
        if (!m.controller.empty()) {
            auto it = controllerAxes_.find(m.controller);
            // Added to the mouse or key part. With invert set, a stick at 0.5 and a scale of 2
            // adds -1.
            if (it != controllerAxes_.end()) v += (m.invert ? -it->second : it->second) * m.controllerScale;
        }
        // Only axes without a mouse source are limited; mouse motion and wheel steps may go beyond
        // 1.
        if (m.mouse.empty()) v = std::clamp(v, -1.0f, 1.0f);
        float& fed = fedAxes_[name];
        // When the mouse stops, v falls back to 0 and differs from the last value, so Input gets
        // one final 0.
        if (v != fed) Input::SetAxis(name, v);
        fed = v;
    }
    mouseDx_ = mouseDy_ = wheel_ = 0;
}

void DeviceInput::ReleaseAll() {
    if (observer_) observer_->AllReleased();
    keys_.clear();
    padKeys_.clear();
    controllerButtons_.clear();
    controllerAxes_.clear();
    pressedKeys_.clear();
    pressedControls_.clear();
    // Cleared along with Input::Reset, so the next EndOfEvents compares against nothing held. A
    // button left as true here would not be sent again when next pressed.
    fedButtons_.clear();
    fedAxes_.clear();
    mouseDx_ = mouseDy_ = wheel_ = 0;
    Input::Reset();
}
