#pragma once
// The push of an explosion, on the spawned explosion: on its first frame every physics body with a
// collider within `radius` is pushed away from it (strength `power` at the centre, falling to 0 at
// `radius`, lifted by an upward modifier of 3); the explosion removes itself 5 s later. A body with
// several colliders in reach is pushed once.
#include "platform/core/Engine.h"

class ExplosionForce : public Behaviour {
    GP_OBJECT(ExplosionForce, Behaviour)
public:
    float radius = 5;
    float power = 10;

    void Start() override;
    void VisitFields(FieldVisitor& f) override;
};
