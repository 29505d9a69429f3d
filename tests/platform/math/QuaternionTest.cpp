// Rotations against hand-computed values (rotation matrices Ry * Rx * Rz evaluated in python).
#include <gtest/gtest.h>

#include <cmath>

#include "MathExpect.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace {

// Checks how rotations are built, combined, read back and interpolated. Most tests follow one
// path: build a quaternion from angles, an axis or directions, then either turn a known vector and
// compare it with VecNear, or compare with a second construction through SameRotation. The negated
// form of a quaternion is the same rotation, so components are compared directly just where their
// signs are part of the expected result. The Euler tests set the rotation order and signs that
// later tests rely on when they use Euler or AngleAxis for their expected values. Angles are in
// degrees throughout.
constexpr float kS45 = 0.70710678f;  // sin 45 = cos 45

// One rotation in degrees about x, y and z, a vector to turn, and where that vector must end up.
struct EulerCase {
    Vector3 euler, in, out;
};

TEST(Quaternion, EulerRotatesZThenXThenY) {
    // For {90, 0, 90}, z first takes right to up, then x takes up to forward. The single-axis rows
    // fix the sign of each axis, the two-axis rows fix the order, and the last two use angles at
    // which no component vanishes.
    const EulerCase cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 180, 0}, Vector3::right(), Vector3::left()},
        {{-90, 0, 0}, Vector3::up(), Vector3::back()},
        // Each of these lands somewhere else if the two rotations are applied the other way round.
        {{90, 90, 0}, Vector3::right(), Vector3::back()},     // x before y (y first: up)
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},     // z before y (y first: left)
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},  // z before x (x first: up)
        {{30, 45, 60}, {1, 2, 3}, {1.6256654347f, 0.1160254038f, 3.3680483963f}},
        {{-20, 130, 75}, {0.5f, -1, 2}, {0.6768983471f, 0.8946666254f, -1.9978439021f}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.in, c.out)) << "Euler" << c.euler.ToString();
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
    // Pitch acts first and takes up to forward, then yaw takes forward to right. In the swapped
    // product below, yaw leaves up where it is and pitch takes it to forward.
    EXPECT_TRUE(VecNear((yaw * pitch) * Vector3::up(), Vector3::right()));
    EXPECT_TRUE(VecNear((pitch * yaw) * Vector3::up(), Vector3::forward()));
    EXPECT_TRUE(SameRotation(
        Quaternion::Euler(30, 45, 60),
        Quaternion::Euler(0, 45, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 60)));
}

// Measures the gap round the circle, so 359.999 and 0 count as 0.001 apart and not 359.999.
// Without the wrap, an angle that rounds to just below 360 would fail against an expected 0.
float angleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

TEST(Quaternion, EulerAnglesInvertsEuler) {
    // The expected pitch lies in 0 to 90 or 270 to 360, which is why {100, 0, 0} comes back as
    // {80, 180, 180}, the same rotation. At exactly 90 or 270 yaw and roll turn about the same
    // line, so roll is reported as 0 and yaw takes both: 30 - 40 = -10, given as 350.
    const struct {
        Vector3 in, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 200, 300}, {45, 200, 300}},
        {{300, 10, 350}, {300, 10, 350}},
        {{89, 1, 2}, {89, 1, 2}},
        {{271, 359, 10}, {271, 359, 10}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past vertical flips yaw and roll
        {{90, 0, 0}, {90, 0, 0}},
        {{-90, 45, 0}, {270, 45, 0}},
        {{90, 30, 40}, {90, 350, 0}},   // looking straight down: roll folds into yaw (y - z)
        {{270, 30, 40}, {270, 70, 0}},  // straight up: y + z
    };
    for (const auto& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The sine of the pitch hardly changes near 90 degrees, so a tiny rounding error in the
        // quaternion grows into a visible one in the angle. The tolerance of 2e-3 degrees leaves
        // room for that.
        EXPECT_LT(angleGap(e.x, c.expected.x), 2e-3f) << c.in.ToString() << " -> " << e.ToString();
        EXPECT_LT(angleGap(e.y, c.expected.y), 2e-3f) << c.in.ToString() << " -> " << e.ToString();
        EXPECT_LT(angleGap(e.z, c.expected.z), 2e-3f) << c.in.ToString() << " -> " << e.ToString();
    }
}

TEST(Quaternion, EulerAnglesRoundTripOverAGrid) {
    // The steps give 11 * 9 * 8 = 792 rotations. Pitch runs past vertical on both sides, where the
    // returned angles differ from the ones put in, so the loop compares rotations and not angles.
    for (float x = -175; x <= 180; x += 35)
        for (float y = -170; y <= 180; y += 40)
            for (float z = -165; z <= 180; z += 45) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                for (int i = 0; i < 3; ++i) {
                    // The range is half open. A tiny negative angle plus 360 can round to exactly
                    // 360.0f, which the upper check would catch.
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                // ASSERT ends the test at the first bad combination, so one mistake does not print
                // hundreds of failures.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q)) << x << ", " << y << ", " << z;
            }
}

