#pragma once
// An armed police officer riding in a vehicle, on the officer. Every `interval`-th frame (frame
// number a multiple of it) while the game is not over it measures the distance to the hero (`dist`);
// within attackDistance it fires weapon 0 of `weaponController` (when set) and turns to the hero
// about the vertical only, so he never tilts up or down from his seat.
#include "platform/core/Engine.h"

class WeaponController;

class PoliceManHandlerInCar : public Behaviour {
    GP_OBJECT(PoliceManHandlerInCar, Behaviour)
public:
    Ref<Transform> target;  // the hero, taken on start
    Ref<WeaponController> weaponController;
    float attackDistance = 10;
    float interval = 3;
    float dist = 0;

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;
};
