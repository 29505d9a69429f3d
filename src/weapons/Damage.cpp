/*
 * Decides what a projectile's hit costs, and whom. OnHit settles the effect and the tag filter,
 * then takes one of two routes: a police shot is handled to its end in the first branch, while
 * others go through a chain of tags where the first match decides. The hero's health is a shared
 * GlobalConstant value; other targets lose hp from a StatusInGame record.
 */
#include "weapons/Damage.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/packages/TrafficDriver.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "weapons/EffectsPool.h"

GP_REGISTER(Damage)

namespace {
using G = GlobalConstant;
constexpr int kHeroPartsLayer = 10;

// The object's own record comes before one on a parent, so a hit on a child part still reaches the
// record above it.
StatusInGame* StatusOf(GameObject& go) {
    if (auto* s = go.GetComponent<StatusInGame>()) return s;
    return go.GetComponentInParent<StatusInGame>();
}

bool IsBike(GameObject& go) {
    TrafficDriver* d = go.GetComponent<TrafficDriver>();
    if (!d) d = go.GetComponentInParent<TrafficDriver>();
    return d && d->isBike;
}
}  // namespace

bool Damage::Targeted(const GameObject& go) const {
    if (TargetTag.empty()) return true;
    return std::any_of(TargetTag.begin(), TargetTag.end(),
                       [&](const std::string& t) { return go.CompareTag(t); });
}

void Damage::OnHit(GameObject& target, const Vector3& point, bool trigger) {
    // The effect needs at least two entries in the list; with fewer, damage still applies but
    // nothing is shown.
    const Prefab* hitEffect = Effect.size() > 1 ? &Effect[1] : nullptr;
    auto effectAt = [&](const Vector3& at, bool poolOnly) {
        if (!hitEffect || !*hitEffect) return;
        if (poolOnly && !EffectsPool::Instance) return;
        EffectsPool::SpawnOrCopy(*hitEffect, at, Quaternion::identity(), kEffectLifetime);
    };
    const bool targeted = Targeted(target);

    if (PoliceEnemy) {
        // A police shot counts only on trigger volumes (the vehicles' and characters' hit volumes).
        if (!trigger || !targeted) return;
        // Vehicles end here: only a bike, while the hero rides, costs anything, and a car's health
        // record is left as it is.
        if (target.CompareTag("Vehicle")) {
            inVehicle = true;
            if (IsBike(target) && G::isOnBike) G::playerHealth -= kBikeHit;
            return;
        }
        if (StatusInGame* s = StatusOf(target)) {
            s->hp -= G::HpDecRatioEnemy;
            effectPosition = target.transform().position() + Vector3(0, 1, 0);
            effectAt(effectPosition, false);
        }
        return;
    }

    if (!targeted) return;
    if (target.CompareTag("Player") || target.layer == kHeroPartsLayer) {
        inVehicle = false;
        G::playerHealth -= kHeroHit;
        // Tested after the loss, so the shot that brings health to 0 shows no effect.
        if (G::playerHealth > 0) effectAt(point, true);
    } else if (target.CompareTag("Vehicle")) {
        inVehicle = true;
        if (IsBike(target)) {
            // The bike's toll is the rider's: a parked bike hit by a stray shot costs the hero nothing.
            if (G::isOnBike) G::playerHealth -= kBikeHit;
        } else if (StatusInGame* s = StatusOf(target)) {
            s->hp -= G::HpDecRatioEnemy;
        }
        effectAt(point, false);
    } else if (target.CompareTag("Human")) {
        if (StatusInGame* s = StatusOf(target)) s->hp -= kHumanHit;
        effectAt(point, false);
    }
}
