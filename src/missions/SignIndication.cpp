/*
 * Polls the vehicle's status in Update; with aiVehicel unset the test fails and the marker stays.
 */
#include "missions/SignIndication.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/packages/TrafficDriver.h"

GP_REGISTER(SignIndication)

void SignIndication::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("aiVehicel", aiVehicel);
}

void SignIndication::Update() {
    if (aiVehicel && aiVehicel->vehicleStatus == VehicleStatus::Player) Destroy(&gameObject());
}
