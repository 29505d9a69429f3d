#pragma once
// A projectile of the gun system: it flies from where its launcher put it and acts on the first
// thing its path meets. Damage (the subclass) says what a hit does.
//
// Flight: each physics step the projectile moves by its velocity (under gravity with useGravity)
// and the segment it covers is cast as a ray, so a fast bullet never passes through a thin body
// between two steps. The shooter's own colliders (Owner's) are passed through. An ordinary
// projectile hits solid colliders and ignores trigger volumes; a police projectile (PoliceEnemy)
// hits trigger volumes, and a solid collider only stops it. A hit spends the projectile
// (HitedActive): it is deactivated, which returns it to the effects pool. After `LifeTime` s of
// flight it is spent too.
//
// Seeking (set by a seeker launcher): while seekTarget is active, each step turns the velocity
// toward it by at most seekTurnRate degrees a second, keeping the speed.
//
// Explosive: a hit also pushes every body within ExplosionRadius with ExplosionForce and applies
// the hit to every object within DamageRadius.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

struct RaycastHit;

class DamageBase : public Behaviour {
    GP_OBJECT(DamageBase, Behaviour)
public:
    // Scene data.
    std::vector<Prefab> Effect;  // [1] the hit effect
    Ref<GameObject> Owner;       // the shooter
    std::vector<std::string> TargetTag;
    std::string IgnoreTag;
    bool PoliceEnemy = false;
    bool Explosive = false;
    float DamageRadius = 0;
    float ExplosionRadius = 0;
    float ExplosionForce = 0;
    bool HitedActive = true;  // a hit spends the projectile
    float TimeActive = 0;     // kept for scene data; flight ends after LifeTime
    float LifeTime = 3;       // seconds of flight
    bool useGravity = false;
    LayerMask hitMask = ~(1 << 2);  // every layer but Ignore Raycast

    // Run time.
    Vector3 velocity;  // world units per second; set by the launcher
    Vector3 effectPosition;
    bool inVehicle = false;
    float age = 0;
    Ref<GameObject> seekTarget;  // cleared each time the projectile comes into play
    float seekTurnRate = 0;      // degrees per second

    void OnEnable() override;
    void FixedUpdate() override;
    void VisitFields(FieldVisitor& f) override;

protected:
    // What touching `target` does (at `point`); `trigger`: it is a trigger volume.
    virtual void OnHit(GameObject& target, const Vector3& point, bool trigger);
    void Spend();

private:
    bool OwnedByShooter(const GameObject& go) const;
    void Explode(const Vector3& point);
};
