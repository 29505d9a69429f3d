/*
 * Carries a bullet for show by speed times the frame time along its local forward, with no
 * collision test.
 */
#include "weapons/DummyBulletMove.h"

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

GP_REGISTER(DummyBulletMove)

void DummyBulletMove::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("speed", speed);
}

void DummyBulletMove::LateUpdate() { transform().Translate(Vector3::forward() * (speed * Time::deltaTime)); }
