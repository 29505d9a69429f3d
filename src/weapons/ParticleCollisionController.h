#pragma once
// The damage of an explosion, on the spawned explosion: 2 s after it appears (DemageCall), every
// health record (StatusInGame) on an object with a collider within `radius` takes it by layer:
// characters (15) die; vehicles and props (16) are flung away from the hero at 200 m/s and lose 2000
// hp; other layers nothing. Each record is hit once, however many of its colliders are in reach: a
// car's push must not add up per collider.
#include "platform/core/Engine.h"

class ParticleCollisionController : public Behaviour {
    GP_OBJECT(ParticleCollisionController, Behaviour)
public:
    float radius = 5;

    void Start() override;
    void DemageCall();
    // The damage itself, of an explosion at `center`; it keeps no state.
    static void ExplosionDamage(const Vector3& center, float radius);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ParticleCollisionController>& m);
};
