#pragma once
// The rectangle of a UI object, beside its Transform: anchors (fractions of the parent's rectangle),
// a pivot (fraction of its own), the pivot's offset from the anchors and the size beyond the anchor
// span. Units are canvas units: the canvas is the screen divided by its scale factor (see Canvas).
//   {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
//    "anchoredPosition": [-20, 20], "sizeDelta": [200, 100]}
// The Transform's local scale scales the rectangle about its pivot (pulsing buttons).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Canvas;

class RectTransform : public Component {
    GP_OBJECT(RectTransform, Component)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    void VisitFields(FieldVisitor& f) override;

    // The canvas this rectangle belongs to (nearest in the parents), or null.
    Canvas* canvas() const;
    // In canvas units, origin bottom-left of the canvas.
    Rect canvasRect() const;
    // In screen pixels, origin bottom-left.
    Rect screenRect() const;
    // The same layout for a given parent rectangle (the rules alone; tests and layout code).
    Rect RectIn(const Rect& parent) const;

    void SetSizeWithCurrentAnchors(int axis, float size);  // 0 horizontal, 1 vertical
};
