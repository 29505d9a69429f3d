#pragma once
// Fades and locks a whole branch of UI: alpha multiplies every graphic below; interactable false
// makes every button, toggle and slider below not interactable; blocksRaycasts false lets pointer
// events pass through the branch.
#include "platform/core/Component.h"

class GameObject;

class CanvasGroup : public Behaviour {
    GP_OBJECT(CanvasGroup, Behaviour)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void VisitFields(FieldVisitor& f) override;

    // The combined effect of the enabled groups on `go` and its parents.
    static float AlphaOf(const GameObject& go);
    static bool InteractableAt(const GameObject& go);
    static bool BlocksRaycastsAt(const GameObject& go);
};
