/*
 * Holds a wheel's settings for the vehicle code and hands out the contact and pose that the last
 * step left in its fields.
 */
#include "platform/physics/WheelCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/Reflect.h"

GP_REGISTER(WheelCollider)

void WheelCollider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("center", center);
    f("radius", radius);
    f("mass", mass);
    f("wheelDampingRate", wheelDampingRate);
    f("suspensionDistance", suspensionDistance);
    f("forceAppPointDistance", forceAppPointDistance);
    f("suspensionSpring", suspensionSpring);
    f("forwardFriction", forwardFriction);
    f("sidewaysFriction", sidewaysFriction);
    f("motorTorque", motorTorque);
    f("brakeTorque", brakeTorque);
    f("steerAngle", steerAngle);
}

// Writes six floats, so `out` must have room for them. They are the settings RebuildVehicle builds
// into the Bullet wheel; spring, friction and torques are left out because PushWheels copies them
// anew.
int WheelCollider::ShapeParams(float* out) const {
    const float v[] = {center.x, center.y,           center.z,
                       radius,   suspensionDistance, suspensionSpring.targetPosition};
    std::copy(std::begin(v), std::end(v), out);
    return 6;
}

// In the air, `hit` is left untouched, so check the result first.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    if (hasPose_) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    // Not simulated yet: hanging at full extension, unsteered.
    position = transform().TransformPoint(center) - transform().up() * suspensionDistance;
    rotation = transform().rotation();
}

// The wheel meets the ground by ray casts alone, so callers must expect a null shape.
std::unique_ptr<btCollisionShape> WheelCollider::BuildShape(const Vector3&, bool) const { return nullptr; }
