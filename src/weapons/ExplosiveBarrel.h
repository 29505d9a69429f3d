#pragma once
// An explosive barrel of the city. Its health record (StatusInGame, tagged "Human" so that shots
// count, as on the shooting targets) is lowered by the usual damage; at hp 0 or less it is replaced
// by `explosion` (an explosion carrying ExplosionForce and ParticleCollisionController, which can set
// off the barrels beside it).
#include "platform/core/Engine.h"

class StatusInGame;

class ExplosiveBarrel : public Behaviour {
    GP_OBJECT(ExplosiveBarrel, Behaviour)
public:
    Prefab explosion;

    Ref<StatusInGame> status;
    bool exploded = false;

    void Awake() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
