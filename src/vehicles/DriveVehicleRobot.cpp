// The robot hero turning into its own car. The change is staged: the robot's model gives way to the
// transformation model at once, and kCarDelay later the real car stands where the robot was, facing
// his way, with the driving controls and the follow camera handed over. The car turns back into the
// robot by itself (CarComponentsRobot.cpp).
//
// Two rules beyond the staging itself:
// - While the robot is its car, the hero's own body, collider, mover and control are switched off
//   (ComponentsStatus(false)) and the hero rides in the car as a kinematic passenger; the car's side
//   switches them on again. Left on, the hidden hero would walk on the driving keys, fall away from
//   the car he is parented to (a dynamic body is not carried by its parent) and stand inside it.
// - A press while a change runs, or away from being on foot, does nothing. A second delayed call
//   would put the car (or the robot) back at the press's place after the player drove (or walked) on.
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

namespace {

// From the to-car press to the car standing in the robot's place, the length of the change's
// animation.
constexpr float kCarDelay = 1.8f;

}  // namespace

void DriveVehicle::TransformToDrive() {
    CarComponents* car = robotCar_.get();
    if (!car) return;  // a hero without a car of his own
    const bool onFoot = !gettingOnCar && !gettingOnBike && !GlobalConstant::isOnVehicle;
    if (changingToCar_ || !onFoot || car->gameObject().activeSelf()) return;
    changingToCar_ = true;
    if (Animator* a = anim ? anim.get() : GetComponent<Animator>()) a->SetTrigger("CharToCar");
    if (tranformationDummyCar) tranformationDummyCar->SetActive(true);
    if (actualChar) actualChar->SetActive(false);
    Invoke("DelayCarActivation", kCarDelay, [this] { DelayCarActivation(); });
}

void DriveVehicle::DelayCarActivation() {
    changingToCar_ = false;
    CarComponents* car = robotCar_.get();
    if (!car) return;
    TrafficManager* traffic = TrafficManager::Instance.get();

    GlobalConstant::isOnVehicle = true;
    if (traffic && traffic->playerCamera) traffic->playerCamera->SetEnabled(false);

    // The car comes as new, at the spawn point with the robot's heading, at rest (a car that was
    // left moving when it turned back would otherwise shoot off with its old speed).
    Transform& carTransform = car->transform();
    const Vector3 at = carSpawnPos ? carSpawnPos->position() : transform().position();
    carTransform.SetPositionAndRotation(at, transform().rotation());
    if (Rigidbody* body = car->GetComponent<Rigidbody>()) {
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
    car->gameObject().SetActive(true);

    // The follow camera frames the car once; its distance is not followed every frame as in a city car.
    handleTrigger = car->handleTrigger;
    if (VehicleCamera* follow = traffic ? traffic->vehicleCamera.get() : nullptr) {
        car->cameraViewSetting.CopyInto(*follow);
        follow->target = handleTrigger ? &handleTrigger->root() : &carTransform;
        follow->SetEnabled(true);
    }

    ComponentsStatus(false);
    transform().SetParent(&carTransform, true);

    if (TrafficDriver* driver = car->GetComponent<TrafficDriver>())
        driver->vehicleStatus = VehicleStatus::Player;

    // The vehicle tag, as when the hero gets into a car: the root above the hero (the car) is the
    // player's vehicle, unless a taxi passenger is being carried.
    TopParent = &transform().root();
    if (!GlobalConstant::isTagChanged) TopParent->gameObject().tag = "P_Vehicle";

    if (actualChar) actualChar->SetActive(false);
    if (tranformationDummyCar) tranformationDummyCar->SetActive(false);
}
