/*
 * Carries a click from the button to game code: each scene binding finds its method by name on the
 * target, converts its text argument and calls it, and then the listeners added in code run. The
 * button's own flag and the canvas groups above it decide interactable(), which picks the tint.
 * Click does not test interactable() itself.
 */
#include "platform/ui/Button.h"

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

GP_REGISTER(Button)

void ClickBinding::VisitFields(FieldVisitor& f) {
    f("target", target);
    f("method", method);
    f("argument", argument);
}

void ClickBinding::Invoke(const std::string* dynamic) const {
    Behaviour* b = target.get();
    if (!b) {
        Debug::LogError("UI binding to '", method, "': its target is missing");
        return;
    }
    const MethodInfo* m = b->GetType().FindMethod(method);
    if (!m) {
        Debug::LogError("UI binding: ", b->GetType().name, " on '", b->gameObject().name, "' has no method '",
                        method, "'");
        return;
    }
    const std::string& text = dynamic ? *dynamic : argument;
    MethodArg arg;
    if (m->arity == 1) {
        switch (m->paramKind) {
            case FieldKind::Bool:
                // Other spellings, such as "TRUE" or "yes", give false.
                arg = text == "true" || text == "1" || text == "True";
                break;
            case FieldKind::Int:
                // Reads the leading number only: "12px" gives 12 and "abc" gives 0.
                arg = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
                break;
            case FieldKind::Float:
                arg = std::strtof(text.c_str(), nullptr);
                break;
            default:
                arg = text;
                break;
        }
    }
    Engine::SafeCall(b, method.c_str(), [&] { m->invoke(*b, arg); });
}

void ClickEvent::Invoke() const {
    for (const ClickBinding& c : persistent) c.Invoke();
    // A listener may add listeners; only the ones there now run.
    auto now = listeners_;
    // Running from the copy also means a listener that calls RemoveAllListeners does not stop the
    // rest of this click.
    for (auto& fn : now) fn();
}

void Button::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("interactable", interactable_);
    f("targetGraphic", targetGraphic);
    f("disabledColor", disabledColor);
    // Only the scene bindings are visited; listeners added in code are not.
    f("onClick", onClick.persistent);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

bool Button::interactable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

void Button::Click() { onClick.Invoke(); }

Color Button::tint() const { return interactable() ? Color::white() : disabledColor; }
