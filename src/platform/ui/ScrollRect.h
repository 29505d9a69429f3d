#pragma once
// A scroll view: dragging inside it (or the mouse wheel over it) moves `content` within
// `viewport` (this object's rectangle when unset), never past the content's edges.
// normalizedPosition is (0, 0) at the bottom-left of the content and (1, 1) at its top-right.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class RectTransform;

class ScrollRect : public Behaviour {
    GP_OBJECT(ScrollRect, Behaviour)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 30;

    void VisitFields(FieldVisitor& f) override;

    // A drag of `screenDelta` pixels.
    void OnDrag(const Vector2& screenDelta);
    void OnScroll(float wheel);
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& p);

private:
    RectTransform* view() const;
    void Clamp();
};
