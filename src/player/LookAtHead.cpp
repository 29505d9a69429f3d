/*
 * Re-aims the object each frame; without a target its rotation is left alone.
 */
#include "player/LookAtHead.h"

#include "platform/core/Reflect.h"

GP_REGISTER(LookAtHead)

void LookAtHead::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
}

void LookAtHead::Update() {
    if (target) transform().LookAt(*target);
}
