// Scalar helpers against hand-computed values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>

#include "platform/core/FrameStep.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace {

// Two arguments in call order and the result. The tables fill the fields by position, so
// reordering them would change the meaning of every row.
struct Case2 {
    float a, b, expected;
};
// The third argument differs by test: an interpolation factor, a step, a value to locate or an
// upper limit.
struct Case3 {
    float a, b, c, expected;
};

TEST(Mathf, RoundHalvesToEven) {
    const struct {
        float v;
        int expected;
    } cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {0.49f, 0},
        {0.51f, 1},
        {-0.51f, -1},
        {2.4999f, 2},
        {7.0f, 7},
        {-7.0f, -7},
        {-3.5f, -4},
        {4194304.5f, 4194304},
        {4194305.5f, 4194306},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << "RoundToInt(" << c.v << ")";
        // Rounding -0.5 may give negative zero, which compares equal to 0.
        EXPECT_EQ(Mathf::Round(c.v), static_cast<float>(c.expected)) << "Round(" << c.v << ")";
    }
}

// Casting a float that does not fit to int is undefined in C++, so the limits and NaN need
// handling before the cast.
TEST(Mathf, RoundToIntSaturatesOutOfRange) {
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

// Negative input wraps upwards: -7 in 5 gives floor(-1.4) = -2, then -7 + 10 = 3.
TEST(Mathf, RepeatWrapsIntoLength) {
    const Case2 cases[] = {
        {5, 3, 2},  {-1, 3, 2},      {3, 3, 0},          {0, 3, 0},     {7.5f, 2.5f, 0},
        {-7, 5, 3}, {0.5f, 1, 0.5f}, {-0.25f, 1, 0.75f}, {725, 360, 5}, {-30, 360, 330},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a << " in " << c.b;
}

TEST(Mathf, RepeatNeverLeavesRange) {
    // Float rounding in t - floor(t / length) * length gives -6e-8 for 0.9 in 0.1, and a tiny
    // negative t lands right on the length.
    const std::pair<float, float> cases[] = {
        {0.9f, 0.1f}, {1.8f, 0.1f}, {3.6f, 0.1f}, {-1e-9f, 360}, {-1e-30f, 360}};
    for (const auto& [t, length] : cases) {
        const float r = Mathf::Repeat(t, length);
        EXPECT_GE(r, 0.0f) << t << " in " << length;
        // The length itself is allowed, since 360 - 1e-30 rounds to 360 in float. Code that uses
        // the result as an index must not count on it staying below the length.
        EXPECT_LE(r, length) << t << " in " << length;
    }
}

TEST(Mathf, PingPongBouncesBetweenZeroAndLength) {
    const Case2 cases[] = {
        {0, 2, 0}, {1, 2, 1},  {2, 2, 2},       {3, 2, 1},       {4, 2, 0},
        {5, 2, 1}, {-1, 2, 1}, {2.5f, 1, 0.5f}, {6.5f, 2, 1.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << c.a << ", " << c.b;
}

// Whole turns are dropped first, so 1080.5 -> 0 is -0.5.
TEST(Mathf, DeltaAngleIsShortestSignedTurn) {
    const Case2 cases[] = {
        {0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},       {180, 0, 180},
        {0, -180, 180}, {720, 0, 0},   {0, 540, 180}, {-30, 30, 60},  {1080.5f, 0, -0.5f}, {90, 90, 0},
    };
    for (const auto& c : cases) {
        const float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.expected, 1e-4f) << c.a << " -> " << c.b;
        // The range is open at -180 and closed at 180, so a half turn is +180 whichever way it is
        // given, as in 0 -> -180.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

// The result is start plus the short turn times t and is not wrapped: 350 -> 10 at 0.5 gives 350 +
// 10 = 360, not 0.
TEST(Mathf, LerpAngleGoesTheShortWayAndClamps) {
    const Case3 cases[] = {
        {0, 270, 0.5f, -45}, {350, 10, 0.5f, 360}, {10, 350, 0.25f, 5},
        {0, 90, 2, 90},      {0, 90, -1, 0},       {170, -170, 0.5f, 180},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.c), c.expected, 1e-4f)
            << c.a << " -> " << c.b << " at " << c.c;
}

TEST(Mathf, LerpClampsAndUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, 0.25f), 3);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, 1.5f), 6);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, -1), 2);
    // Without the clamp, 2 + 4 * 1.5 = 8.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 6, 1.5f), 8);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 6, -1), -2);
}

// The step is a positive distance in both directions, so 10 -> 0 by 3 gives 7. A step as long as
// the gap or longer lands exactly on the target.
TEST(Mathf, MoveTowardsStepsWithoutPassing) {
    const Case3 cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, -2, 0.5f, -0.5f}, {0, 10, 10, 10},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.c), c.expected)
            << c.a << " -> " << c.b << " by " << c.c;
}