TEST(Quaternion, AngleAxisBuildsHalfAngleComponents) {
    // The vector part is the unit axis times the sine of half the angle, and w is the cosine of
    // that half. For 60 about (1, 1, 1) this is 0.5 / sqrt(3) = 0.2887 and cos 30 = 0.8660. Axes
    // of other lengths must be normalised first, and a zero axis gives the identity.
    const struct {
        float degrees;
        Vector3 axis;
        Quaternion expected;
    } cases[] = {
        {90, Vector3::up(), {0, kS45, 0, kS45}},
        {-90, Vector3::right(), {-kS45, 0, 0, kS45}},
        {60, {1, 1, 1}, {0.2886751346f, 0.2886751346f, 0.2886751346f, 0.8660254038f}},
        {180, {0, 0, 2}, {0, 0, 1, 0}},
        {75, {0, 3, 4}, {0, 0.6f * 0.6087614290f, 0.8f * 0.6087614290f, 0.7933533403f}},
        {45, {0, 0, 0}, Quaternion::identity()},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
        // Compares component by component, so the sign of the whole quaternion counts here;
        // SameRotation would accept the negated form too.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.expected[i], 1e-6f) << c.degrees << " " << c.axis.ToString();
    }
    // A third of a turn about the diagonal moves the axes round in a cycle: right to up, up to
    // forward, forward to right.
    EXPECT_TRUE(VecNear(Quaternion::AngleAxis(120, {1, 1, 1}) * Vector3::right(), Vector3::up()));
    EXPECT_TRUE(VecNear(Quaternion::AngleAxis(-90, Vector3::up()) * Vector3::forward(), Vector3::left()));
}

TEST(Quaternion, ToAngleAxisInvertsAngleAxis) {
    // Starts at a value that no case expects, so an output left unwritten shows up.
    float degrees = -1;
    Vector3 axis;
    Quaternion::AngleAxis(75, {0, 3, 4}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 75, 1e-4f);
    EXPECT_TRUE(VecNear(axis, {0, 0.6f, 0.8f}));
    // No turn has no axis of its own, yet a unit axis must still come back, so callers can use it
    // without checking for zero.
    Quaternion::identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_NEAR(axis.magnitude(), 1, 1e-6f);
}

TEST(Quaternion, LookRotationPointsPlusZAlongForward) {
    // Lengths of forward and up do not matter, as {5, 0, 0} with {0, 2, 0} shows. For {1, 2, 3}
    // yaw is atan(1 / 3) = 18.43 and pitch is -asin(2 / sqrt(14)) = -32.31, which is 327.69. A
    // zero forward gives the identity.
    const struct {
        Vector3 forward, up;
        Quaternion expected;
    } cases[] = {
        {Vector3::forward(), Vector3::up(), Quaternion::identity()},
        {Vector3::right(), Vector3::up(), Quaternion::Euler(0, 90, 0)},
        {{5, 0, 0}, {0, 2, 0}, Quaternion::Euler(0, 90, 0)},
        {Vector3::back(), Vector3::up(), Quaternion::Euler(0, 180, 0)},
        {{0, -1, 1}, Vector3::up(), Quaternion::Euler(45, 0, 0)},
        {{1, 2, 3}, Vector3::up(), Quaternion::Euler(327.6884667626f, 18.4349488229f, 0)},
        {Vector3::forward(), Vector3::right(), Quaternion::Euler(0, 0, -90)},
        {Vector3::forward(), {0, 1, 1}, Quaternion::identity()},  // up only counts across forward
        {Vector3::zero(), Vector3::up(), Quaternion::identity()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.expected))
            << c.forward.ToString() << " up " << c.up.ToString();
}

TEST(Quaternion, LookRotationAlongUpStillFacesForward) {
    // With forward along up, their cross product is zero and the roll is undetermined. The test
    // therefore fixes just the facing direction and the unit length, not the roll.
    const Quaternion q = Quaternion::LookRotation(Vector3::up(), Vector3::up());
    EXPECT_TRUE(VecNear(q * Vector3::forward(), Vector3::up()));
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
}

TEST(Quaternion, FromToRotationIsTheShortestTurn) {
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::right(), Vector3::up()),
                             Quaternion::AngleAxis(90, Vector3::forward())));
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::right(), {1, 1, 0}),
                             Quaternion::AngleAxis(45, Vector3::forward())));
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation({0, 0, 3}, Vector3::forward()), Quaternion::identity()));
    // A zero vector has no direction to turn from, so the result is the identity and not NaN.
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));

    // Opposite vectors: half a turn about some perpendicular axis.
    for (const auto& [from, to] : {std::pair{Vector3::forward(), Vector3::back()},
                                   {Vector3::up(), Vector3::down()},
                                   {Vector3::right(), Vector3::left()}}) {
        // The cross product of opposite vectors is zero, so the axis has to come from elsewhere.
        // Any perpendicular one is right, hence the checks on the landing point and the angle but
        // not on the axis.
        const Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_TRUE(VecNear(q * from, to)) << from.ToString();
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 180, 1e-3f);
    }

    // (1,2,3) to (-2,0.5,1): 76.5094645 degrees apart.
    const Quaternion q = Quaternion::FromToRotation({1, 2, 3}, {-2, 0.5f, 1});
    // The vectors have different lengths and a rotation keeps length, so the directions are
    // compared. The angle follows from the dot product 2 over sqrt(14 * 5.25), about 0.2333.
    EXPECT_TRUE(VecNear(q * Vector3(1, 2, 3).normalized(), Vector3(-2, 0.5f, 1).normalized()));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 76.5094645f, 1e-3f);
}

