/*
 * Works out UI rectangles from anchors, pivot, offset and size. canvasRect climbs the parents
 * recursively and applies RectIn at each level on the way back; screenRect multiplies the result
 * by the canvas scale. Nothing is cached, so a changed field shows in the next call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Canvas.h"

GP_REGISTER(RectTransform)

void RectTransform::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect RectTransform::RectIn(const Rect& p) const {
    const float ax0 = p.x + anchorMin.x * p.width, ax1 = p.x + anchorMax.x * p.width;
    const float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
    const float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    // The pivot's place: a fraction of the way between the anchors, plus the offset. In a 1280 x
    // 720 parent with anchors and pivot at (1, 0), offset (-20, 20) and size 200 x 100, it is
    // (1260, 20), so the rectangle starts at x = 1060.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    const Vector3 s = transform().localScale();
    return {px - pivot.x * w * s.x, py - pivot.y * h * s.y, w * s.x, h * s.y};
}

Rect RectTransform::canvasRect() const {
    // The canvas object's own rectangle is the whole canvas.
    if (GetComponent<Canvas>()) return GetComponent<Canvas>()->canvasRect();
    Rect parent;
    Transform* pt = transform().parent();
    if (auto* prt = pt ? pt->gameObject().GetComponent<RectTransform>() : nullptr) {
        parent = prt->canvasRect();
    } else if (Canvas* c = canvas()) {
        parent = c->canvasRect();
    } else {
        // With neither a parent rectangle nor a canvas, a 1280 x 720 area stands in.
        return RectIn({0, 0, 1280, 720});
    }
    return RectIn(parent);
}

Rect RectTransform::screenRect() const {
    const Rect r = canvasRect();
    const Canvas* c = canvas();
    const float s = c ? c->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect parent{0, 0, 1280, 720};
    Transform* pt = transform().parent();
    if (auto* prt = pt ? pt->gameObject().GetComponent<RectTransform>() : nullptr) parent = prt->canvasRect();
    // sizeDelta is what goes beyond the anchor span, so the span is taken off: 300 wanted across a
    // 400 span stores -100.
    const float span =
        axis == 0 ? (anchorMax.x - anchorMin.x) * parent.width : (anchorMax.y - anchorMin.y) * parent.height;
    (axis == 0 ? sizeDelta.x : sizeDelta.y) = size - span;
}
