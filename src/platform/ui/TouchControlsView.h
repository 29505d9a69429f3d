#pragma once
// Draws the touch-input package's zones and sticks (overlay pass 50, above the canvases): a zone
// whose hideGraphics is clear as a translucent rounded panel with its label, brighter while
// pressed; an enabled stick as a ring with its knob at the current value.
class ScreenBatch;

class TouchControlsView {
public:
    static void Install();  // once; the UI system calls it
    static void Draw(ScreenBatch& batch);
};
