#pragma once
// An on/off switch: a click flips isOn, shows `graphic` while on, and tells onValueChanged (the
// bindings get the new state as their argument when their method takes one).
#include <functional>
#include <vector>

#include "platform/ui/Button.h"

class Toggle : public ClickTarget {
    GP_OBJECT(Toggle, ClickTarget)
public:
    bool isOn = true;
    bool interactable_ = true;
    Ref<Graphic> graphic;
    std::vector<ClickBinding> onValueChanged;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    bool interactable() const override;
    void Click() override;
    // Sets the state; notifies only when it changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }

private:
    void ShowGraphic();
    std::vector<std::function<void(bool)>> listeners_;
};
