/*
 * Writes anchors, pivot, position and width into the child rectangles on every late frame, so
 * values set on those by hand are overwritten; a child's height is read and never changed.
 * Inactive children and those without a RectTransform take no space and no spacing.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

GP_REGISTER(VerticalLayoutGroup)

void VerticalLayoutGroup::VisitFields(FieldVisitor& f) {
    f("paddingLeft", paddingLeft);
    f("paddingRight", paddingRight);
    f("paddingTop", paddingTop);
    f("paddingBottom", paddingBottom);
    f("spacing", spacing);
    f("fitHeight", fitHeight);
}

void VerticalLayoutGroup::LateUpdate() { Arrange(); }

void VerticalLayoutGroup::Arrange() {
    float y = paddingTop;
    bool first = true;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        auto* rect = go.GetComponent<RectTransform>();
        if (!rect || !go.activeSelf()) continue;
        if (!first) y += spacing;
        first = false;
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        // With padding 10 left and 30 right in a width of 200, the centre shifts by -10 and the
        // width shrinks by 40, so the child spans 10 to 170.
        rect->anchoredPosition = {(paddingLeft - paddingRight) / 2, -y};
        rect->sizeDelta.x = -(paddingLeft + paddingRight);
        y += rect->sizeDelta.y;
    }
    if (!fitHeight) return;
    if (auto* own = gameObject().GetComponent<RectTransform>()) own->sizeDelta.y = y + paddingBottom;
}
