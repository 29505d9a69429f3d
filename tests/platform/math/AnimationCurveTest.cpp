// Curves against hand-computed Hermite values, the held ends and the step segments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/AnimationCurve.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    // Ease in-out from 0 to 1 over one second (flat slopes), then a straight line 1 -> 3 over [1, 2].
    const AnimationCurve curve{{{0, 0, 0, 0}, {1, 1, 0, 2}, {2, 3, 2, 0}}};
    const struct {
        float t, value;
    } cases[] = {
        {-5, 0},      {0, 0}, {0.25f, 0.15625f},  // 3s^2 - 2s^3
        {0.5f, 0.5f}, {1, 1}, {1.25f, 1.5f},      // out slope 2, in slope 2: a straight line
        {1.5f, 2},    {2, 3}, {7, 3},             // held after the last key
    };
    for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-5f) << "t = " << c.t;
}

TEST(AnimationCurve, EmptyOneKeyStepAndDisorderedCurves) {
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0);
    EXPECT_EQ((AnimationCurve{{{3, 7, 0, 0}}}.Evaluate(-1)), 7);
    EXPECT_EQ((AnimationCurve{{{3, 7, 0, 0}}}.Evaluate(10)), 7);
    // An infinite slope makes the segment a step: the left key's value until the next key.
    const AnimationCurve step{{{0, 0.2f, 0, kInf}, {1, 0.9f, kInf, 0}}};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.2f);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 0.9f);
    // A key out of order is skipped rather than read backwards.
    const AnimationCurve disordered{{{0, 0, 1, 1}, {0.5f, 9, 0, 0}, {0.4f, 5, 0, 0}, {1, 1, 1, 1}}};
    EXPECT_FLOAT_EQ(disordered.Evaluate(0.5f), 9);
    EXPECT_FLOAT_EQ(disordered.Evaluate(std::nanf("")), 0);
}

TEST(AnimationCurve, ConstantAndLinearFactories) {
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4);
    const AnimationCurve line = AnimationCurve::Linear(0, 10, 4, 2);
    EXPECT_NEAR(line.Evaluate(1), 8, 1e-5f);
    EXPECT_NEAR(line.Evaluate(3), 4, 1e-5f);
}

}  // namespace
