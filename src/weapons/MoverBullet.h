#pragma once
// On a bullet projectile: its shot sound, once each time the bullet comes into play (from the pool
// or as a copy), through the sound manager.
#include "platform/core/Engine.h"

class MoverBullet : public Behaviour {
    GP_OBJECT(MoverBullet, Behaviour)
public:
    void OnEnable() override;
};
