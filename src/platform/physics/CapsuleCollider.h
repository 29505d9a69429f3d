#pragma once
// A capsule along one of the object's axes.
#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
    GP_OBJECT(CapsuleCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis of the height: 0 x, 1 y, 2 z

    void VisitFields(FieldVisitor& f) override;
    int ShapeParams(float* out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool onBody) const override;
    Vector3 localCenter() const override { return center; }
};
