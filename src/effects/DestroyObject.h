#pragma once
// Timed self-removal of a spawned object (a spark, a wreck's smoke, a shell case): on start its
// object is destroyed `time` seconds later, in game time.
#include "platform/core/Component.h"

class DestroyObject : public Behaviour {
    GP_OBJECT(DestroyObject, Behaviour)
public:
    float time = 3;

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
};
