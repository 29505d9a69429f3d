/*
 * Enables another object's box collider on a trigger entry; further entries change nothing, and
 * leaving does not disable it.
 */
#include "player/EdgeClimbTriggerActivate.h"

#include "platform/core/Reflect.h"
#include "platform/physics/BoxCollider.h"

GP_REGISTER(EdgeClimbTriggerActivate)

void EdgeClimbTriggerActivate::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("triggerToActivate", triggerToActivate);
}

void EdgeClimbTriggerActivate::OnTriggerEnter(Collider&) {
    if (triggerToActivate) triggerToActivate->SetEnabled(true);
}