// With a step of 30 the 20 degree gap is covered at once, and the result is the target as given,
// 10 rather than 370.
TEST(Mathf, MoveTowardsAngleCrossesZeroTheShortWay) {
    const Case3 cases[] = {
        {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 180, 90, 90}, {0, 90, 90, 90},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::MoveTowardsAngle(c.a, c.b, c.c), c.expected, 1e-4f)
            << c.a << " -> " << c.b << " by " << c.c;
}

// A descending range works the same way: (2.5 - 10) / (0 - 10) = 0.75. Equal ends would divide by
// zero, so they give 0 for whatever value is asked.
TEST(Mathf, InverseLerpIsClampedAndZeroForEmptyRange) {
    const Case3 cases[] = {
        {0, 10, 5, 0.5f}, {10, 0, 2.5f, 0.75f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {3, 3, 3, 0}, {3, 3, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.c), c.expected) << c.a << ".." << c.b << " at " << c.c;
}

TEST(Mathf, SmoothStepEasesBothEnds) {
    // 3t^2 - 2t^3: t = 0.25 gives 0.15625, t = 0.75 gives 0.84375.
    const Case3 cases[] = {
        {0, 1, 0.5f, 0.5f}, {0, 1, 0.25f, 0.15625f}, {10, 20, 0.75f, 18.4375f}, {0, 1, -1, 0},
        {0, 1, 2, 1},       {5, -5, 0.25f, 3.4375f},
    };
    // The eased factor scales the signed range: 5 -> -5 at 0.25 gives 5 - 10 * 0.15625 = 3.4375.
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::SmoothStep(c.a, c.b, c.c), c.expected, 1e-6f)
            << c.a << ".." << c.b << " at " << c.c;
}

