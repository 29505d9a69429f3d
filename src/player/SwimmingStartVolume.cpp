/*
 * Restarts the hero's swim from trigger stay events; the isSwimming test keeps repeated events
 * from starting a swim already under way.
 */
#include "player/SwimmingStartVolume.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "player/SwimmingController.h"

GP_REGISTER(SwimmingStartVolume)

void SwimmingStartVolume::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player")) return;
    auto* swim = other.GetComponentInParent<SwimmingController>();
    if (swim && !swim->isSwimming) swim->SwimngOnVehicle();
}
