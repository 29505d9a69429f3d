#pragma once
// A prop that turns about the world's vertical by a drawn amount each frame: time accumulates the
// frame time, and each frame the object stands upright at (0, yaw + curve(time) x speed, 0). The
// curve's value is a step per frame, not a rate, so the prop turns faster at a higher frame rate (a
// constant c turns it c x speed degrees every frame); pitch and roll are put back to 0 every frame.
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"

class Rotator : public Behaviour {
    GP_OBJECT(Rotator, Behaviour)
public:
    AnimationCurve curve;
    float speed = 1;
    float time = 0;  // seconds accumulated

    void VisitFields(FieldVisitor& f) override;
    void Update() override;
};
