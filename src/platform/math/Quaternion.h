/*
 * Declares the rotation value type that the matrix builders take as input. Rotations are made from
 * angles, axes or directions, blended by the interpolating functions, and combined or applied to
 * vectors with operator*.
 */
#pragma once
// Rotations as unit quaternions (x, y, z, w). Euler angles are degrees, applied z, then x, then y.
#include "platform/math/Vector.h"

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Divides the conjugate by the squared length, so it also inverts non-unit input; a zero
    // quaternion gives the identity.
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b);
    static float Angle(const Quaternion& a, const Quaternion& b);               // degrees
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns at most maxDegreesDelta along the short arc: 30 of 90 degrees is a slerp with t = 1/3,
    // and t is capped at 1 to stop at the target.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }
    // A rotation too small to have an axis reports 0 degrees about right().
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // The right operand acts first: (a * b) * v equals a * (b * v).
    Quaternion operator*(const Quaternion& r) const;
    // Expects a unit quaternion; it does not normalise.
    Vector3 operator*(const Vector3& v) const;
    // For unit quaternions this accepts rotations up to about 0.16 degrees apart. The sign counts:
    // q and -q have a dot of -1 and compare unequal.
    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};
