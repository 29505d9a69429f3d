/*
 * Looks up the HeadLookController once, at start, replacing whatever headLook held before.
 */
#include "player/CursorHit.h"

#include "platform/core/Reflect.h"

GP_REGISTER(CursorHit)

void CursorHit::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("headLook", headLook);
    f("offset", offset);
}

void CursorHit::Start() { headLook = FindObjectOfType<HeadLookController>(); }
