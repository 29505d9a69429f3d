/*
 * isClose decides which method moves the shutter: OnTriggerStay clears it and opens, OnTriggerExit
 * sets it and leaves the closing to Update.
 */
#include "missions/ShutterController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

GP_REGISTER(ShutterController)

void ShutterController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("shutter", shutter);
    f("startPosition", startPosition);
    f("EndPosition", EndPosition);
    f("speed", speed);
    f("isClose", isClose);
}

// Overrides whatever value the field held, so no closing starts before something has left the
// trigger.
void ShutterController::Start() { isClose = false; }

void ShutterController::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("vehicle_collider")) return;
    // Cancels a closing begun when another collider left while this vehicle is still inside.
    isClose = false;
    if (shutter && EndPosition && transform().position() != EndPosition->position())
        shutter->SetPosition(
            Vector3::Lerp(shutter->position(), EndPosition->position(), speed * Time::deltaTime));
}

void ShutterController::OnTriggerExit(Collider&) { isClose = true; }

void ShutterController::Update() {
    if (!isClose || !startPosition) return;
    if (transform().position() == startPosition->position()) {
        isClose = false;
        return;
    }
    // Each call covers a share of the distance left: at speed 1 and 0.02 s a frame, 10 units
    // become 9.8, then 9.604, so the movement slows near the end.
    if (shutter)
        shutter->SetPosition(
            Vector3::Lerp(shutter->position(), startPosition->position(), speed * Time::deltaTime));
}
