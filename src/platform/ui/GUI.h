#pragma once
// The immediate-mode pass: behaviours draw from OnGUI, which runs every rendered frame after the
// canvases. Rectangles are in screen pixels from the top-left corner (the immediate-mode
// convention), unlike the bottom-left origin of canvases and the mouse. Outside OnGUI the calls do
// nothing.
#include <string>

#include "platform/math/Math.h"

class Texture;

class GUI {
public:
    static inline Color color = Color::white();
    static inline int fontSize = 16;

    static void DrawTexture(const Rect& rect, Texture* texture);
    static void Label(const Rect& rect, const std::string& text);
    static void Box(const Rect& rect, const std::string& text = "");
    // Top-left pixels to the bottom-left pixels of the batch.
    static Rect ToScreen(const Rect& topLeftRect);
};
