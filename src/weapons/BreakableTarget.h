#pragma once
// A target to shoot at in the city, on an object with a health record (StatusInGame) and tagged
// "Human", so projectiles and the crosshair's kill both count. At hp 0 or less it breaks: the break
// effect from the pool, its model (`intact`) hidden, and after respawnTime it stands again at full
// health.
#include "platform/core/Engine.h"

class StatusInGame;

class BreakableTarget : public Behaviour {
    GP_OBJECT(BreakableTarget, Behaviour)
public:
    Ref<GameObject> intact;  // the visible target
    Prefab breakEffect;
    float respawnTime = 5;

    Ref<StatusInGame> status;
    bool broken = false;
    int timesBroken = 0;

    void Awake() override;
    void Update() override;
    void Restore();
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<BreakableTarget>& m);
};
