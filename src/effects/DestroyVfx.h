#pragma once
// The pick-up effect's own end: it waits disabled under its coin, and the coin enables it as it sets
// the effect free (CollectCoins); on that start its object goes kLifetime seconds later.
#include "platform/core/Component.h"

class DestroyVfx : public Behaviour {
    GP_OBJECT(DestroyVfx, Behaviour)
public:
    static constexpr float kLifetime = 0.5f;

    void Start() override;
};
