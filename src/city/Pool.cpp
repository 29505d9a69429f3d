/*
 * Raises GlobalConstant::isGameOver from a trigger contact, depending on the tag of the collider
 * that entered and, for vehicles, on the state of its TrafficDriver.
 */
#include "city/Pool.h"

#include "platform/core/Reflect.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "state/GlobalConstant.h"

GP_REGISTER(Pool)

void Pool::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("defaultFog", defaultFog);
    f("noSkybox", noSkybox);
    f("defaultFogColor", defaultFogColor);
    f("defaultFogDensity", defaultFogDensity);
    f("defaultSkybox", defaultSkybox);
    f("trafficDriver", trafficDriver);
}

void Pool::VisitMethods(MethodTable<Pool>& m) { (void)m; }

// Overwrites whatever value the field was given with the fog setting in force at this moment.
void Pool::Awake() { defaultFog = RenderSettings::fog; }

void Pool::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Vehicle") || other.CompareTag("P_Vehicle") ||
        other.CompareTag("vehicle_collider")) {
        // Looked up on the collider's own object and stored even when nothing is found, so the
        // field then becomes empty.
        trafficDriver = other.GetComponent<TrafficDriver>();
        if (trafficDriver && trafficDriver->vehicleStatus == VehicleStatus::Player)
            GlobalConstant::isGameOver = true;
    }
    if (other.CompareTag("Player")) GlobalConstant::isGameOver = true;
}
