/*
 * Scrolls by shifting the content's anchoredPosition while the viewport stays put. Drags and the
 * wheel both end in OnDrag, which calls Clamp to pull the content back to its limits. The
 * normalized position is not stored but worked out from the two canvas rectangles, and setting it
 * reverses that sum.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

GP_REGISTER(ScrollRect)

void ScrollRect::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::OnDrag(const Vector2& d) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    const Canvas* canvas = v->canvas();
    // The drag comes in screen pixels and anchoredPosition is in canvas units: at scale 2, 30
    // pixels move the content by 15.
    const float s = canvas ? canvas->scaleFactor() : 1;
    if (horizontal) c->anchoredPosition.x += d.x / s;
    if (vertical) c->anchoredPosition.y += d.y / s;
    Clamp();
}

// A positive wheel value moves the content down and so shows what lies higher. Going through
// OnDrag, the wheel does nothing when vertical is off.
void ScrollRect::OnScroll(float wheel) { OnDrag({0, -wheel * scrollSensitivity}); }

// Keeps the content covering the viewport (or, when smaller, at its top-left).
void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    const Rect vr = v->canvasRect(), cr = c->canvasRect();
    float dx = 0, dy = 0;
    // Wider content can leave a gap on one side at most, so a single correction per axis is
    // enough. Both axes are corrected, whatever horizontal and vertical say.
    if (cr.width <= vr.width)
        dx = vr.x - cr.x;
    else if (cr.x > vr.x)
        dx = vr.x - cr.x;
    else if (cr.xMax() < vr.xMax())
        dx = vr.xMax() - cr.xMax();
    if (cr.height <= vr.height)
        dy = vr.yMax() - cr.yMax();
    else if (cr.yMax() < vr.yMax())
        dy = vr.yMax() - cr.yMax();
    else if (cr.y > vr.y)
        dy = vr.y - cr.y;
    c->anchoredPosition.x += dx;
    c->anchoredPosition.y += dy;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return {0, 0};
    const Rect vr = v->canvasRect(), cr = c->canvasRect();
    const float sx = cr.width - vr.width, sy = cr.height - vr.height;
    // With content 300 wide in a view of 100 there are 200 units to scroll; content starting 50
    // left of the view gives 0.25. An axis with nothing to scroll reads 0.
    return {sx > 0 ? std::clamp((vr.x - cr.x) / sx, 0.0f, 1.0f) : 0,
            sy > 0 ? std::clamp((vr.y - cr.y) / sy, 0.0f, 1.0f) : 0};
}

void ScrollRect::SetNormalizedPosition(const Vector2& p) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    const Rect vr = v->canvasRect(), cr = c->canvasRect();
    const float sx = cr.width - vr.width, sy = cr.height - vr.height;
    // Adds the distance between the wanted left edge and the present one, since anchoredPosition
    // shifts the rectangle one to one.
    if (sx > 0) c->anchoredPosition.x += (vr.x - sx * std::clamp(p.x, 0.0f, 1.0f)) - cr.x;
    if (sy > 0) c->anchoredPosition.y += (vr.y - sy * std::clamp(p.y, 0.0f, 1.0f)) - cr.y;
}
