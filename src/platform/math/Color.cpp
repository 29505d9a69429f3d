/*
 * Compares, blends and converts colours between floats, hex text and packed bytes. Conversion to
 * bytes clamps the channels, while hex parsing validates its text before writing any result.
 */
#include "platform/math/Color.h"

#include <cmath>
#include <cstring>

namespace {

float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Rounds to nearest: 0.5 gives 127.5 and so 128.
uint32_t toByte(float c) { return static_cast<uint32_t>(std::lround(clamp01(c) * 255.0f)); }

}  // namespace

bool Color::operator==(const Color& o) const {
    const float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    // Tolerant comparison: the distance across all four channels must be below 1e-5, squared here
    // to spare a root.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::FromHex(const char* text, Color& out) {
    if (text == nullptr || text[0] != '#') return false;
    const size_t digits = std::strlen(text + 1);
    if (digits != 6 && digits != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < digits / 2; ++i) {
        const int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
        // Returning before the assignment leaves out untouched on failure.
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// toByte returns an unsigned value, so shifting red into the top bits cannot overflow a signed
// int.
uint32_t Color::ToRGBA8() const { return toByte(r) << 24 | toByte(g) << 16 | toByte(b) << 8 | toByte(a); }
