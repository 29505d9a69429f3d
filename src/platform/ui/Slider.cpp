/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * positions and normalized values are turned into plain values and pass through SetValue, which
 * limits, stores, redraws and then notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

GP_REGISTER(Slider)

void Slider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("value", value);
    f("wholeNumbers", wholeNumbers);
    f("interactable", interactable_);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("onValueChanged", onValueChanged);
}

void Slider::OnEnable() {
    // Brings a loaded value into range without telling the listeners.
    SetValue(value, false);
    UpdateVisuals();
}

bool Slider::interactable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it reads as 0.
    return maxValue == minValue ? 0 : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetValue(float v, bool notify) {
    // std::clamp needs its bounds in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != value;
    value = v;
    // Runs even for an unchanged value, because the range may have changed and moved the
    // normalized position.
    UpdateVisuals();
    if (!changed || !notify) return;
    const std::string text = std::to_string(v);
    for (const ClickBinding& b : onValueChanged) b.Invoke(&text);
    // Listeners run from a copy, so one that adds another listener does not disturb the loop; the
    // new one is first called on the next change.
    auto now = listeners_;
    for (auto& fn : now) fn(v);
}

void Slider::SetValueFromPointer(const Vector2& screen) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    if (r.width > 0) SetNormalizedValue((screen.x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    // Both horizontal anchors take the same value, so the handle keeps its width and only moves.
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}
