/*
 * Moves a projectile in physics steps and finds what it runs into. FixedUpdate ages it, applies
 * gravity and seeking to the velocity, then casts a ray along the step's path; a hit goes to
 * Explode for explosive projectiles, then to the virtual OnHit, then to Spend. Projectiles are
 * switched off and on again for reuse, so OnEnable clears the age and the seek target.
 */
#include "weapons/DamageBase.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(DamageBase)

namespace {
// A ray that starts on the surface of the shooter's own collider finds it again: step past it.
constexpr float kSkin = 0.01f;
constexpr int kMaxPassThrough = 4;

GameObject& HitObject(const RaycastHit& hit) {
    return hit.transform ? hit.transform->gameObject() : hit.collider->gameObject();
}
}  // namespace

void DamageBase::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("Effect", Effect);
    f("Owner", Owner);
    f("TargetTag", TargetTag);
    f("IgnoreTag", IgnoreTag);
    f("PoliceEnemy", PoliceEnemy);
    f("Explosive", Explosive);
    f("DamageRadius", DamageRadius);
    f("ExplosionRadius", ExplosionRadius);
    f("ExplosionForce", ExplosionForce);
    f("HitedActive", HitedActive);
    f("TimeActive", TimeActive);
    f("LifeTime", LifeTime);
    f("useGravity", useGravity);
    f("hitMask", hitMask);
    f("velocity", velocity);
    f("effectPosition", effectPosition);
    f("inVehicle", inVehicle);
}

void DamageBase::OnEnable() {
    age = 0;
    // A seeker's target has to be set after activation, since this drops whatever was set before.
    seekTarget.Reset();
}

bool DamageBase::OwnedByShooter(const GameObject& go) const {
    if (!Owner) return false;
    const Transform* owner = &Owner->transform();
    // Walks from the object up to the root, so a collider at whatever depth below the owner counts
    // as the shooter's.
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t == owner) return true;
    return false;
}

void DamageBase::Spend() {
    if (HitedActive) gameObject().SetActive(false);
}

void DamageBase::FixedUpdate() {
    const float dt = Time::fixedDeltaTime;
    age += dt;
    if (age > LifeTime) {
        gameObject().SetActive(false);
        return;
    }
    if (useGravity) velocity += Physics::gravity * dt;
    Transform& t = transform();
    if (seekTarget && seekTarget->activeInHierarchy() && seekTurnRate > 0) {
        // The turn is capped per step: 90 degrees a second over a 0.02 s step is at most 1.8
        // degrees. A target at the projectile's own position gives no direction, so the velocity
        // stays.
        const Vector3 to = seekTarget->transform().position() - t.position();
        if (to.sqrMagnitude() > 0)
            velocity = Vector3::RotateTowards(velocity, to.normalized() * velocity.magnitude(),
                                              seekTurnRate * Mathf::Deg2Rad * dt, 0);
    }
    Vector3 origin = t.position();
    const float speed = velocity.magnitude();
    if (speed <= 0) return;
    const Vector3 dir = velocity / speed;
    float remaining = speed * dt;
    const auto triggers = PoliceEnemy ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
    for (int pass = 0; pass < kMaxPassThrough; ++pass) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, dir, hit, remaining, hitMask, triggers)) break;
        GameObject& target = HitObject(hit);
        const bool isTrigger = hit.collider && hit.collider->isTrigger;
        if (OwnedByShooter(hit.collider->gameObject()) ||
            (!IgnoreTag.empty() && target.CompareTag(IgnoreTag))) {
            // The next cast starts just past the ignored collider: with 1 unit left and a hit at
            // 0.4, it starts 0.41 further on with 0.59 to go.
            const float step = hit.distance + kSkin;
            origin += dir * step;
            remaining -= step;
            if (remaining <= 0) break;
            continue;
        }
        t.SetPosition(hit.point);
        if (Explosive) Explode(hit.point);
        OnHit(target, hit.point, isTrigger);
        Spend();
        return;
    }
    // Starts from the transform, as origin may have moved on past ignored colliders.
    t.SetPosition(t.position() + velocity * dt);
}

void DamageBase::Explode(const Vector3& point) {
    // The query takes the larger radius and each effect keeps its own: with damage 3 and explosion
    // 8, a body 5 away is pushed but not hit.
    const float reach = std::max(DamageRadius, ExplosionRadius);
    if (reach <= 0) return;
    std::vector<GameObject*> done;
    for (Collider* c : Physics::OverlapSphere(point, reach)) {
        if (Rigidbody* body = c->attachedRigidbody(); body && ExplosionRadius > 0)
            body->AddExplosionForce(ExplosionForce, point, ExplosionRadius, 3, ForceMode::Impulse);
        GameObject& root = c->attachedRigidbody() ? c->attachedRigidbody()->gameObject() : c->gameObject();
        if (&root == &gameObject() || OwnedByShooter(root)) continue;
        if (std::find(done.begin(), done.end(), &root) != done.end()) continue;
        if ((c->ClosestPointOnBounds(point) - point).magnitude() > DamageRadius) continue;
        // Recorded only after the distance test, so a far collider of a body does not use up its
        // one hit when a nearer one follows.
        done.push_back(&root);
        OnHit(root, point, c->isTrigger);
    }
}

void DamageBase::OnHit(GameObject&, const Vector3&, bool) {}
