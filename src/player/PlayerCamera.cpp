#include "player/PlayerCamera.h"

#include "platform/core/Reflect.h"

GP_REGISTER(PlayerCamera)

void PlayerCamera::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("lineOfSightMask", lineOfSightMask);
    f("smoothTime", smoothTime);
    f("smoothRotate", smoothRotate);
    f("xSpeed", xSpeed);
    f("ySpeed", ySpeed);
    f("yMinLimit", yMinLimit);
    f("yMaxLimit", yMaxLimit);
    f("cameraDistance", cameraDistance);
    f("targetOffset", targetOffset);
    f("ShotingCameraDistanc", ShotingCameraDistanc);
    f("ShootingtargetOffset", ShootingtargetOffset);
    f("visibleMouseCursor", visibleMouseCursor);
    f("crosshairImage", crosshairImage);
    f("crosshairImage2", crosshairImage2);
    f("waterImage", waterImage);
    f("hiteEffect", hiteEffect);
    f("crosshairPos", crosshairPos);
    f("target", target);
    f("x", x);
    f("y", y);
    f("z", z);
    f("xSmooth", xSmooth);
    f("ySmooth", ySmooth);
    f("zSmooth", zSmooth);
    f("xSmooth2", xSmooth2);
    f("ySmooth2", ySmooth2);
    f("distance", distance);
    f("xVelocity", xVelocity);
    f("yVelocity", yVelocity);
    f("zVelocity", zVelocity);
    f("xSmooth2Velocity", xSmooth2Velocity);
    f("ySmooth2Velocity", ySmooth2Velocity);
    f("distanceVelocity", distanceVelocity);
    f("posVelocity", posVelocity);
    f("targetPos", targetPos);
    f("rotation", rotation);
    f("temp_CameraDistance", temp_CameraDistance);
    f("temp_offset", temp_offset);
    f("position", position);
    f("humanFront", humanFront);
}

void PlayerCamera::VisitMethods(MethodTable<PlayerCamera>& m) {
    m("CameraShootingPos", &PlayerCamera::CameraShootingPos);
    m("CameraNormalPos", &PlayerCamera::CameraNormalPos);
}

void PlayerCamera::CameraShootingPos() {}
void PlayerCamera::CameraNormalPos() {}
float PlayerCamera::CameraMotion(float, float) { return 0; }
float PlayerCamera::ClampAngle(float angle, float, float) { return angle; }
float PlayerCamera::AdjustLineOfSight(const Vector3&, const Vector3&) { return distance; }
void PlayerCamera::Start() {}
void PlayerCamera::LateUpdate() {}
void PlayerCamera::OnGUI() {}
void PlayerCamera::OnTriggerEnter(Collider&) {}
void PlayerCamera::OnTriggerExit(Collider&) {}
void PlayerCamera::CrosshairRay() {}
