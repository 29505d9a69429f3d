/*
 * Delayed area damage in two steps: Start books one call, and that call reads the object's
 * position and radius when it runs, so the blast is centred where the object is by then. The
 * damage function is static and works from its arguments alone, so other code can call it directly
 * without an explosion object.
 */
#include "weapons/ParticleCollisionController.h"

#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/StatusInGame.h"

GP_REGISTER(ParticleCollisionController)

namespace {
constexpr int kCharactersLayer = 15;
constexpr int kVehiclesLayer = 16;
// The fire has reached its full size.
constexpr float kDamageDelay = 2;
constexpr float kVehicleFling = 200;  // m/s, away from the hero
constexpr float kVehicleDamage = 2000;
}  // namespace

void ParticleCollisionController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("radius", radius);
}

void ParticleCollisionController::VisitMethods(MethodTable<ParticleCollisionController>& m) {
    m("DemageCall", &ParticleCollisionController::DemageCall);
}

void ParticleCollisionController::Start() {
    Invoke("DemageCall", kDamageDelay, [this] { DemageCall(); });
}

void ParticleCollisionController::DemageCall() { ExplosionDamage(transform().position(), radius); }

void ParticleCollisionController::ExplosionDamage(const Vector3& center, float radius) {
    const GameObject* hero = GameObject::FindWithTag("Player");
    std::unordered_set<StatusInGame*> hit;
    // The query yields colliders, and the health record is looked for on each collider's own
    // object: a collider on a child without a record of its own counts for nothing.
    for (Collider* c : Physics::OverlapSphere(center, radius)) {
        GameObject& go = c->gameObject();
        StatusInGame* status = go.GetComponent<StatusInGame>();
        // An object with three colliders in reach is listed three times; the first insert succeeds
        // and the other two return false.
        if (!status || !hit.insert(status).second) continue;
        if (go.layer == kCharactersLayer) {
            status->hp = 0;
        } else if (go.layer == kVehiclesLayer) {
            Rigidbody* body = c->attachedRigidbody();
            // Without a hero, or with the hero right on it, there is no "away".
            const Vector3 away =
                hero ? go.transform().position() - hero->transform().position() : Vector3::zero();
            if (body && away.sqrMagnitude() > 1e-6f)
                body->AddForce(away.normalized() * kVehicleFling, ForceMode::VelocityChange);
            Debug::Log("health reduce i am here to reduce");
            // Nothing clamps the result: 2500 hp leaves 500, 1500 leaves -500.
            status->hp -= kVehicleDamage;
        }
    }
}
