#pragma once
// A light whose brightness follows a drawn curve, over and over: flickering lamps, pulsing signs.
//
// On enable the cycle starts (startTime = now). Each frame t = now - startTime; once t passes
// GraphScaleX the next cycle starts from this frame's time, but this frame still uses t, so the
// curve is read a little past 1 on the frame a cycle ends. intensity = LightCurve(t / GraphScaleX) /
// GraphScaleY: the curve is drawn over [0, 1] and GraphScaleY scales its height down.
//
// The light is the one on the same object, taken on start. Without one it says so once and does
// nothing. A scale of 0 or less would make the light's brightness infinite or negative; it is
// reported once and 1 is used.
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"

class Light;

class LightBehaviorAuto : public Behaviour {
    GP_OBJECT(LightBehaviorAuto, Behaviour)
public:
    AnimationCurve LightCurve;
    float GraphScaleX = 1;  // seconds of one cycle
    float GraphScaleY = 1;  // the curve's value is divided by this
    float startTime = 0;
    Ref<Light> lightSource;

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    bool scaleReported_ = false;
    float Scale(float value, const char* name);
};
