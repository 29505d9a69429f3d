#pragma once
// The window's input source: SDL keyboard, mouse, touch and game-controller events become keys,
// the mouse position, touches, and (through the input map) named buttons and axes. Controllers
// are opened as they are plugged in (SDL's standard controller mapping). A control listed under the
// map's controllerKeys holds its key: the key reads as held while the keyboard or such a control
// holds it. Feed every event with Handle, then call EndOfEvents once per frame before the engine's
// frame.
#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "platform/input/KeyCode.h"

class SdlInput {
public:
    ~SdlInput();
    // Screen height in pixels (SDL's y grows downwards) and drawable pixels per window unit.
    void SetScreen(int heightPixels, float pixelScale);
    void Handle(const SDL_Event& e);
    void EndOfEvents();
    // Lost focus: everything is released.
    void ReleaseAll();

    static KeyCode FromScancode(SDL_Scancode sc);

private:
    bool ControlHeld(const std::string& name) const;  // a button, or a trigger past half way
    bool KeyHeld(KeyCode k) const { return keys_.count(k) > 0 || padKeys_.count(k) > 0; }
    void SetDeviceKey(KeyCode k, bool down);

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
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
    int height_ = 720;
    float scale_ = 1;
};
