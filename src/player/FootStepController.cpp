/*
 * Keeps a global water flag in step with trigger contacts: it starts cleared, then follows the tag
 * of whichever collider is entered or left, ignoring volumes with other tags.
 */
#include "player/FootStepController.h"

#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "state/GlobalConstant.h"

GP_REGISTER(FootStepController)

void FootStepController::Start() { GlobalConstant::isWalkOnWater = false; }

void FootStepController::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("water")) GlobalConstant::isWalkOnWater = true;
}

void FootStepController::OnTriggerExit(Collider& other) {
    if (other.CompareTag("water")) GlobalConstant::isWalkOnWater = false;
}
