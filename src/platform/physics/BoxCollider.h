/*
 * Adds a centre and full edge lengths to Collider; the centre goes out through localCenter because
 * the shape is built around the origin.
 */
#pragma once
// An axis-aligned box in the object's space.
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
    GP_OBJECT(BoxCollider, Collider)
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    void VisitFields(FieldVisitor& f) override;
    int ShapeParams(float* out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool onBody) const override;
    Vector3 localCenter() const override { return center; }
};
