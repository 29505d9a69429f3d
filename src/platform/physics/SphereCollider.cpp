/*
 * Describes a sphere to the physics code as four numbers and as a Bullet shape.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/Reflect.h"

GP_REGISTER(SphereCollider)

void SphereCollider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("center", center);
    f("radius", radius);
}

int SphereCollider::ShapeParams(float* out) const {
    const float v[] = {center.x, center.y, center.z, radius};
    std::copy(std::begin(v), std::end(v), out);
    return 4;
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale, bool) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    // A negative radius counts as positive, and a tiny one is raised to 1e-3. Radius 0.5 at scale
    // (1, 2, 3) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, 1e-3f));
}