// The tolerance grows with the values: 0.5 apart passes at 1e6, while 0.00001 apart fails at 1.
// Near zero a small floor remains, enough for 1e-45 but not for 1e-6.
TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    const struct {
        float a, b;
        bool expected;
    } cases[] = {
        {1, 1 + 1e-7f, true},      {1, 1.00001f, false},    {0, 0, true},      {0, 1e-45f, true},
        {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false}, {0, 1e-6f, false}, {-1, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
}

// Only one turn is added or removed before the clamp: -730 becomes -370 and clamps to -360, where
// a full wrap would have given -10.
TEST(Mathf, ClampAngleWrapsOnceThenClamps) {
    const Case3 cases[] = {
        {-370, -90, 90, -10},    {370, -90, 90, 10}, {100, -90, 90, 90}, {-100, -90, 90, -90},
        {-730, -360, 360, -360}, {45, 0, 60, 45},    {400, 0, 360, 40},  {-45, -60, 60, -45},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::ClampAngle(c.a, c.b, c.c), c.expected)
            << c.a << " in [" << c.b << ", " << c.c << "]";
}

// Values from the closed form evaluated in double precision by hand (python), smoothTime 0.3, dt 0.02.
TEST(SmoothDamp, FollowsTheClosedFormStepByStep) {
    const float expectedPos[] = {0.0795709187f, 0.2947230971f, 0.6104145395f, 0.9982332637f, 1.4352888254f};
    const float expectedVel[] = {7.7807286912f, 13.6214412673f, 17.8849246866f, 20.8736619973f,
                                 22.8392297989f};
    float current = 0, velocity = 0;
    for (int i = 0; i < 5; ++i) {
        // velocity is both read and written by the call, so each step depends on the one before
        // and an error would carry on through the table.
        current = Mathf::SmoothDamp(current, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
        EXPECT_NEAR(current, expectedPos[i], 1e-5f) << "step " << i + 1;
        EXPECT_NEAR(velocity, expectedVel[i], 1e-3f) << "step " << i + 1;
    }
}

TEST(SmoothDamp, MaxSpeedLimitsTheChange) {
    // maxSpeed 5 with smoothTime 0.3 clamps the remaining distance to 1.5 each step.
    const float expectedPos[] = {0.0119356378f, 0.0443034375f, 0.0921715053f};
    const float expectedVel[] = {1.1671093037f, 2.0525029861f, 2.7241812687f};
    float current = 0, velocity = 0;
    for (int i = 0; i < 3; ++i) {
        // From rest, the first step is the unlimited one scaled by 1.5 / 10: 0.0795709 * 0.15 =
        // 0.0119356.
        current = Mathf::SmoothDamp(current, 10, velocity, 0.3f, 5, 0.02f);
        EXPECT_NEAR(current, expectedPos[i], 1e-5f) << "step " << i + 1;
        EXPECT_NEAR(velocity, expectedVel[i], 1e-4f) << "step " << i + 1;
    }
}

TEST(SmoothDamp, StepThatWouldCrossTargetLandsOnItAndStops) {
    // Unguarded, this step would reach 15.04.
    float velocity = 100;
    // The comparison is exact: the guard returns the target itself and clears the velocity, so the
    // next step does not push past it.
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10, velocity, 0.3f, Mathf::Infinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    // The same case mirrored, because the crossing check must also work when moving down.
    velocity = -100;
    EXPECT_EQ(Mathf::SmoothDamp(-9.9f, -10, velocity, 0.3f, Mathf::Infinity, 0.1f), -10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(SmoothDamp, NeverOvershootsWhateverTheStep) {
    // The pairs include steps far longer than the smoothing time, such as 2.0 against 0.05.
    // Starting at rest below the target, the value may only rise and may never pass 6.
    for (float dt : {0.001f, 0.016f, 0.05f, 0.1f, 0.5f, 2.0f}) {
        for (float smoothTime : {0.0f, 0.05f, 0.3f, 1.0f}) {
            float current = -4, velocity = 0, previous = current;
            for (int i = 0; i < 400; ++i) {
                current = Mathf::SmoothDamp(current, 6, velocity, smoothTime, Mathf::Infinity, dt);
                ASSERT_LE(current, 6.0f) << "dt " << dt << " smoothTime " << smoothTime << " step " << i;
                ASSERT_GE(current, previous) << "dt " << dt << " smoothTime " << smoothTime << " step " << i;
                previous = current;
            }
        }
    }
}

TEST(SmoothDamp, ZeroSmoothTimeIsClampedNotNaN) {
    // smoothTime is raised to 0.0001: omega 20000, x 400, one step lands within 3e-4 of the target.
    float velocity = 0;
    const float out = Mathf::SmoothDamp(0, 10, velocity, 0, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(out, 9.99973474f, 1e-4f);
    EXPECT_NEAR(velocity, 5.29198494f, 1e-2f);
}

// With no time passed, position and velocity must both survive; a velocity found by dividing by
// the step would turn into NaN here.
TEST(SmoothDamp, ZeroDeltaTimeStaysPut) {
    float velocity = 3;
    EXPECT_EQ(Mathf::SmoothDamp(2, 10, velocity, 0.3f, Mathf::Infinity, 0), 2.0f);
    EXPECT_FLOAT_EQ(velocity, 3.0f);
}

TEST(SmoothDamp, DefaultStepIsTheFrameTime) {
    // Time::deltaTime is global, so it is put back for the tests that run later.
    const float saved = Time::deltaTime;
    Time::deltaTime = 0.02f;
    float v1 = 0, v2 = 0;
    // The FrameStep form takes its step from Time::deltaTime and here no speed limit, so it must
    // match the explicit call bit for bit.
    const float a = FrameStep::SmoothDamp(0, 10, v1, 0.3f);
    const float b = Mathf::SmoothDamp(0, 10, v2, 0.3f, Mathf::Infinity, 0.02f);
    float va = 0, vb = 0;
    const float c = FrameStep::SmoothDampAngle(350, 10, va, 0.5f);
    const float d = Mathf::SmoothDampAngle(350, 10, vb, 0.5f, Mathf::Infinity, 0.02f);
    Time::deltaTime = saved;
    EXPECT_EQ(a, b);
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(c, d);
    // Guards against both angle versions agreeing merely because neither moved.
    EXPECT_NE(c, 350.0f);
}

TEST(SmoothDamp, AngleTurnsThroughZeroTheShortWay) {
    // 350 -> 10 is a 20 degree turn up through 360; smoothTime 0.5, dt 0.1.
    float current = 350, velocity = 0;
    current = Mathf::SmoothDampAngle(current, 10, velocity, 0.5f, Mathf::Infinity, 0.1f);
    EXPECT_NEAR(current, 351.2312312f, 1e-3f);
    EXPECT_NEAR(velocity, 21.4500215f, 1e-3f);
    current = Mathf::SmoothDampAngle(current, 10, velocity, 0.5f, Mathf::Infinity, 0.1f);
    EXPECT_NEAR(current, 353.8244891f, 1e-3f);
    EXPECT_NEAR(velocity, 28.7564638f, 1e-3f);
    for (int i = 0; i < 200; ++i)
        current = Mathf::SmoothDampAngle(current, 10, velocity, 0.5f, Mathf::Infinity, 0.1f);
    // The angle is not wrapped and may settle near 370, so the check measures the remaining turn
    // instead of comparing with 10.
    EXPECT_NEAR(Mathf::DeltaAngle(current, 10), 0.0f, 1e-3f);
}

}  // namespace
