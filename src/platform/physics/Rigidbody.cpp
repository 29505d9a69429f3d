/*
 * Takes what game code asks of a physics body between steps. Forces and torques add up in the
 * shared BodyState, linear impulses and velocity changes go straight into the public velocity
 * fields, and sleep, wake and kinematic moves are left in the state as requests. Relative,
 * positional and explosion pushes all end in AddForce, and a kinematic body ignores every push.
 * Enabling adds the body to the PhysicsWorld; disabling or destroying it takes it out.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

GP_REGISTER(Rigidbody)

namespace {
// Single bits only: a combined value such as FreezePosition (14) is listed as its parts 2, 4 and
// 8.
constexpr RigidbodyConstraints kSingleFlags[] = {
    RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
    RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
    RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ};

// Gives 0 for a frozen axis and 1 for a free one, to be multiplied into a velocity change.
// FreezePositionX with FreezePositionZ is 10, which gives (0, 1, 0).
Vector3 LinearMask(RigidbodyConstraints c) {
    const int m = static_cast<int>(c);
    return {m & 2 ? 0.0f : 1.0f, m & 4 ? 0.0f : 1.0f, m & 8 ? 0.0f : 1.0f};
}
Vector3 AngularMask(RigidbodyConstraints c) {
    const int m = static_cast<int>(c);
    return {m & 16 ? 0.0f : 1.0f, m & 32 ? 0.0f : 1.0f, m & 64 ? 0.0f : 1.0f};
}
}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}

// Defined here because the header only declares BodyState, and unique_ptr needs the full type to
// delete it.
Rigidbody::~Rigidbody() {
    if (state_->registered)
        if (auto* w = PhysicsWorld::Find()) w->Remove(*this);
}

void Rigidbody::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("mass", mass);
    f("drag", drag);
    f("angularDrag", angularDrag);
    f("useGravity", useGravity);
    f("isKinematic", isKinematic);
    f("interpolation", interpolation);
    // Scene data lists the flags by name: "constraints": ["FreezeRotationX", "FreezeRotationZ"].
    constraintList_.clear();
    for (auto flag : kSingleFlags)
        if ((constraints & flag) == flag) constraintList_.push_back(flag);
    f("constraints", constraintList_);
    // The visitor may have changed the list, so the flags are rebuilt from it. Flags 16 and 64
    // fold to 80; a combined name in the list works too, and an empty list clears all constraints.
    RigidbodyConstraints folded = RigidbodyConstraints::None;
    for (auto flag : constraintList_) folded = folded | flag;
    constraints = folded;
    f("velocity", velocity);
    f("angularVelocity", angularVelocity);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Remove(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            // Multiplied by mass so that the later division by mass cancels out and heavy and
            // light bodies speed up alike.
            state_->force += force * mass;
            break;
        case ForceMode::Impulse:
            // Takes effect in `velocity` at once, not at the next step, so frozen axes must be
            // masked here. An impulse of 10 on mass 2 adds 5.
            velocity += Vector3::Scale(force / std::max(mass, 1e-6f), LinearMask(constraints));
            break;
        case ForceMode::VelocityChange:
            velocity += Vector3::Scale(force, LinearMask(constraints));
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            state_->torque += torque * mass;
            break;
        case ForceMode::Impulse:
            // Turning this into angular velocity takes the body's inertia, not just its mass, so
            // it is kept in the state.
            state_->torqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocity += Vector3::Scale(torque, AngularMask(constraints));
            break;
    }
}

// Splits the push into a force on the body and a torque about its origin. A force (0, 10, 0)
// applied 2 along x gives the torque (0, 0, 20).
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (isKinematic) return;
    const Vector3 arm = position - this->position();
    AddForce(force, mode);
    const Vector3 torque = Vector3::Cross(arm, force);
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            state_->torque += torque * mass;
            break;
        case ForceMode::Impulse:
            state_->torqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            // A velocity change equals an impulse of mass times that change, so its turning part
            // is scaled by mass as well.
            state_->torqueImpulse += torque * mass;
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (isKinematic) return;
    // The nearest point of the body's colliders; the body's position when it has none.
    Vector3 point = position();
    bool any = false;
    Bounds all;
    for (Collider* c : state_->solids) {
        Bounds b = c->bounds();
        // The first box replaces the default one instead of growing it, so the default never
        // counts.
        if (!any)
            all = b;
        else
            all.Encapsulate(b);
        any = true;
    }
    // Clamps the explosion into the box. An explosion inside it is its own nearest point, so the
    // distance is 0 and the strength full.
    if (any) point = Vector3::Min(Vector3::Max(explosionPosition, all.min()), all.max());
    const float distance = Vector3::Distance(explosionPosition, point);
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // Distance is at most the radius here, so this stays within 0 to 1: at distance 2 of radius 5
    // it is 0.6.
    const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
    Vector3 dir = point - (explosionPosition - Vector3::up() * upwardsModifier);
    // With the point 3 along x from the explosion and a modifier of 4, (3, 4, 0) becomes (0.6,
    // 0.8, 0). When the two points coincide there is no direction to normalize, and the push goes
    // up.
    dir = dir.sqrMagnitude() > 1e-10f ? dir.normalized() : Vector3::up();
    AddForceAtPosition(dir * (explosionForce * falloff), point, mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!isKinematic) {
        transform().SetPosition(p);
        return;
    }
    // A flag marks the request, since any position is a valid target; a later call before it is
    // used replaces the earlier one.
    state_->hasMovePosition = true;
    state_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& r) {
    if (!isKinematic) {
        transform().SetRotation(r);
        return;
    }
    state_->hasMoveRotation = true;
    state_->moveRotation = r;
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
// Adds the speed due to spin: turning at (0, 2, 0), a point 3 along z from the origin gains (6, 0,
// 0).
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    return velocity + Vector3::Cross(angularVelocity, p - position());
}
void Rigidbody::Sleep() { state_->sleepRequest = true; }
void Rigidbody::WakeUp() { state_->wakeRequest = true; }
// Reads Bullet's own state, so a Sleep or WakeUp request does not show here by itself; without a
// Bullet body the answer is false.
bool Rigidbody::IsSleeping() const { return state_->body && !state_->body->isActive(); }
