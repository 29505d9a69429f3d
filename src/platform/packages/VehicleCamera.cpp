/*
 * Places the camera once per frame in LateUpdate, after the Update calls that may have moved the
 * target. Place does all the positioning, and placed_ decides whether the follow view jumps to its
 * goal or eases towards it from the kept yaw_ and height_. OnEnable and Snap clear that flag.
 */
#include "platform/packages/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "state/GlobalConstant.h"

GP_REGISTER(VehicleCamera)

void VehicleCamera::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
    f("distance", distance);
    f("height", height);
    f("Angle", Angle);
    f("cameraSwitchView", cameraSwitchView);
    f("rotationDamping", rotationDamping);
    f("heightDamping", heightDamping);
    f("currentView", currentView);
}

void VehicleCamera::VisitMethods(MethodTable<VehicleCamera>& m) {
    m("ChangeView", &VehicleCamera::ChangeView);
    m("Snap", &VehicleCamera::Snap);
}

void VehicleCamera::Awake() {
    if (!Instance) Instance = this;
}

void VehicleCamera::OnEnable() {
    placed_ = false;  // start right behind the target, not swinging in from the last place
    if (Camera* c = GetComponent<Camera>()) c->SetEnabled(true);
}

void VehicleCamera::OnDisable() {
    if (Camera* c = GetComponent<Camera>()) c->SetEnabled(false);
}

void VehicleCamera::ChangeView() {
    // The extra view is the follow view 0. With two switch points the order is 0, 1, 2, 0.
    const int views = static_cast<int>(cameraSwitchView.size()) + 1;
    currentView = (currentView + 1) % views;
}

void VehicleCamera::Snap() {
    placed_ = false;
    // A zero time step is fine here, because with placed_ cleared the follow view takes the
    // target's yaw and height directly.
    Place(0);
}

void VehicleCamera::LateUpdate() {
    if (GlobalConstant::isGameOver) return;
    Place(Time::deltaTime);
}

void VehicleCamera::Place(float dt) {
    if (!target) return;
    // currentView is public and the list can change, so a value outside the list falls back to
    // view 0 before it is used as an index.
    if (currentView < 0 || currentView > static_cast<int>(cameraSwitchView.size())) currentView = 0;
    if (currentView > 0) {
        // An empty slot drops through to the follow view. A filled one returns before yaw_ and
        // height_ are touched, so they keep their last follow values.
        if (Transform* v = cameraSwitchView[static_cast<size_t>(currentView - 1)].get()) {
            transform().SetPositionAndRotation(v->position(), v->rotation());
            return;
        }
    }
    const Vector3 at = target->position();
    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = at.y + height;
    if (!placed_) {
        yaw_ = wantedYaw;
        height_ = wantedHeight;
        placed_ = true;
    } else {
        // LerpAngle turns the short way across 360. With damping 3 and a 0.02 s frame, 6% of the
        // gap closes: from 350 towards 10 the yaw moves 1.2 degrees, to 351.2.
        yaw_ = Mathf::LerpAngle(yaw_, wantedYaw, rotationDamping * dt);
        height_ = Mathf::Lerp(height_, wantedHeight, heightDamping * dt);
    }
    const Quaternion heading = Quaternion::Euler(0, yaw_, 0);
    // Only heading and height lag; the distance on the flat stays exact. A target at the origin
    // with yaw 0, distance 5 and height 1 puts the settled camera at (0, 1, -5).
    Vector3 p = at - heading * Vector3::forward() * distance;
    p.y = height_;
    transform().SetPositionAndRotation(p, Quaternion::Euler(Angle, yaw_, 0));
}
