/*
 * Builds a Bullet capsule from a radius, an end-to-end height and an axis, folding the world scale
 * into the radius and length.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/Reflect.h"

GP_REGISTER(CapsuleCollider)

void CapsuleCollider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("center", center);
    f("radius", radius);
    f("height", height);
    f("direction", direction);
}

int CapsuleCollider::ShapeParams(float* out) const {
    const float v[] = {center.x, center.y, center.z, radius, height, static_cast<float>(direction)};
    std::copy(std::begin(v), std::end(v), out);
    return 6;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale, bool) const {
    const int axis = std::clamp(direction, 0, 2);
    const float along = scale[axis];
    // The larger scale across the axis wins, so the section stays round: axis 1 at scale (2, 1, 3)
    // takes 3.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // The floor keeps a zero radius from giving a shape without thickness.
    const float r = std::max(std::fabs(radius) * across, 1e-3f);
    // Bullet's height is the straight part between the caps; a height below 2r is a sphere.
    const float straight = std::max(0.0f, std::fabs(height) * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}
