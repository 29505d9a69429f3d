#pragma once
// The scene's start of swimming: a trigger volume at a pool's surface. While the hero's body (the
// collider tagged "Player") is in it and he is not swimming, it starts his swim (SwimmingController::
// SwimngOnVehicle). Any of his colliders leaving the pool's "pool" volume ends the swim (a fist
// swinging out at the edge too), so this takes it up again as long as his body is in the water.
#include "platform/core/Engine.h"

class SwimmingStartVolume : public Behaviour {
    GP_OBJECT(SwimmingStartVolume, Behaviour)
public:
    void OnTriggerStay(Collider& other) override;
};
