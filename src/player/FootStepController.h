#pragma once
// Tells the character mover when the hero walks in water: GlobalConstant::isWalkOnWater is raised
// by entering a volume tagged "water" and cleared by leaving one. The flag is one bit, not a count:
// leaving one of two overlapping water volumes clears it while the hero is still in the other, and
// the mover goes back to its normal footsteps there until he enters water again.
#include "platform/core/Engine.h"

class FootStepController : public Behaviour {
    GP_OBJECT(FootStepController, Behaviour)
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
