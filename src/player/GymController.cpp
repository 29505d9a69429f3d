/*
 * Hands the gym's three scene references to the field visitor by name, after the base class's own
 * fields.
 */
#include "player/GymController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

GP_REGISTER(GymController)

void GymController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("playerCurrentPosition", playerCurrentPosition);
    f("exercisePositions", exercisePositions);
    f("animator", animator);
}
