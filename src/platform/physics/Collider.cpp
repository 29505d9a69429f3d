/*
 * Ties a collider's registration in the physics world to its enabled state and answers questions
 * about its body and bounds from the world's data.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(Collider)

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    if (state_->registered)
        if (auto* w = PhysicsWorld::Find()) w->Remove(*this);
}

void Collider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("isTrigger", isTrigger);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The stored owner counts only while no rebuild is pending; otherwise the hierarchy is
    // searched.
    if (state_->registered && !state_->dirty) return state_->owner;
    return GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    if (!state_->registered || !PhysicsWorld::Find()) return Bounds(transform().position(), Vector3::zero());
    // Applies pending changes first, so a collider enabled just now already has its shape.
    PhysicsWorld::Find()->Sync();
    return PhysicsWorld::BoundsOf(*this);
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& p) const {
    const Bounds b = bounds();
    return Vector3::Min(Vector3::Max(p, b.min()), b.max());
}
