#pragma once
// Arms a ledge: anything touching this behaviour's volume switches on the box trigger
// `triggerToActivate` (left off in the scene until then).
#include "platform/core/Engine.h"

class BoxCollider;

class EdgeClimbTriggerActivate : public Behaviour {
    GP_OBJECT(EdgeClimbTriggerActivate, Behaviour)
public:
    Ref<BoxCollider> triggerToActivate;

    void VisitFields(FieldVisitor& f) override;
    void OnTriggerEnter(Collider& other) override;
};
