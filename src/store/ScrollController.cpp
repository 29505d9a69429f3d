/*
 * Settles a list's content once after each press on the highest snap position not above it, with
 * isValueChange as the latch.
 */
#include "store/ScrollController.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

GP_REGISTER(ScrollController)

void ScrollController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("scrollContant", scrollContant);
    f("itemScroll_Posy", itemScroll_Posy);
    f("isValueChange", isValueChange);
}

void ScrollController::Update() {
    // The primary pointer: the left mouse button or the first finger.
    const bool pressed = Input::GetKeyDown(KeyCode::Mouse0) ||
                         (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began);
    if (pressed) {
        isValueChange = false;
        Debug::Log("MouseDonw");
        return;
    }
    if (isValueChange || !scrollContant) return;
    Vector2& at = scrollContant->anchoredPosition;
    // With positions 0, 100 and 200 and the content at 150, 200 fails and 100 matches. Below them
    // all the latch stays open, so later frames test again.
    for (auto e = itemScroll_Posy.rbegin(); e != itemScroll_Posy.rend(); ++e) {
        if (at.y >= *e) {
            at = {at.x, *e};
            isValueChange = true;
            return;
        }
    }
}
