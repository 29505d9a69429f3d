#include "vehicles/DrivingTouchPedals.h"

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"

// Ahead of the vehicle input manager (-50) and the driving controllers that read its inputs.
GP_REGISTER_ORDER(DrivingTouchPedals, -60)

void DrivingTouchPedals::FixedUpdate() {
    if (VehicleInputManager::controlMode != 2) return;
    VehicleInputManager::accelFwd = Input::GetButton(kGas) ? 1.0f : 0.0f;
    VehicleInputManager::accelBack = Input::GetButton(kBrake) ? 1.0f : 0.0f;
    VehicleInputManager::steering =
        (Input::GetButton(kRight) ? 1.0f : 0.0f) - (Input::GetButton(kLeft) ? 1.0f : 0.0f);
    VehicleInputManager::boostInput = Input::GetButton(kBoost);
}

// Hidden with the driving controls (the hero got out): nothing stays held.
void DrivingTouchPedals::OnDisable() {
    if (VehicleInputManager::controlMode == 2) VehicleInputManager::ZeroInputs();
}