TEST(Quaternion, InverseUndoesTheRotation) {
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(Quaternion::AngleAxis(30, Vector3::up())),
                             Quaternion::AngleAxis(-30, Vector3::up())));
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity()));
    EXPECT_TRUE(VecNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}));
    const Quaternion scaled = Quaternion::Inverse({1, 2, 3, 4});  // conjugate over the squared norm, 30
    EXPECT_NEAR(scaled.x, -1.0f / 30, 1e-7f);
    EXPECT_NEAR(scaled.y, -2.0f / 30, 1e-7f);
    EXPECT_NEAR(scaled.z, -3.0f / 30, 1e-7f);
    EXPECT_NEAR(scaled.w, 4.0f / 30, 1e-7f);
}

TEST(Quaternion, SlerpHalfwayAndClamping) {
    const Quaternion id = Quaternion::identity();
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up());
    const Vector3 up = Vector3::up();
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, 0.5f), Quaternion::AngleAxis(45, up)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, 0.25f), Quaternion::AngleAxis(22.5f, up)));
    // Slerp clamps t to 0..1, so 2 stops at the target. SlerpUnclamped carries on to twice the
    // angle, 180 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, 2), yaw90));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, yaw90, -1), id));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(id, yaw90, 2), Quaternion::AngleAxis(180, up)));
    // 270 one way is 90 the other: the short way round.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, Quaternion::AngleAxis(270, up), 0.5f),
                             Quaternion::AngleAxis(-45, up)));
    // The dot product with id is negative here. Blending without first flipping one sign would
    // take the long way and end at -135 degrees instead of 45.
    const Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, negated, 0.5f), Quaternion::AngleAxis(45, up)));
    // Small angles take the nearly-parallel path and must still land at the right fraction.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, Quaternion::AngleAxis(2, Vector3::right()), 0.25f),
                             Quaternion::AngleAxis(0.5f, Vector3::right()), 1e-6f));
}

TEST(Quaternion, LerpIsNormalisedAndClamped) {
    const Quaternion id = Quaternion::identity();
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, yaw90, 0.5f), Quaternion::AngleAxis(45, Vector3::up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, yaw90, 5), yaw90));
    const Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};  // same rotation, other hemisphere
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, negated, 0.5f), Quaternion::AngleAxis(45, Vector3::up())));
    // Blending the components alone gives w = 0.912 and y = 0.212, a squared length of about
    // 0.877, so the result has to be scaled back to length 1.
    const Quaternion q = Quaternion::Lerp(id, yaw90, 0.3f);
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsByDegrees) {
    const Vector3 up = Vector3::up();
    const Quaternion id = Quaternion::identity();
    const Quaternion yaw90 = Quaternion::AngleAxis(90, up);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, yaw90, 30), Quaternion::AngleAxis(30, up)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, yaw90, 200), yaw90));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, yaw90, 0), id));
    // The angle between the two is 0, so a fraction worked out as step over angle would divide by
    // zero. The rotation must simply stay as it is.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(yaw90, yaw90, 10), yaw90));
    // -100 to +100 is 160 degrees the short way, through 180.
    EXPECT_TRUE(SameRotation(
        Quaternion::RotateTowards(Quaternion::AngleAxis(-100, up), Quaternion::AngleAxis(100, up), 50),
        Quaternion::AngleAxis(-150, up)));
}

TEST(Quaternion, AngleBetweenRotations) {
    const Vector3 up = Vector3::up();
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(90, up)), 90, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(-100, up), Quaternion::AngleAxis(100, up)), 160,
                1e-3f);
    // The dot product is about 1 - 3.8e-9, which rounds to 1 in a float, and its acos would be 0.
    // The 1e-4 tolerance rejects that answer for an angle of 0.01.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::right())),
                0.01f, 1e-4f);
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // A quaternion and its negation are the same rotation, so the answer is 0 and not 360.
    EXPECT_NEAR(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0, 1e-4f);
}

TEST(Quaternion, EqualityIsDotAboveThreshold) {
    // For unit quaternions the dot product is the cosine of half the angle between them. The
    // threshold lies between the two dots noted here, so == is a tolerance test and not an exact
    // match of components.
    EXPECT_TRUE(Quaternion::AngleAxis(0.01f, Vector3::up()) == Quaternion::identity());  // dot 1 - 3.8e-9
    EXPECT_FALSE(Quaternion::AngleAxis(1, Vector3::up()) == Quaternion::identity());     // dot 1 - 3.8e-5
    EXPECT_TRUE(Quaternion::Euler(0, 90, 0) != Quaternion::identity());
}

}  // namespace
