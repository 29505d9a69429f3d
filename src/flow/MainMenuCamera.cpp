/*
 * Eases an object toward a target that can be replaced between frames, closing part of the gap in
 * each.
 */
#include "flow/MainMenuCamera.h"

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

GP_REGISTER(MainMenuCamera)

void MainMenuCamera::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
    f("speed", speed);
}

void MainMenuCamera::Update() {
    if (!target) return;
    // The factor applies to what is left of the gap: at speed 1, a 0.02 s frame covers 2% of it,
    // so the approach slows near the target.
    const float t = Time::deltaTime * speed;
    Transform& self = transform();
    self.SetPosition(Vector3::Lerp(self.position(), target->position(), t));
    self.SetRotation(Quaternion::Lerp(self.rotation(), target->rotation(), t));
}
