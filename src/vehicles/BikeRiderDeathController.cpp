/*
 * Kills a bike rider by setting the hp of his status to 0, either at once through Kill or in the
 * next Update after isDead is raised.
 */
#include "vehicles/BikeRiderDeathController.h"

#include "platform/core/Reflect.h"
#include "state/StatusInGame.h"

GP_REGISTER(BikeRiderDeathController)

void BikeRiderDeathController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("status", status);
    f("isDead", isDead);
}

void BikeRiderDeathController::Update() {
    if (!isDead) return;
    // Lowered first, so each raising sets hp to 0 only once.
    isDead = false;
    if (status) status->hp = 0;
}

namespace BikeRiderDeathControllerCalls {
bool Kill(const GameObject& go) {
    auto* rider = go.GetComponent<BikeRiderDeathController>();
    if (!rider) return false;
    rider->isDead = true;
    if (rider->status) rider->status->hp = 0;
    return true;
}
}  // namespace BikeRiderDeathControllerCalls
