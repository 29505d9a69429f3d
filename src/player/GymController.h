#pragma once
// The gym's data: where the hero stands and the places of the exercises, and the gym's animator.
// The exercises themselves are the hero's control (ThirdPersonUserControl) and the guide; this
// holds the scene's references and does nothing of its own.
#include <vector>

#include "platform/core/Engine.h"

class Animator;

class GymController : public Behaviour {
    GP_OBJECT(GymController, Behaviour)
public:
    Ref<Transform> playerCurrentPosition;
    std::vector<Ref<Transform>> exercisePositions;
    Ref<Animator> animator;

    void VisitFields(FieldVisitor& f) override;
};
