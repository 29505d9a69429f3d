#pragma once
// A clickable button. Clicks come from the pointer (mouse or touch: pressed and released over the
// same button) and from the scenario runner's `click NAME`; both end in Click(), which calls the
// bindings from scene data in order, then the listeners added in code.
//   {"type": "Button", "onClick": [{"target": {"ref": "ui", "component": "GameUI"},
//                                   "method": "PauseGame"},
//                                  {"target": {"ref": "ui", "component": "GameUI"},
//                                   "method": "ShowPanel", "argument": "2"}]}
// A binding's argument is text converted to the method's parameter (bool, int, float or string);
// a method without a parameter ignores it. A binding to a missing method logs one error line.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Pointer.h"
#include "platform/math/Math.h"

class Graphic;

struct ClickBinding {
    Ref<Behaviour> target;
    std::string method;
    std::string argument;
    void VisitFields(FieldVisitor& f);
    // Calls the method; `dynamic` replaces the argument when set (a toggle's new state).
    void Invoke(const std::string* dynamic = nullptr) const;
};

class ClickEvent {
public:
    std::vector<ClickBinding> persistent;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

class Button : public ClickTarget {
    GP_OBJECT(Button, ClickTarget)
public:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic;
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    ClickEvent onClick;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    // False while `interactable_` is off or a canvas group above says so.
    bool interactable() const override;
    void SetInteractable(bool on) { interactable_ = on; }
    void Click() override;
    // The tint the target graphic gets (disabledColor while not interactable).
    Color tint() const;
};
