// The robot's own car turning back into the robot: the car's model gives way to the transformation
// model at once, and transformationDelay later the robot stands at posChar, upright with the car's
// heading, on foot with his own body, mover and control on again (see DriveVehicleRobot.cpp); the
// car is put away whole (its model shown again) for the next change. A press while the change runs,
// or while the car is not the robot's driven car, does nothing.
#include "platform/core/Transform.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "state/GlobalConstant.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

void CarComponents::TransformationToChar() {
    if (changingToRobot_ || !mutalkaChar || !gameObject().activeInHierarchy()) return;
    const TrafficDriver* driver = GetComponent<TrafficDriver>();
    if (driver && driver->vehicleStatus != VehicleStatus::Player) return;
    changingToRobot_ = true;
    if (dummyTrafmationCar) dummyTrafmationCar->SetActive(true);
    if (actualCar) actualCar->SetActive(false);
    Invoke("DelayInCharactivation", transformationDelay, [this] { DelayInCharactivation(); });
}

void CarComponents::DelayInCharactivation() {
    changingToRobot_ = false;
    if (GameObject* hero = mutalkaChar.get()) {
        Transform& t = hero->transform();
        t.SetParent(nullptr, true);
        if (posChar) t.SetPosition(posChar->position());
        // The robot stands up straight whatever the car's tilt was (his body keeps its rotation frozen).
        t.SetRotation(Quaternion::Euler(0, t.eulerAngles().y, 0));
        hero->SetActive(true);
        if (DriveVehicle* drive = hero->GetComponent<DriveVehicle>()) drive->ComponentsStatus(true);
    }
    if (actualChar) actualChar->SetActive(true);
    if (TrafficDriver* driver = GetComponent<TrafficDriver>())
        driver->vehicleStatus = VehicleStatus::EmptyOff;

    TrafficManager* traffic = TrafficManager::Instance.get();
    if (traffic && traffic->playerCamera) traffic->playerCamera->SetEnabled(true);
    if (traffic && traffic->vehicleCamera) traffic->vehicleCamera->SetEnabled(false);
    GlobalConstant::isOnVehicle = false;

    gameObject().SetActive(false);
    if (dummyTrafmationCar) dummyTrafmationCar->SetActive(false);
    if (actualCar) actualCar->SetActive(true);
}
