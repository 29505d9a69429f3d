/*
 * Draws numbers, directions and rotations from one shared generator, so an extra draw anywhere
 * shifts what later calls return.
 */
#include "platform/core/Random.h"

#include <random>

namespace {
std::mt19937& Gen() {
    // Seeded with 1, so a run that never calls InitState still repeats.
    static std::mt19937 g(1);
    return g;
}
// 24 random bits into [0, 1], both ends reachable.
float Unit() { return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The 64-bit subtraction keeps wide ranges from overflowing. Range(3, 7) has span 4, draws
    // 0..3 and returns 3..6.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    std::uniform_int_distribution<uint32_t> d(0, span - 1);
    return static_cast<int>(minInclusive + static_cast<int64_t>(d(Gen())));
}

float Random::Range(float min, float max) { return min + (max - min) * Unit(); }

float Random::value() { return Unit(); }

Vector3 Random::onUnitSphere() {
    // Uniform direction from the cylinder projection (z uniform, angle uniform).
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw of
// 0.125 gives radius 0.5.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(Unit()); }

Vector2 Random::insideUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square of the radius, hence the square root: a draw of 0.25 gives radius
    // 0.5.
    float r = std::sqrt(Unit());
    return {r * std::cos(a), r * std::sin(a)};
}

Quaternion Random::rotation() {
    // Shoemake's uniform random rotation.
    float u1 = Unit(), u2 = Unit() * 2 * Mathf::PI, u3 = Unit() * 2 * Mathf::PI;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}
