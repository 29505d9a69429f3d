/*
 * Polls the physics world for tagged colliders around a point and republishes the result as a
 * list. Start launches a routine that never ends; its passes rebuild the list from nothing, so an
 * object that has left the radius drops off at the next one.
 */
#include "city/SceneObjectController.h"

#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

GP_REGISTER(SceneObjectController)

void SceneObjectController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("areaCenterPoint", areaCenterPoint);
    f("radius", radius);
    f("AllOnObject", AllOnObject);
}

void SceneObjectController::VisitMethods(MethodTable<SceneObjectController>& m) { (void)m; }

void SceneObjectController::Start() { StartCoroutine(Passes()); }

Routine SceneObjectController::Passes() {
    for (;;) {
        Pass();
        co_await Seconds{kPassInterval};
    }
}

void SceneObjectController::Pass() {
    // Cleared before the centre test, so losing the centre also empties the list.
    AllOnObject.clear();
    // No centre (unset or gone): the list stays empty until there is one.
    if (!areaCenterPoint) return;
    for (Collider* c : Physics::OverlapSphere(areaCenterPoint->position(), radius))
        if (c->CompareTag("scene")) AllOnObject.push_back(&c->gameObject());
}
