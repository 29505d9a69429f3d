#pragma once
// A marker over a vehicle the player is meant to take: it goes (its object is destroyed) once the
// player drives that vehicle (its traffic driver's status is Player).
#include "platform/core/Component.h"

class TrafficDriver;

class SignIndication : public Behaviour {
    GP_OBJECT(SignIndication, Behaviour)
public:
    Ref<TrafficDriver> aiVehicel;

    void Update() override;

    void VisitFields(FieldVisitor& f) override;
};
