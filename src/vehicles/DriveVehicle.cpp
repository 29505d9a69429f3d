#include "vehicles/DriveVehicle.h"

#include "audio/SoundManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/HeadLookController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleController.h"
#include "platform/ui/Button.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"

GP_REGISTER(DriveVehicle)

void DriveVehicle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("characterComponents", characterComponents);
    f("playerCarStatus", playerCarStatus);
    f("playerBikeStatus", playerBikeStatus);
    f("carComponents", carComponents);
    f("tranformationDummyCar", tranformationDummyCar);
    f("actualChar", actualChar);
    f("carSpawnPos", carSpawnPos);
    f("TransformationBtn", TransformationBtn);
    f("gettingOnCar", gettingOnCar);
    f("gettingOnBike", gettingOnBike);
    f("isGround", isGround);
    f("isRecover", isRecover);
}

void DriveVehicle::VisitMethods(MethodTable<DriveVehicle>& m) {
    m("GetinCar", &DriveVehicle::GetinCar);
    m("GetinBike", &DriveVehicle::GetinBike);
    m("ComponentsStatus", &DriveVehicle::ComponentsStatus);
    m("PlayerHit", &DriveVehicle::PlayerHit);
    m("incarSoundPlay", &DriveVehicle::incarSoundPlay);
    m("Recover", &DriveVehicle::Recover);
    m("LateToFall", &DriveVehicle::LateToFall);
    m("TransformToDrive", &DriveVehicle::TransformToDrive);
    m("DelayCarActivation", &DriveVehicle::DelayCarActivation);
}

void DriveVehicle::Start() {
    robotCar_ = carComponents;
    if (TransformationBtn) TransformationBtn->onClick.AddListener([this] { TransformToDrive(); });
}
void DriveVehicle::FixedUpdate() {}
void DriveVehicle::Update() {}
void DriveVehicle::OnTriggerStay(Collider&) {}
void DriveVehicle::OnTriggerExit(Collider&) {}
void DriveVehicle::GetinCar() {}
void DriveVehicle::GetinBike() {}
void DriveVehicle::ComponentsStatus(bool) {}
void DriveVehicle::PlayerHit() {}
void DriveVehicle::incarSoundPlay() {}
void DriveVehicle::Recover() {}
void DriveVehicle::LateToFall() {}
