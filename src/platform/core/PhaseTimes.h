#pragma once
// Where one frame's time went, phase by phase, measured by the engine around each step of its frame
// (a steady clock; a few tens of nanoseconds a step). The systems' work counts under the phase each
// system names (navigation runs in the animation step but counts as navigation); UI input counts as
// input, the UI's drawing as rendering.
#include <array>

enum class FramePhase {
    Input,       // devices sampled, UI pointer events
    Starts,      // pending Starts
    FixedHooks,  // FixedUpdate of the behaviours and fixed-step routines
    Physics,     // the physics step and its contact callbacks
    Update,      // Update, delayed calls, routines
    Animation,   // animators and IK
    Navigation,  // the crowd and its agents
    LateUpdate,
    Audio,
    Render,      // rendering, UI, OnGUI
    EndOfFrame,  // end-of-frame routines, destroys, scene loads
    Count
};

struct PhaseTimes {
    std::array<float, static_cast<int>(FramePhase::Count)> ms{};
    float frameMs = 0;  // the whole frame
    int fixedSteps = 0;
    int drawCalls = 0;  // as the renderer reports them; 0 for a frame not drawn (headless)
    int triangles = 0;

    float& operator[](FramePhase p) { return ms[static_cast<int>(p)]; }
    float operator[](FramePhase p) const { return ms[static_cast<int>(p)]; }
    // "input", "starts", "fixedHooks", "physics", "update", "animation", "navigation", "lateUpdate",
    // "audio", "render", "endOfFrame"
    static const char* Name(FramePhase p);
};
