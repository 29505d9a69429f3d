/*
 * Holds an on/off state, shows or hides a graphic to match, and reports changes first to the
 * scene's bindings, then to code listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

GP_REGISTER(Toggle)

void Toggle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("isOn", isOn);
    f("interactable", interactable_);
    f("graphic", graphic);
    f("onValueChanged", onValueChanged);
}

void Toggle::OnEnable() { ShowGraphic(); }

bool Toggle::interactable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

void Toggle::Click() { SetIsOn(!isOn); }

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the present state again does nothing, so listeners that set it back to the same
    // value cause no endless loop.
    if (on == isOn) return;
    isOn = on;
    ShowGraphic();
    if (!notify) return;
    const std::string value = on ? "true" : "false";
    for (const ClickBinding& b : onValueChanged) b.Invoke(&value);
    // A copy, so a listener may add others during the loop.
    auto now = listeners_;
    for (auto& fn : now) fn(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}
