#pragma once
// The window's input source: SDL keyboard, mouse, touch and game-controller events become keys,
// the mouse position, touches, and (through DeviceInput and the input map) named buttons and axes.
// Controllers are opened as they are plugged in (SDL's standard controller mapping). Feed every
// event with Handle, then call EndOfEvents once per frame before the engine's frame.
#include <SDL.h>

#include <map>

#include "platform/input/DeviceInput.h"
#include "platform/input/KeyCode.h"

class SdlInput : public DeviceInput {
public:
    ~SdlInput();
    // Screen height in pixels (SDL's y grows downwards) and drawable pixels per window unit.
    void SetScreen(int heightPixels, float pixelScale);
    void Handle(const SDL_Event& e);

    static KeyCode FromScancode(SDL_Scancode sc);

private:
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    int height_ = 720;
    float scale_ = 1;
};
