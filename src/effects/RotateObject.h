#pragma once
// Turns its object about its own vertical axis at `speed` degrees a second of game time (the
// selection screen's turntables, spinning props).
#include "platform/core/Component.h"

class RotateObject : public Behaviour {
    GP_OBJECT(RotateObject, Behaviour)
public:
    float speed = 5;

    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
