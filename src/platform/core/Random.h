#pragma once
// The game's random source: seeded, so a headless run with the same seed is the same run.
#include <cstdint>

#include "platform/math/Math.h"

class Random {
public:
    static void InitState(uint32_t seed);
    // Whole number in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    static float value();  // [0, 1]
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
};
