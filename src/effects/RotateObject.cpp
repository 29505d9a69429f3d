/*
 * Adds a yaw step scaled by frame time, so speed 90 makes a quarter turn each second.
 */
#include "effects/RotateObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

GP_REGISTER(RotateObject)

void RotateObject::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("speed", speed);
}

void RotateObject::Update() { transform().Rotate(Vector3(0, speed * Time::deltaTime, 0)); }
