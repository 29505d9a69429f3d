#pragma once
// A police car of the traffic answering the police alert, on the car beside its traffic driver. When
// the shared policeManActive is raised (the mini gun, a pedestrian run over) while the hero is within
// alertDistance, a car driving its lane leaves it and chases him (the driver's ChasePlayer, as the
// traffic manager's chase vehicles do); its officer (PoliceManHandlerInCar) shoots whenever the hero
// is within his reach, chase or not.
//
// The hero is the bootstrap's MainPlayer (in a scene without one, the object tagged "Player"). The
// alarm sampler clears the flag within a fifth of a second, so each car looks every frame. A
// chase lasts until the car is wrecked or the far-away cleanup takes it off the streets; a parked
// police car, or one the hero drives, never joins.
#include "platform/core/Engine.h"

class TrafficDriver;

class PoliceCarChase : public Behaviour {
    GP_OBJECT(PoliceCarChase, Behaviour)
public:
    float alertDistance = 80;   // metres from the hero within which a car hears the alert
    Ref<TrafficDriver> driver;  // the car's traffic driver (this object's when not set)
    bool isChasing = false;

    void Start() override;
    void Update() override;
    // Leaves the lane and goes after the hero now.
    void Chase();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<PoliceCarChase>& m);
};
