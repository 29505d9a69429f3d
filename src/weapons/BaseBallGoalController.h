#pragma once
// A ball of the ring game. Through a ring (a trigger volume tagged "Ring") it lights the ring's
// success effect, the ring's first child, and pays `reward` coins onto the stored balance.
//
// The reward adds to the balance, as every other reward of the game does; setting the balance to
// the reward would take away whatever the player had above it. A ball pays for one ring per throw:
// it pays again once the hero has picked it up (BallThrowContoller calls Rearm), so a ball rocking
// on a ring's rim, which enters and leaves the volume again and again, pays once.
#include "platform/core/Engine.h"

class BaseBallGoalController : public Behaviour {
    GP_OBJECT(BaseBallGoalController, Behaviour)
public:
    int reward = 500;
    bool scored = false;  // paid since it was last picked up

    void OnTriggerEnter(Collider& other) override;
    void Rearm() { scored = false; }
    void VisitFields(FieldVisitor& f) override;
};
