#pragma once
// The rider of a city bike, on the rider's hit collider. A shot that hits it raises `isDead`; the
// next frame it empties the bike's health record (`status`, the bike's StatusInGame), and the bike
// (BikeComponents) then drops the rider and stands empty.
#include "platform/core/Engine.h"

class StatusInGame;

class BikeRiderDeathController : public Behaviour {
    GP_OBJECT(BikeRiderDeathController, Behaviour)
public:
    Ref<StatusInGame> status;
    bool isDead = false;

    void VisitFields(FieldVisitor& f) override;
    void Update() override;
};

namespace BikeRiderDeathControllerCalls {
// Kills the rider on this object: raises its isDead and empties its bike's health record at once.
// False when the object has no rider.
bool Kill(const GameObject& go);
}  // namespace BikeRiderDeathControllerCalls
