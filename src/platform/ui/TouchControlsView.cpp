/*
 * Draws the on-screen touch controls from the state that the TouchController objects hold, and
 * changes none of it. A namespace-level constant calls Install while the program starts, which
 * registers Draw as an overlay pass. Draw then goes through the enabled controllers, drawing zones
 * as quads with labels and sticks as two discs.
 */
#include "platform/ui/TouchControlsView.h"

#include <cmath>

#include "platform/input/TouchController.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenBatch.h"
#include "platform/ui/Text.h"

void TouchControlsView::Install() {
    // The static initializer runs once, so repeated calls to Install add no second pass.
    static const bool installed = [] {
        RenderSystem::Get().AddOverlayPass(50, [](ScreenBatch& b) { Draw(b); });
        return true;
    }();
    (void)installed;
}

namespace {
void Disc(ScreenBatch& b, Vector2 c, float r, Color color, int segments = 32) {
    // A fan of thin triangles around the centre; neighbours use the same angle for their common
    // edge. More segments make a rounder rim.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * Mathf::PI * i / segments, a1 = 2 * Mathf::PI * (i + 1) / segments;
        b.AddTriangle({c, {0.5f, 0.5f}, color},
                      {{c.x + r * std::cos(a1), c.y + r * std::sin(a1)}, {0.5f, 0.5f}, color},
                      {{c.x + r * std::cos(a0), c.y + r * std::sin(a0)}, {0.5f, 0.5f}, color});
    }
}
}  // namespace

void TouchControlsView::Draw(ScreenBatch& batch) {
    for (TouchController* tc : TouchController::all()) {
        if (!tc->isActiveAndEnabled()) continue;
        const float s = TouchController::ScreenScale();
        for (const TouchZone& z : tc->zones) {
            if (z.hideGraphics) continue;
            const Rect r = tc->ZoneScreenRect(z);
            Color c = z.color;
            // Pressing doubles the opacity up to full: 0.25 becomes 0.5, 0.7 becomes 1.
            if (z.pressed) c.a = std::min(1.0f, c.a * 2);
            batch.AddQuad(r, {0, 0, 1, 1}, c);
            if (!z.label.empty())
                Text::DrawString(batch, z.label, r, 22 * s, TextAnchor::MiddleCenter, 1, false,
                                 {1, 1, 1, 0.9f});
        }
        for (const TouchStick& st : tc->sticks) {
            if (!st.enabled || st.hideGraphics) continue;
            const Vector2 c = tc->StickScreenCenter(st);
            const float r = tc->StickScreenRadius(st);
            Disc(batch, c, r, {1, 1, 1, 0.18f});
            // The knob's centre travels 0.6 of the radius and its own radius is 0.4, so at a full
            // push of 1 it just touches the rim.
            Disc(batch, {c.x + st.value.x * r * 0.6f, c.y + st.value.y * r * 0.6f}, r * 0.4f,
                 {1, 1, 1, st.held ? 0.6f : 0.35f});
        }
    }
}

namespace {
// The controls are drawn whenever the UI library is in the program, canvas or not.
const bool g_installed = (TouchControlsView::Install(), true);
}  // namespace
