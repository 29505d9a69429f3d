#pragma once
// The math layer's smoothing stepped by the frame time, as behaviours call it from Update or
// LateUpdate (or from FixedUpdate, where Time::deltaTime is the fixed step).
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace FrameStep {

inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed = Mathf::Infinity) {
    return Mathf::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime);
}

inline float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed = Mathf::Infinity) {
    return Mathf::SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime);
}

inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                          float smoothTime, float maxSpeed = Mathf::Infinity) {
    return Vector3::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime);
}

}  // namespace FrameStep
