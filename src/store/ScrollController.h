#pragma once
// Snaps a vertical list to fixed positions. A press frees the list; from the next frame on the
// content's vertical position is set to the highest snap position it has reached (checked from
// the last entry down), once per press. A list below every snap position is left where it is.
#include <vector>

#include "platform/core/Component.h"

class RectTransform;

class ScrollController : public Behaviour {
    GP_OBJECT(ScrollController, Behaviour)
public:
    Ref<RectTransform> scrollContant;    // the list's content rectangle
    std::vector<float> itemScroll_Posy;  // snap positions, ascending
    bool isValueChange = false;          // a snap has been made since the last press

    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
