#pragma once
// The damage of a projectile by what it touches (see DamageBase for the flight):
//   - ordinary projectile: "Player" or layer 10 (the hero's parts) loses 0.1 health, with the hit
//     effect from the pool while he lives; a "Vehicle" loses HpDecRatioEnemy from its health record,
//     or, when it is a bike and the hero rides one, he loses 5; a "Human" loses 10. Spent afterwards.
//   - police projectile: only trigger volumes count: a bike's costs the hero 5 while he rides, anything else
//   with a
//     health record loses HpDecRatioEnemy, with the hit effect at its position raised by 1 for 1 s.
// TargetTag, when not empty, limits the tags that take damage (the controller copies its own).
#include "weapons/DamageBase.h"

class Damage : public DamageBase {
    GP_OBJECT(Damage, DamageBase)
public:
    static constexpr float kHeroHit = 0.1f;
    static constexpr float kBikeHit = 5;
    static constexpr float kHumanHit = 10;
    static constexpr float kEffectLifetime = 1;

protected:
    void OnHit(GameObject& target, const Vector3& point, bool trigger) override;

private:
    bool Targeted(const GameObject& go) const;
};
