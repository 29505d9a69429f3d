/*
 * Combines the canvas groups on an object and its ancestors by walking up the transform parents.
 * Disabled groups are skipped, and with no group the answers are 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(CanvasGroup)

void CanvasGroup::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
}

namespace {
template <class F>
void ForGroups(const GameObject& go, F&& f) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& go) {
    float a = 1;
    // Nested groups of 0.5 and 0.5 give 0.25.
    ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}
bool CanvasGroup::InteractableAt(const GameObject& go) {
    bool on = true;
    // One false on the way up decides the result; a group further down cannot switch the branch
    // back on.
    ForGroups(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}
bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}
