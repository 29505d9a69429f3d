#pragma once
// Starts a prop's clip: on start it plays the default clip of the Animation component on its object.
#include "platform/core/Component.h"

class Animation;

class AnimationPlay : public Behaviour {
    GP_OBJECT(AnimationPlay, Behaviour)
public:
    Ref<Animation> anim;

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
};
