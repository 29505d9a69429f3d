/*
 * Turns the player's entry into a trigger into a swap of scene objects, each of them optional.
 */
#include "flow/SceneHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"

GP_REGISTER(SceneHandler)

void SceneHandler::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("activePart", activePart);
    f("deactivePart", deactivePart);
    f("nextPoint", nextPoint);
}

bool SceneHandler::IsPlayer(const Collider& other) {
    // The tag is read from the collider's own object only; a vehicle is found through its parents,
    // since the collider may sit on a child.
    if (other.gameObject().CompareTag("Player")) return true;
    const TrafficDriver* driver = other.gameObject().GetComponentInParent<TrafficDriver>();
    return driver && driver->vehicleStatus == VehicleStatus::Player;
}

void SceneHandler::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    // Switching on comes before switching off, so an object set as both activePart and
    // deactivePart ends up off.
    if (activePart) activePart->SetActive(true);
    if (nextPoint) nextPoint->SetActive(true);
    if (deactivePart) deactivePart->SetActive(false);
    gameObject().SetActive(false);
}
