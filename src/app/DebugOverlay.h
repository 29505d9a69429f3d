#pragma once
// The F3 debug overlay (Dear ImGui over the game's window): frame time, draw calls, triangles,
// object count, the active scene's hierarchy and an inspector of the selected object's component
// fields through the reflection registry (numbers, flags, texts, vectors and colours can be
// edited in place). Nothing is set up until it is first shown.
#include <SDL.h>

class DebugOverlay {
public:
    explicit DebugOverlay(SDL_Window* window);
    ~DebugOverlay();
    void Toggle();
    bool visible() const { return visible_; }
    // True when the overlay took the event (the game should not see it).
    bool Handle(const SDL_Event& e);
    // Draws over the frame just rendered, before the swap.
    void Render();

private:
    SDL_Window* window_;
    bool visible_ = false;
    bool ready_ = false;
    float smoothedMs_ = 0;
    int selected_ = 0;  // instance id of the selected object
};
