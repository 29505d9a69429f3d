/*
 * Schedules the removal of its whole object once; changing time after Start has no effect.
 */
#include "effects/DestroyObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(DestroyObject)

void DestroyObject::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("time", time);
}

void DestroyObject::Start() { Destroy(&gameObject(), time); }
