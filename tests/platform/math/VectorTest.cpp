// Vector2 / Vector3 helpers against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "MathExpect.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace {

// Checks the vector helpers at ordinary values and at the edges where they could divide by zero,
// overshoot or lose precision. Vector3 results mostly go through VecNear, while the Vector2 and
// Vector4 tests use operator==, whose own tolerance is tested here as well. The SmoothDamp tests
// are the ones with state: the velocity passed in is updated and must be handed to the next step
// together with the returned position.
constexpr float kHalfSqrt2 = 0.70710678f;

TEST(Vector3, NormalizedIsZeroForTinyVectors) {
    // The cut-off includes 1e-5 itself: that length still gives zero, while 2e-5 gives a full unit
    // vector. Callers get zero and not NaN from a vector with no usable direction.
    const struct {
        Vector3 v, expected;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, -2}, {0, 0, -1}},   {{1e-6f, 0, 0}, {0, 0, 0}},
        {{1e-5f, 0, 0}, {0, 0, 0}},   {{2e-5f, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_TRUE(VecNear(c.v.normalized(), c.expected)) << c.v.ToString();
}

TEST(Vector3, EqualityIsSquaredDistanceBelowOneE10) {
    // Floats near 3 lie about 2.4e-7 apart, so 3.000001f really is another value and an exact
    // comparison would fail.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));  // distance^2 ~ 1e-12
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));   // distance^2 ~ 1e-8
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2.001f, 3));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2.000001f));
    EXPECT_FALSE(Vector2(1, 2) == Vector2(1.0001f, 2));
}

TEST(Vector3, AngleIsUnsignedDegrees) {
    // Lengths cancel out, so (2, 0, 0) and (5, 0, 0) are 0 apart. A zero vector on either side
    // also gives 0 and not NaN.
    const struct {
        Vector3 a, b;
        float expected;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{2, 0, 0}, {5, 0, 0}, 0},
        {{0, 0, 0}, {0, 1, 0}, 0},
        {{0, 3, 0}, {0, 0, 0}, 0},
        {{1, 0, 0}, {1, 1e-3f, 0}, 0.0572957604f},  // atan(1e-3): acos of a float dot cannot resolve this
        {{0, 0, 1}, {0, 1, -1}, 135},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-4f) << c.a.ToString() << " " << c.b.ToString();
}

TEST(Vector3, SignedAngleFollowsTheAxis) {
    // Left-handed: a positive turn about +y takes forward to right.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);
    // Swapping the two vectors flips the sign, and so does reversing the axis on the next line.
    // The length of the axis has no effect, as the last case shows with (0, 5, 0).
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), Vector3::forward(), Vector3::down()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {1, 0, 1}, {0, 5, 0}), -45, 1e-4f);
}

TEST(Vector3, MoveTowardsStopsAtTarget) {
    // The target is 5 away, so a step of 1 covers a fifth of (3, 4, 0).
    EXPECT_TRUE(VecNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), {3, 4, 0}));
    // The distance is 0 here, so the direction must not be found by dividing by it.
    EXPECT_TRUE(VecNear(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 1), {1, 1, 1}));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 2}, 2), {0, 0, 2}));
}

TEST(Vector3, ClampProjectReflect) {
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({3, 4, 0}, 6), {3, 4, 0}));
    EXPECT_TRUE(VecNear(Vector3::Project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    // Projecting onto a zero vector would divide by its squared length; the result is zero
    // instead.
    EXPECT_TRUE(VecNear(Vector3::Project({2, 3, 4}, {0, 0, 0}), {0, 0, 0}));
    // The dot product 1 over the squared length 2 gives 0.5 of (1, 1, 0), so the target vector
    // need not be normalised.
    EXPECT_TRUE(VecNear(Vector3::Project({1, 0, 0}, {1, 1, 0}), {0.5f, 0.5f, 0}));
    EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane({2, 3, 4}, {0, 2, 0}), {2, 0, 4}));
    EXPECT_TRUE(VecNear(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}));
    // The normal points the other way from the usual case. It enters the formula twice, so its
    // sign cancels: 2 - 2 * (-2) * (-1) = -2.
    EXPECT_TRUE(VecNear(Vector3::Reflect({0, 0, 2}, {0, 0, -1}), {0, 0, -2}));
}

TEST(Vector3, LerpClampsAndUnclampedExtrapolates) {
    EXPECT_TRUE(VecNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3}));
    EXPECT_TRUE(VecNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 3), {2, 4, 6}));
    EXPECT_TRUE(VecNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, -1), {0, 0, 0}));
    EXPECT_TRUE(VecNear(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9}));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    // Halfway from right (length 1) to forward (length 2): 45 degrees round, length 1.5.
    EXPECT_TRUE(
        VecNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 0.5f), {1.5f * kHalfSqrt2, 0, 1.5f * kHalfSqrt2}));
    EXPECT_TRUE(VecNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 2), {0, 0, 2}));
    EXPECT_TRUE(VecNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 0), {1, 0, 0}));
    // Opposite vectors still produce a unit vector at right angles to both.
    const Vector3 mid = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    // Any direction at right angles to x will do, so the test checks the length and x and leaves y
    // and z free.
    EXPECT_NEAR(mid.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(mid.x, 0, 1e-5f);
}

