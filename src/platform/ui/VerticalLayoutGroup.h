#pragma once
// Stacks the active children of this rectangle from its top down, in sibling order: each child is
// pinned to the top edge and stretched across the width less the padding, keeps its own height, and
// sits `spacing` below the one before. With `fitHeight` this rectangle's height becomes that of the
// stack (the content of a scroll view growing with its rows); its anchors should then share one
// height, as a content rectangle's do. The layout is applied each late frame, so rows added or
// switched during a frame are in place when it is drawn.
#include "platform/core/Component.h"

class VerticalLayoutGroup : public Behaviour {
    GP_OBJECT(VerticalLayoutGroup, Behaviour)
public:
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    float spacing = 0;
    bool fitHeight = false;

    void LateUpdate() override;
    // Lays the children out now.
    void Arrange();

    void VisitFields(FieldVisitor& f) override;
};
