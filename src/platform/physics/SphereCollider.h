#pragma once
// A sphere; the largest axis of the object's scale scales the radius.
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
    GP_OBJECT(SphereCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;

    void VisitFields(FieldVisitor& f) override;
    int ShapeParams(float* out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool onBody) const override;
    Vector3 localCenter() const override { return center; }
};
