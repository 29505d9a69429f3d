#pragma once
// Plugs the input state into the frame: phase 1 of every frame applies what the sources fed, then
// lets the on-screen touch controls read this frame's presses (mouse left button and touches).
// The executable (or a test) adds one to the engine.
#include "platform/core/Engine.h"

class InputSystem : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Input; }
    void BeginFrame() override;
};
