#pragma once
// Knocks props over: an object tagged `PorpsTag` that this object's colliders touch (a trigger
// volume entered, or a solid contact begun) gets a physics body, so it falls, and is removed 5 s
// later. A prop that already has a body is falling already and is left alone.
#include <string>

#include "platform/core/Engine.h"

class PropsFallControl : public Behaviour {
    GP_OBJECT(PropsFallControl, Behaviour)
public:
    std::string PorpsTag = "Props";

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void VisitFields(FieldVisitor& f) override;

private:
    void Fall(GameObject& prop);
};
