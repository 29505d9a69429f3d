#pragma once
// A value between minValue and maxValue, dragged along the slider's width (left to right). The
// fill rectangle's right anchor and the handle's anchors follow the normalized value.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

class RectTransform;

class Slider : public Behaviour {
    GP_OBJECT(Slider, Behaviour)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable_ = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<ClickBinding> onValueChanged;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;

    bool interactable() const;
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Clamps (and rounds with wholeNumbers); notifies when the value changes.
    void SetValue(float v, bool notify = true);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    // A pointer at a screen point sets the value from its position across the slider.
    void SetValueFromPointer(const Vector2& screen);

private:
    void UpdateVisuals();
    std::vector<std::function<void(float)>> listeners_;
};
