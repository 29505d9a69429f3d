/*
 * Plays a brightness curve in a loop on the light beside it. OnEnable and Update share startTime,
 * the beginning of the current cycle, and both scales pass through a check before they are used as
 * divisors.
 */
#include "effects/LightBehaviorAuto.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"

GP_REGISTER(LightBehaviorAuto)

void LightBehaviorAuto::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("LightCurve", LightCurve);
    f("GraphScaleX", GraphScaleX);
    f("GraphScaleY", GraphScaleY);
    f("startTime", startTime);
    f("lightSource", lightSource);
}

void LightBehaviorAuto::Start() {
    lightSource = GetComponent<Light>();
    if (!lightSource)
        Debug::LogError("LightBehaviorAuto on '", gameObject().name, "' has no Light on its object");
}

void LightBehaviorAuto::OnEnable() { startTime = Time::time; }

// Returns a usable divisor. One flag serves both scales, so if both are bad only the first one
// checked, GraphScaleX, is logged.
float LightBehaviorAuto::Scale(float value, const char* name) {
    if (value > 0) return value;
    if (!scaleReported_)
        Debug::LogError("LightBehaviorAuto on '", gameObject().name, "': ", name, " is ", value, "; using 1");
    scaleReported_ = true;
    return 1;
}

void LightBehaviorAuto::Update() {
    Light* light = lightSource.get();
    if (!light) return;
    const float x = Scale(GraphScaleX, "GraphScaleX");
    const float y = Scale(GraphScaleY, "GraphScaleY");
    const float t = Time::time - startTime;
    if (t > x) startTime = Time::time;
    // With GraphScaleX 2 and GraphScaleY 4, t = 0.5 reads the curve at 0.25, and a value of 1
    // there gives intensity 0.25.
    light->intensity = LightCurve.Evaluate(t / x) / y;
}
