#pragma once
// What the player's devices hold, turned into the input state the game reads. Keys (keyboard and
// mouse buttons), game-controller buttons and axes, mouse motion and the wheel are fed as they
// happen; EndOfEvents, once per frame before the engine's frame, feeds Input with the keys and,
// through the input map, the named buttons and axes they are bound to. A control listed under the
// map's controllerKeys holds its key: the key reads as held while the keyboard or such a control
// holds it.
//
// The window's SDL events reach it through SdlInput; the scenario runner's `key` command feeds the
// same SetKey, so a scripted key does what the player's key does.
#include <map>
#include <set>
#include <string>

#include "platform/input/KeyCode.h"

// Sees every feed of a DeviceInput as it is made (a session recorder writes them down).
class DeviceInputObserver {
public:
    virtual ~DeviceInputObserver() = default;
    virtual void Key(KeyCode k, bool down) = 0;
    virtual void ControllerButton(const std::string& name, bool down) = 0;
    virtual void ControllerAxis(const std::string& name, float value) = 0;
    virtual void ControllerGone() = 0;
    virtual void MouseMotion(float dx, float dy) = 0;
    virtual void Wheel(float notches) = 0;
    virtual void AllReleased() = 0;
};

class DeviceInput {
public:
    // Null: none. The observer must outlive its use.
    void SetObserver(DeviceInputObserver* observer) { observer_ = observer; }

    // A keyboard key or mouse button went down or up (repeats are not fed).
    void SetKey(KeyCode k, bool down);
    // A game-controller button by SDL's standard name ("a", "start", "dpup", ...).
    void SetControllerButton(const std::string& name, bool down);
    // A game-controller axis by SDL's standard name ("leftx", "righttrigger", ...), -1..1.
    void SetControllerAxis(const std::string& name, float value);
    // The controller went away: its buttons and axes are released.
    void ReleaseController();
    // Relative mouse motion in pixels (y up) and wheel notches since the last frame.
    void AddMouseMotion(float dx, float dy);
    void AddWheel(float notches);

    void EndOfEvents();
    // Lost focus or a new run: everything is released, without down/up edges.
    void ReleaseAll();

private:
    bool ControlHeld(const std::string& name) const;  // a button, or a trigger past half way
    bool KeyHeld(KeyCode k) const { return keys_.count(k) > 0 || padKeys_.count(k) > 0; }

    std::set<KeyCode> keys_;     // held on the keyboard and mouse
    std::set<KeyCode> padKeys_;  // held by controller controls
    std::set<std::string> controllerButtons_;
    // Went down since the last EndOfEvents: a press and release between two frames still presses
    // the named buttons bound to it for one frame.
    std::set<KeyCode> pressedKeys_;
    std::set<std::string> pressedControls_;
    std::map<std::string, float> controllerAxes_;
    std::map<std::string, bool> fedButtons_;
    std::map<std::string, float> fedAxes_;
    float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
    DeviceInputObserver* observer_ = nullptr;
};
