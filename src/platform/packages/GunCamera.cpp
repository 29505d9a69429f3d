/*
 * Eases the object's local height toward the body's eye height late in the frame, and hands out a
 * ray through the view centre. Both rest on references that Awake looks up; until view_ is set,
 * CentreRay uses the object's own position and forward axis.
 */
#include "platform/packages/GunCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/packages/FirstPersonBody.h"
#include "platform/render/Camera.h"

GP_REGISTER(GunCamera)

void GunCamera::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("body", body);
    f("eyeSpeed", eyeSpeed);
}

void GunCamera::Awake() {
    view_ = GetComponent<Camera>();
    if (!body) body = GetComponentInParent<FirstPersonBody>();
}

Ray GunCamera::CentreRay() const {
    if (view_) return view_->ViewportPointToRay({0.5f, 0.5f, 0});
    return {transform().position(), transform().forward()};
}

void GunCamera::LateUpdate() {
    if (!body) return;
    Vector3 p = transform().localPosition();
    const float goal = body->eyeHeight();
    // Frame-rate independent easing: the same share of the gap closes in the same time.
    p.y += (goal - p.y) * (1 - std::exp(-eyeSpeed * Time::deltaTime));
    transform().SetLocalPosition(p);
}
