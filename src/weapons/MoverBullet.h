#pragma once
// On a bullet projectile: the sound manager's shot sound, once each time the bullet comes into play
// (from the pool or as a copy), on its first frame in play. A gun that sounds its own shot silences
// the bullets it fires (Silence, right after it spawns them), as does every pellet of a shot after the
// first: one shot, one sound.
#include "platform/core/Engine.h"

class MoverBullet : public Behaviour {
    GP_OBJECT(MoverBullet, Behaviour)
public:
    // Run time.
    bool soundPending = false;

    // This time in play the bullet makes no sound.
    void Silence() { soundPending = false; }

    void OnEnable() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
