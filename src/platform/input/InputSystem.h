#pragma once
// Plugs the input state into the frame: phase 1 of every frame applies what the sources fed.
// The executable (or a test) adds one to the engine.
#include "platform/core/Engine.h"

class InputSystem : public EngineSystem {
public:
    void BeginFrame() override;
};
