/*
 * Holds the small value types for positions, directions and sizes that the matrix and quaternion
 * code builds on. Short arithmetic is inline here, while operations with edge cases are defined in
 * Vector.cpp. A Vector2 turns into a Vector3 implicitly with z = 0, which ties the order of the
 * declarations together. Float vectors compare with a tolerance, the integer pair exactly.
 */
#pragma once
// Vectors with the engine's conventions: left-handed, y up, z forward.
// Equality is approximate (squared distance below 1e-10), as game code expects.
#include <cmath>
#include <limits>
#include <string>

// Enough for Vector2 to declare its conversion; the body has to wait until Vector3 is complete.
struct Vector3;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero s gives infinities or NaN, so callers such as normalized test the length first.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // The limit is on the squared distance, so points less than 1e-5 apart are equal. Such
    // equality does not chain: a can equal b and b equal c while a differs from c, which rules it
    // out for hash keys. A NaN component makes the comparison false.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }
    // Index 0 is x and any other value gives y, so the caller must keep to 0 and 1.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    // Prefer this for comparing lengths, against a squared limit, as it avoids the square root.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const;
    // A vector too short to normalise becomes zero in place.
    void Normalize() { *this = normalized(); }
    // Not explicit, so a Vector2 can be passed directly where a Vector3 is expected.
    operator Vector3() const;

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Clamps t to [0, 1], so the result stays between a and b.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    // A positive step stops at the target; a negative one moves away from it.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static float Angle(Vector2 from, Vector2 to);  // unsigned, degrees
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // With z defaulted, two arguments give a vector in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // s is passed by value, so v *= v.x scales all three components by the original x; a reference
    // would change after the first line. The same holds for operator/=.
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Comparing with zero() therefore also accepts vectors shorter than 1e-5. The quaternion
    // builders rely on this to notice that normalized() found no direction.
    bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
    // Indices run from 0 to 2; any other value gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const;  // zero for vectors shorter than 1e-5
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    std::string ToString() const;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    // Useful as the start of a running Min. It cannot be recognised with ==, because infinity
    // minus infinity is NaN and the comparison fails even against itself.
    static constexpr Vector3 positiveInfinity() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands matters, as swapping them flips the sign. In these axes right x up is
    // forward: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component; unlike Dot, the result is a vector.
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to [0, 1]
    // A t outside [0, 1] extrapolates along the line: t = 2 from 0 to 1 gives 2.
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);  // direction and length
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Takes its angle step in radians, whereas Angle and SignedAngle return degrees. Direction and
    // length have separate limits.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // Removes the part of v along planeNormal, so the remainder lies in the plane; the normal need
    // not be unit length.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    static float Angle(const Vector3& from, const Vector3& to);  // unsigned, degrees
    // The same size as Angle, with the sign taken from the side of the axis, so swapping from and
    // to reverses the turn.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // The step is explicit here; FrameStep::SmoothDamp (platform/core) steps by the frame time.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};
inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
// Placed after Vector3 because returning one by value needs its full definition.
inline Vector2::operator Vector3() const { return {x, y, 0}; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Under a matrix product, w = 1 makes v a point that picks up translation and w = 0 a
    // direction that does not.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(const Vector4& o) const;
    // Lets the matrix product fill its result row by row; indices past 2 give w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    // Drops w without dividing by it; MultiplyPoint does the perspective divide itself.
    Vector3 xyz() const { return {x, y, z}; }
};

// Integer 2D vector, for grids and screen sizes.
struct Vector2Int {
    int x = 0, y = 0;
    // The defaulted comparison is exact, member by member, and also provides !=.
    bool operator==(const Vector2Int&) const = default;
};
