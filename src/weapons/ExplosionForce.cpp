/*
 * Gives the physics bodies around the spawned object a single outward push, then keeps the object
 * alive until its visuals have faded.
 */
#include "weapons/ExplosionForce.h"

#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(ExplosionForce)

namespace {
constexpr float kUpwardsModifier = 3;
// The explosion's smoke and light have faded by then.
constexpr float kLifetime = 5;
}  // namespace

void ExplosionForce::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("radius", radius);
    f("power", power);
}

void ExplosionForce::Start() {
    const Vector3 center = transform().position();
    std::unordered_set<Rigidbody*> pushed;
    for (Collider* c : Physics::OverlapSphere(center, radius)) {
        Rigidbody* body = c->attachedRigidbody();
        // Colliders without a body are skipped. insert reports false for a body already in the
        // set, so one with three colliders in reach gets one push, not three.
        if (body && pushed.insert(body).second)
            body->AddExplosionForce(power, center, radius, kUpwardsModifier);
    }
    Destroy(&gameObject(), kLifetime);
}