TEST(Vector3, RotateTowardsLimitsAngleAndLength) {
    EXPECT_TRUE(
        VecNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 1}, Mathf::PI / 4, 0), {kHalfSqrt2, 0, kHalfSqrt2}));
    // The turn allowance of PI exceeds the 90 degrees needed, so the direction arrives, while the
    // length grows from 1 by at most 1. Angle and length are limited separately, with the angle in
    // radians.
    EXPECT_TRUE(VecNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 3}, Mathf::PI, 1), {0, 0, 2}));
    EXPECT_TRUE(VecNear(Vector3::RotateTowards({2, 0, 0}, {0, 0, 1}, 0, 0.5f), {1.5f, 0, 0}));
    // A zero start has no direction to turn from, so it takes the target's direction at once and
    // grows to length 1.
    EXPECT_TRUE(VecNear(Vector3::RotateTowards({0, 0, 0}, {0, 0, 3}, 1, 1), {0, 0, 1}));
}

// The scalar closed form along the 3-4-5 direction (hand-computed): the vector spring is that spring.
TEST(Vector3, SmoothDampMatchesTheClosedForm) {
    Vector3 current, velocity;
    current = Vector3::SmoothDamp(current, {3, 4, 0}, velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(VecNear(current, {0.0238712756f, 0.0318283675f, 0}));
    EXPECT_TRUE(VecNear(velocity, {2.3342186073f, 3.1122914765f, 0}, 1e-4f));
    // The second step starts from the position and velocity left by the first, so it fails if
    // either is not carried over correctly.
    current = Vector3::SmoothDamp(current, {3, 4, 0}, velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(VecNear(current, {0.0884169291f, 0.1178892388f, 0}));
    EXPECT_TRUE(VecNear(velocity, {4.0864323802f, 5.4485765069f, 0}, 1e-4f));
}

TEST(Vector3, SmoothDampClampsTheWholeVector) {
    // maxSpeed 5 * smoothTime 0.3 = 1.5 on the vector length, not per component.
    Vector3 current, velocity;
    current = Vector3::SmoothDamp(current, {3, 4, 0}, velocity, 0.3f, 5, 0.02f);
    // The offset of length 5 is cut to 1.5, a factor of 0.3, and the first step shrinks with it:
    // 0.0238712756 * 0.3 = 0.0071613827. Clamping x and y separately would bend the path off the
    // 3-4-5 line.
    EXPECT_TRUE(VecNear(current, {0.0071613827f, 0.0095485102f, 0}));
    EXPECT_TRUE(VecNear(velocity, {0.7002655822f, 0.9336874429f, 0}, 1e-4f));
    current = Vector3::SmoothDamp(current, {3, 4, 0}, velocity, 0.3f, 5, 0.02f);
    EXPECT_TRUE(VecNear(current, {0.0265820625f, 0.0354427500f, 0}));
    EXPECT_TRUE(VecNear(velocity, {1.2315017916f, 1.6420023888f, 0}, 1e-4f));
}

TEST(Vector3, SmoothDampNeverPassesTheTarget) {
    // At this speed the spring would shoot past a target just 0.1 away. The step must end on the
    // target with the velocity cleared, or the next step would carry on beyond it.
    Vector3 velocity(0, 0, 100);
    EXPECT_TRUE(VecNear(Vector3::SmoothDamp({0, 0, 9.9f}, {0, 0, 10}, velocity, 0.3f, Mathf::Infinity, 0.1f),
                        {0, 0, 10}));
    EXPECT_TRUE(VecNear(velocity, {0, 0, 0}));

    // The longest step is almost three times the smooth time of 0.25, where a plain Euler
    // integration of the spring would blow up.
    for (float dt : {0.016f, 0.1f, 0.7f}) {
        Vector3 current(-2, 1, 5), v;
        const Vector3 target(4, -3, 1);
        for (int i = 0; i < 300; ++i) {
            current = Vector3::SmoothDamp(current, target, v, 0.25f, Mathf::Infinity, dt);
            // The dot product with the starting offset stays positive on the near side of the
            // target and turns negative once it is passed. The small allowance is for rounding.
            ASSERT_GE(Vector3::Dot(current - target, Vector3(-2, 1, 5) - target), -1e-6f) << "dt " << dt;
        }
        // Even the shortest step adds up to 300 * 0.016 = 4.8 seconds, about 19 smooth times.
        EXPECT_TRUE(VecNear(current, target, 1e-3f));
    }
}

TEST(Vector3, ToStringHasTwoDecimals) {
    EXPECT_EQ(Vector3(1, -2.5f, 3.14159f).ToString(), "(1.00, -2.50, 3.14)");
    EXPECT_EQ(Vector3().ToString(), "(0.00, 0.00, 0.00)");
}

TEST(Vector2, HelpersMatchHandValues) {
    EXPECT_TRUE(Vector2(3, 4).normalized() == Vector2(0.6f, 0.8f));
    EXPECT_TRUE(Vector2(1e-6f, 0).normalized() == Vector2(0, 0));
    // The angle is unsigned: a clockwise quarter turn gives 90, not -90.
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, -1}), 90, 1e-4f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135, 1e-4f);
    // The distance is 5, so a step of 2 covers 2 / 5 of (3, 4).
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 2) == Vector2(1.2f, 1.6f));
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 7) == Vector2(3, 4));
    EXPECT_TRUE(Vector2::ClampMagnitude({3, 4}, 1) == Vector2(0.6f, 0.8f));
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {2, 2}, 4) == Vector2(2, 2));
    // Converts implicitly and fills z with 0.
    const Vector3 widened = Vector2(1, 2);
    EXPECT_TRUE(widened == Vector3(1, 2, 0));
}

TEST(Vector4, EqualityIncludesW) {
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000001f));
    // The two differ in w alone, so a comparison of just x, y and z would call them equal.
    EXPECT_FALSE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.001f));
}

}  // namespace
