/*
 * Rounding, wrapping, easing and angle helpers that keep no state of their own. The angle versions
 * reduce to the scalar ones by first taking the shortest turn from DeltaAngle, which itself rests
 * on Repeat. Damping state lives in the caller's currentVelocity, which must be passed back on
 * each step.
 */
#include "platform/math/Mathf.h"

float Mathf::Round(float v) {
    // Written out rather than std::rint so that a changed FPU rounding mode cannot change game numbers.
    if (!std::isfinite(v)) return v;
    const float lower = std::floor(v);
    const float frac = v - lower;  // exact for floats
    if (frac < 0.5f) return lower;
    if (frac > 0.5f) return lower + 1.0f;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has lower -3,
    // which is odd, so it gives -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int Mathf::RoundToInt(float v) {
    const float r = Round(v);
    // Saturate instead of the undefined behaviour of casting an out-of-range float.
    if (std::isnan(r)) return 0;
    // As a float this constant is 2147483648, so any value below it fits an int.
    if (r >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Also works for a descending range: from 10 to 0, the value 2.5 gives 0.75.
    return Clamp01((v - a) / (b - a));
}

// floor rounds downwards, so negative input wraps too: -30 with length 360 gives 330.
float Mathf::Repeat(float t, float length) {
    // The clamp keeps float rounding from stepping outside the range (e.g. -1e-9 would give length + 0).
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds the second half of a double-length cycle back: with length 3, t = 4 gives 3 - 1 = 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    // From 10 to 350 this gives 340, which the next step turns into -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;  // also folds Repeat's upper bound, 360, to 0
    return delta;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target once it is within one step prevents overshooting and jitter around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target as given, so the result can jump by whole turns; before that, 350 towards 10
    // with a step of 5 gives 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The lower limit keeps the division below finite.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed. The working target moves closer, so
    // the real one is kept in originalTo for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never pass the target: a step that would cross it lands on it and stops.
    if ((originalTo - current) * (output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Replaces the target by its nearest equivalent, so 350 to 10 damps towards 370 rather than
    // back through 180.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000; the tiny fixed part lets 0 equal 0
    // under the strict comparison.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::ClampAngle(float angle, float lo, float hi) {
    // Adds a single turn before clamping: -370 becomes -10.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Clamp(angle, lo, hi);
}
