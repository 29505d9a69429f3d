/*
 * Reads the current yaw back each frame and adds a curve step to it. The accumulated time is not
 * wrapped here, so the curve decides what follows its last key.
 */
#include "effects/Rotator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

GP_REGISTER(Rotator)

void Rotator::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("curve", curve);
    f("speed", speed);
    f("time", time);
}

void Rotator::Update() {
    time += Time::deltaTime;
    const float yaw = transform().eulerAngles().y;
    transform().SetEulerAngles(Vector3(0, yaw + curve.Evaluate(time) * speed, 0));
}
