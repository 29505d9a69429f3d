/*
 * Counts the bottles below this object at start and offers the count as the kill target; a target
 * already above 0 stays, so 12 bottles under a target of 5 leave it at 5.
 */
#include "weapons/BottleRange.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "state/GlobalConstant.h"
#include "weapons/BottleEffectController.h"

GP_REGISTER(BottleRange)

void BottleRange::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("bottles", bottles);
}

void BottleRange::Start() {
    bottles = static_cast<int>(gameObject().GetComponentsInChildren<BottleEffectController>().size());
    if (GlobalConstant::targetKill <= 0) GlobalConstant::targetKill = bottles;
}
