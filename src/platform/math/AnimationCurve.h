#pragma once
// A curve of keyframes over time, evaluated the way designers draw them: cubic Hermite between
// neighbouring keys with each key's in and out slopes, held flat at the first and last key's value
// outside their range. An infinite slope on either side of a segment makes it a step (the left key's
// value holds until the next key). An empty curve evaluates to 0, a one-key curve to its value.
//
// Scene data: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, {"time": 1, "value": 1}]}
// with the keys in rising time order (a key whose time is not after its neighbour's is skipped).
#include <vector>

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per unit of time)
    float outTangent = 0;  // slope leaving it

    template <class Visitor>
    void VisitFields(Visitor& f) {
        f("time", time);
        f("value", value);
        f("inTangent", inTangent);
        f("outTangent", outTangent);
    }
};

struct AnimationCurve {
    std::vector<Keyframe> keys;

    float Evaluate(float time) const;

    // A level line at value over [t0, t1].
    static AnimationCurve Constant(float t0, float t1, float value);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    template <class Visitor>
    void VisitFields(Visitor& f) {
        f("keys", keys);
    }
};
