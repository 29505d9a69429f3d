#pragma once
// Something on screen a pointer can click: UI buttons implement it, and the scenario runner's
// `click NAME` presses the first one on the named object. Click() is only called while
// interactable() holds and the behaviour is active and enabled; callers check, implementations
// need not.
#include "platform/core/Component.h"

class ClickTarget : public Behaviour {
    GP_OBJECT(ClickTarget, Behaviour)
public:
    virtual bool interactable() const { return true; }
    virtual void Click() = 0;
};
