#pragma once
// Base of the colliders. A collider moves with the nearest Rigidbody on its object or above it;
// without one it is static world geometry. Triggers report OnTriggerEnter/Stay/Exit instead of
// colliding; a trigger pair needs a body (kinematic counts) on one side, a collision a dynamic one.
// Contacts go to every behaviour (disabled ones too) on the collider's object and on its body's
// object, after the step: enter in the step after the colliders first meet (pairs are found at the
// start of a step), stay every step, exit in the step they part, or at once when a collider is
// disabled, deactivated or destroyed while touching. Changes to the shape fields, isTrigger and the
// object's layer take effect at the next step.
#include <memory>

#include "platform/core/Engine.h"

class Rigidbody;
class btCollisionShape;
struct ColliderState;

class Collider : public Behaviour {
    GP_OBJECT(Collider, Behaviour)
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // The body this collider moves with (null for static geometry).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider; empty at the object's position while not simulated.
    Bounds bounds() const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- for the physics world ----
    // Shape parameters as numbers, to notice changes (at most 8).
    virtual int ShapeParams(float* out) const = 0;
    // The shape for the given world scale, centred on the collider's centre; null when it has none.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool onBody) const = 0;
    virtual Vector3 localCenter() const { return Vector3::zero(); }
    virtual bool isWheel() const { return false; }
    ColliderState& state() const { return *state_; }

private:
    std::unique_ptr<ColliderState> state_;
};
