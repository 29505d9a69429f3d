/*
 * Finds the two keys around a time and blends their values and slopes with cubic Hermite weights.
 * Constant and Linear build two-key curves for the same evaluation.
 */
#include "platform/math/AnimationCurve.h"

#include <cmath>

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // NaN must be caught here, because it would fail the comparisons further down.
    if (std::isnan(time) || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const Keyframe* a = &keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        // Here `a` stays on the last key that was in order, which also keeps dt above 0.
        if (!(b.time > a->time)) continue;  // out of order: skip it
        if (time > b.time) {
            a = &b;
            continue;
        }
        const float dt = b.time - a->time;
        if (std::isinf(a->outTangent) || std::isinf(b.inTangent)) return a->value;
        const float s = (time - a->time) / dt;
        const float s2 = s * s, s3 = s2 * s;
        // Slopes are per unit of time but s runs from 0 to 1, hence the factor dt.
        const float m0 = a->outTangent * dt, m1 = b.inTangent * dt;
        return (2 * s3 - 3 * s2 + 1) * a->value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
               (s3 - s2) * m1;
    }
    return a->value;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{{Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}}};
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}}};
}
