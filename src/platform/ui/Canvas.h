#pragma once
// A screen canvas: its UI is laid out on a reference resolution (1280 x 720) and scaled to the
// screen. The scale factor blends the width and height ratios in log space by matchWidthOrHeight
// (0 follows the width, 1 the height, 0.5 between), so a canvas keeps its proportions on any
// screen. Canvases draw in sortingOrder (higher on top), their children in hierarchy order (later
// on top).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Canvas : public Behaviour {
    GP_OBJECT(Canvas, Behaviour)
public:
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    float scaleFactor() const;
    // The whole canvas in canvas units (origin bottom-left).
    Rect canvasRect() const;
    // The scale factor for a screen size (the rule alone).
    static float ScaleFor(Vector2 screen, Vector2 reference, float match);
};
