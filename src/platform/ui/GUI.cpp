/*
 * Draws textures, labels and boxes into the current screen batch, or returns at once when there is
 * none. The static color and fontSize are shared by all callers and stay set until changed.
 */
#include "platform/ui/GUI.h"

#include "platform/device/Screen.h"
#include "platform/render/ScreenBatch.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"

// On a screen 720 high, y 10 with height 30 becomes 680, the rectangle's bottom edge.
Rect GUI::ToScreen(const Rect& r) { return {r.x, Screen::height() - r.y - r.height, r.width, r.height}; }

void GUI::DrawTexture(const Rect& rect, Texture* texture) {
    ScreenBatch* b = ScreenBatch::current();
    if (!b) return;
    b->AddQuad(ToScreen(rect), {0, 0, 1, 1}, color, texture);
}

void GUI::Label(const Rect& rect, const std::string& text) {
    ScreenBatch* b = ScreenBatch::current();
    if (!b) return;
    Text::DrawString(*b, text, ToScreen(rect), static_cast<float>(fontSize), TextAnchor::UpperLeft, 1, true,
                     color);
}

void GUI::Box(const Rect& rect, const std::string& text) {
    ScreenBatch* b = ScreenBatch::current();
    if (!b) return;
    // Only the alpha of color reaches the black background: 0.5 gives 0.25.
    Color bg{0, 0, 0, 0.5f * color.a};
    b->AddQuad(ToScreen(rect), {0, 0, 1, 1}, bg, nullptr);
    if (!text.empty())
        Text::DrawString(*b, text, ToScreen(rect), static_cast<float>(fontSize), TextAnchor::UpperCenter, 1,
                         true, color);
}
