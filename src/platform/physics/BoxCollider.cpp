/*
 * Turns a centre and full edge lengths into a Bullet box, and lists the same six numbers so that a
 * change to them can be noticed.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/Reflect.h"

GP_REGISTER(BoxCollider)

void BoxCollider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("center", center);
    f("size", size);
}

int BoxCollider::ShapeParams(float* out) const {
    const float v[] = {center.x, center.y, center.z, size.x, size.y, size.z};
    std::copy(std::begin(v), std::end(v), out);
    return 6;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale, bool) const {
    // Bullet wants half extents: size 2 at scale 3 gives 3.
    const Vector3 h = Vector3::Scale(size, scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(
        std::max(std::fabs(h.x), 1e-3f), std::max(std::fabs(h.y), 1e-3f), std::max(std::fabs(h.z), 1e-3f)));
    // The margin lies inside the box; keep it small against thin boxes.
    const btVector3 he = shape->getHalfExtentsWithMargin();
    // A thinnest half extent of 0.05 gives a margin of 0.01.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({he.x(), he.y(), he.z()})));
    return shape;
}
