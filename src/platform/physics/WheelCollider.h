#pragma once
// A wheel of the nearest Rigidbody above it, simulated as a ray-cast suspension (Bullet's raycast
// vehicle; one per body with wheels). The suspension runs down the wheel object's -up axis from
// its position + center, at most suspensionDistance long; the spring is at rest at
// targetPosition x suspensionDistance (1 = fully extended). Torques are N m at the tyre. Bullet's
// tyre has one friction coefficient (from the sideways curve); the forward curve, the wheel's mass
// and its damping rate are kept as scene data only. A free-rolling wheel has no rolling resistance.
#include "platform/physics/Collider.h"

struct JointSpring {
    float spring = 35000;  // N/m
    float damper = 4500;   // N s/m
    float targetPosition = 0.5f;
    void VisitFields(FieldVisitor& f) {
        f("spring", spring);
        f("damper", damper);
        f("targetPosition", targetPosition);
    }
};

// Grip of the tyre; extremumValue x stiffness is used as the tyre's friction coefficient.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;
    void VisitFields(FieldVisitor& f) {
        f("extremumSlip", extremumSlip);
        f("extremumValue", extremumValue);
        f("asymptoteSlip", asymptoteSlip);
        f("asymptoteValue", asymptoteValue);
        f("stiffness", stiffness);
    }
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Collider* collider = nullptr;
    float force = 0;  // suspension force, N
};

class WheelCollider : public Collider {
    GP_OBJECT(WheelCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;
    float mass = 20;
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0;  // degrees, positive turns right

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;
    // Centre and rotation of the wheel model (steering and spin included).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    void VisitFields(FieldVisitor& f) override;
    int ShapeParams(float* out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3&, bool) const override;
    Vector3 localCenter() const override { return center; }
    bool isWheel() const override { return true; }

    // Written by the physics world after each step.
    float rpm_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
    Vector3 posePosition_;
    Quaternion poseRotation_;
    bool hasPose_ = false;
};
