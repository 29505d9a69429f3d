/*
 * Samples held keys, axes and buttons into the static pedal, steering, brake and boost values at
 * each fixed step, but only while controlMode is 1. In other modes those values stay as the last
 * setter or ZeroInputs left them. The camera key is handled apart, in Update.
 */
#include "platform/packages/VehicleInputManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleCamera.h"

// Before the vehicles read the inputs in the same physics step.
GP_REGISTER_ORDER(VehicleInputManager, -50)

void VehicleInputManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("controlMode", controlMode);
    f("getInButton", getInButton);
    f("drivingRequest", drivingRequest);
    f("shoot", shoot);
    f("vehicleControlsChosen", vehicleControlsChosen);
}

void VehicleInputManager::VisitMethods(MethodTable<VehicleInputManager>& m) {
    m("SetAccelFwd", &VehicleInputManager::SetAccelFwd);
    m("SetAccelBack", &VehicleInputManager::SetAccelBack);
    m("SetSteering", &VehicleInputManager::SetSteering);
    m("SetBrake", &VehicleInputManager::SetBrake);
    m("SetBoost", &VehicleInputManager::SetBoost);
    m("SetShoot", &VehicleInputManager::SetShoot);
    m("DrivingRequest", &VehicleInputManager::DrivingRequest);
    m("ChangeCameraView", &VehicleInputManager::ChangeCameraView);
}

void VehicleInputManager::Awake() {
    // The first instance to wake keeps the slot; a later one does not replace it.
    if (!Instance) Instance = this;
}

void VehicleInputManager::ZeroInputs() {
    accelFwd = accelBack = steering = 0;
    brakeInput = boostInput = false;
}

void VehicleInputManager::ChangeCameraView() {
    if (VehicleCamera::Instance) VehicleCamera::Instance->ChangeView();
}

void VehicleInputManager::ReadKeyboard() {
    auto key = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    // Keys give full travel; a game controller's stick gives the rest.
    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    accelFwd = key(KeyCode::W, KeyCode::UpArrow) ? 1.0f : std::clamp(vertical, 0.0f, 1.0f);
    // The axis is split by sign: -0.4 gives accelFwd 0 and accelBack 0.4. With W and S both held,
    // both pedals are 1.
    accelBack = key(KeyCode::S, KeyCode::DownArrow) ? 1.0f : std::clamp(-vertical, 0.0f, 1.0f);
    // Opposite keys cancel: D and A together give 1 - 1 = 0, and then the stick decides.
    const float keys = (key(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) -
                       (key(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    steering = keys != 0 ? keys : std::clamp(horizontal, -1.0f, 1.0f);
    brakeInput = Input::GetKey(KeyCode::Space) || Input::GetButton("Jump");
    boostInput = key(KeyCode::LeftShift, KeyCode::RightShift) || Input::GetButton("Run");
}

void VehicleInputManager::FixedUpdate() {
    if (controlMode == 1) ReadKeyboard();
}

void VehicleInputManager::Update() {
    // Polled per frame, since a frame may hold no fixed step or several, which could miss or
    // repeat a single press.
    if (controlMode == 1 && Input::GetKeyDown(KeyCode::C)) ChangeCameraView();
}
