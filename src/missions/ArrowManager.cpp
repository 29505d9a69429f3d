/*
 * Turns an arrow model toward a target a limited step at a time. Update does the turning, while
 * two MissionsPort hooks let lower layers find the arrow on a hero and set its target without
 * knowing this class.
 */
#include "missions/ArrowManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"

GP_REGISTER(ArrowManager)

void ArrowManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
    f("arrow", arrow);
    f("bag", bag);
    f("speed", speed);
    f("targetDir", targetDir);
    f("newDir", newDir);
    f("step", step);
}

void ArrowManager::VisitMethods(MethodTable<ArrowManager>& m) {
    m("BagOn", &ArrowManager::BagOn);
    m("BagOf", &ArrowManager::BagOf);
}

ArrowManager* ArrowManager::On(const GameObject& hero) { return hero.GetComponent<ArrowManager>(); }

void ArrowManager::Update() {
    if (GlobalConstant::Mode == 3) {
        SetEnabled(false);
        return;
    }
    if (!target || !arrow) return;
    Transform& model = arrow->transform();
    targetDir = target->position() - model.position();
    // At 60 frames a second this is 200 / 60, about 3.3 radians, more than the half turn that is
    // the widest angle possible.
    step = speed * Time::deltaTime;
    newDir = Vector3::RotateTowards(model.forward(), targetDir, step, 0.0f);
    // A zero vector has no direction to look along, so the model keeps its rotation.
    if (newDir.sqrMagnitude() > 0) model.SetRotation(Quaternion::LookRotation(newDir));
}

namespace {
// The bootstrap points the arrow through the port.
const bool hooked = [] {
    MissionsPort::hooks().arrowOn = [](const GameObject& hero) -> Behaviour* {
        return ArrowManager::On(hero);
    };
    MissionsPort::hooks().setArrowTarget = [](Behaviour& arrow, Transform* target) {
        // The port passes a plain Behaviour; one of another type is ignored.
        if (auto* manager = dynamic_cast<ArrowManager*>(&arrow)) manager->target = target;
    };
    return true;
}();
}  // namespace
