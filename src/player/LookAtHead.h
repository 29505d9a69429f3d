#pragma once
// Turns its object every frame so that its forward axis points at `target`.
#include "platform/core/Engine.h"

class LookAtHead : public Behaviour {
    GP_OBJECT(LookAtHead, Behaviour)
public:
    Ref<Transform> target;

    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
