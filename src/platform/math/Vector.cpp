/*
 * Carries out the longer vector operations: normalising, interpolation, limited steps, projection,
 * angles and smoothing. Angles come from one double-precision helper based on atan2. Slerp and
 * RotateTowards split vectors into direction and length, change the two separately and multiply
 * them together again, sharing the helpers that pick an axis and turn about it. Inputs too short
 * to have a direction take fallback paths. SmoothDamp carries its velocity between calls in a
 * variable owned by the caller.
 */
#include "platform/math/Vector.h"

#include <algorithm>
#include <cstdio>

#include "platform/math/Mathf.h"

namespace {

constexpr float kNormalizeEpsilon = 1e-5f;
// Below this product of lengths an angle between two vectors means nothing.
constexpr double kAngleEpsilon = 1e-15;

float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Unsigned angle in radians between two vectors, via atan2 so that it stays accurate near 0 and pi
// where acos of a float dot product loses most of its digits.
double angleRadians(const Vector3& a, const Vector3& b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    // This is |a||b| sin and the dot product |a||b| cos; the common factor cancels in atan2, so
    // the inputs need not be unit length. (1, 0, 0) and (1, 1, 0) give 1 and 1, hence pi / 4. The
    // result lies in [0, pi].
    const double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double dot = ax * bx + ay * by + az * bz;
    return std::atan2(cross, dot);
}

bool negligible(const Vector3& a, const Vector3& b) {
    // The test is on the product of the lengths: two vectors of length 1e-8 give 1e-16 and are
    // rejected, while one of them against a unit vector passes. Multiplying as double keeps small
    // products from underflowing.
    return std::sqrt(static_cast<double>(a.sqrMagnitude()) * static_cast<double>(b.sqrMagnitude())) <
           kAngleEpsilon;
}

// Any unit vector perpendicular to the unit vector `v`.
Vector3 anyPerpendicular(const Vector3& v) {
    Vector3 p = Vector3::Cross(v, Vector3::right());
    // A v along the x axis makes the first cross product vanish; up is then far from parallel to
    // it.
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up());
    return p.normalized();
}

// Rotate the unit vector `v` by `radians` about the unit axis `axis` perpendicular to it.
Vector3 rotatePerpendicular(const Vector3& v, const Vector3& axis, double radians) {
    // The axis, v and side are mutually perpendicular, so the turn is a plain circle in the plane
    // of v and side. For v = +z and axis = +y, side is +x, which a quarter turn reaches.
    const Vector3 side = Vector3::Cross(axis, v);
    const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    return v * c + side * s;
}

}  // namespace

// ---- Vector2 -----------------------------------------------------------------------------------

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    // A length of 1e-5 or less gives zero rather than a division by almost nothing.
    return mag > kNormalizeEpsilon ? *this / mag : zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 d = target - current;
    const float sqr = d.sqrMagnitude();
    // The sign is tested separately because squaring would hide it: a negative step skips the
    // arrival test and moves away from the target. The zero test also protects the division below.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // Squares are compared so that vectors within the limit need no square root. (3, 4) limited to
    // 2 becomes (1.2, 1.6).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    return Vector3::Angle(Vector3(from.x, from.y, 0.0f), Vector3(to.x, to.y, 0.0f));
}

// ---- Vector3 -----------------------------------------------------------------------------------

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    return mag > kNormalizeEpsilon ? *this / mag : zero();
}

std::string Vector3::ToString() const {
    char buf[96];
    // Very large components can need more than the buffer holds; snprintf then cuts the text but
    // still terminates it.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, clamp01(t)); }

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = clamp01(t);
    const float la = a.magnitude(), lb = b.magnitude();
    // Without a direction on both ends there is no arc to follow, so a straight blend is used.
    if (la <= kNormalizeEpsilon || lb <= kNormalizeEpsilon) return LerpUnclamped(a, b, t);
    const Vector3 da = a / la, db = b / lb;
    const double angle = angleRadians(da, db);
    // Length is blended linearly while the direction turns: halfway from (2, 0, 0) to (0, 4, 0)
    // the result has length 3 at 45 degrees.
    const float length = la + (lb - la) * t;
    if (angle < 1e-6) return da * length;
    // Nearly opposite vectors have no meaningful cross product; any perpendicular axis will do then.
    Vector3 axis = Cross(da, db);
    // For unit vectors the squared length is the squared sine of the angle. Tiny angles have
    // already returned, so a tiny value here points to opposite directions.
    axis = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : anyPerpendicular(da);
    return rotatePerpendicular(da, axis, angle * t).normalized() * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float sqr = d.sqrMagnitude();
    // Returning the target itself, not a computed sum, makes arrival exact.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lc = current.magnitude(), lt = target.magnitude();
    // A vector this short has no direction to turn, so the step is a straight move and only the
    // magnitude limit counts.
    if (lc <= kNormalizeEpsilon || lt <= kNormalizeEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 dc = current / lc, dt = target / lt;
    const float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    const double angle = angleRadians(dc, dt);
    // The direction snaps to the target once it is within reach. A negative maxRadiansDelta goes
    // on to the rotation below and turns away from the target.
    if (angle <= maxRadiansDelta || angle < 1e-6) return dt * length;
    Vector3 axis = Cross(dc, dt);
    axis = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : anyPerpendicular(dc);
    return rotatePerpendicular(dc, axis, maxRadiansDelta).normalized() * length;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = Dot(onNormal, onNormal);
    if (sqr < 1e-15f) return zero();
    // Dividing by the squared length lets onNormal have any usable length: (3, 4, 0) onto (2, 0,
    // 0) is 6 / 4 = 1.5 times the normal, or (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // A normal too short for Project leaves v unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // The normal must be unit length here, unlike in Project. (1, -1, 0) against (0, 1, 0) has a
    // dot of -1 and reflects to (1, 1, 0).
    return direction - normal * (2.0f * Dot(direction, normal));
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (negligible(from, to)) return 0.0f;
    return static_cast<float>(angleRadians(from, to) * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The sign depends on which side of the turn the axis lies. From +z to +x the cross product is
    // (0, 1, 0), so an axis of +y gives a dot of 1.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x without calling exp: at x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vector3 originalTo = targetIn;
    // Capping the distance caps the speed. The working target moves closer to match, while
    // originalTo keeps the real goal for the final check.
    const Vector3 change = ClampMagnitude(current - targetIn, maxSpeed * smoothTime);
    const Vector3 target = current - change;

    // Must be computed before currentVelocity is overwritten, since both the new velocity and the
    // new position depend on the old one. With deltaTime 0, temp is 0 and exp is 1, so position
    // and velocity stay as they were.
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;

    // Never pass the target: a step that would cross it lands on it and stops.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = zero();
    }
    return output;
}

// ---- Vector4 -----------------------------------------------------------------------------------

bool Vector4::operator==(const Vector4& o) const {
    const Vector4 d = *this - o;
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
}
