/*
 * A small value type for colours whose arithmetic runs channel by channel without clamping. Sums
 * and products may therefore leave the 0..1 range until ToRGBA8 clamps them.
 */
#pragma once
// Linear RGBA colour, components 0..1.
#include <cstdint>

struct Color {
    // A default colour is opaque black, not transparent.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha is scaled as well: white() * 0.5f is half transparent, not just darker.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Compares within a small tolerance, so nearly equal colours match.
    bool operator==(const Color& o) const;
    // t is clamped to 0..1, so the blend does not extrapolate.
    static Color Lerp(const Color& a, const Color& b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From "#RRGGBB" or "#RRGGBBAA"; false on a malformed string.
    static bool FromHex(const char* text, Color& out);
    uint32_t ToRGBA8() const;  // 0xRRGGBBAA, channels clamped to 0..1 and rounded
};
