/*
 * Gives the math tests two tolerance checks, one for vectors and one for rotations, which return
 * an AssertionResult so that EXPECT_TRUE prints the actual and expected components when they
 * differ.
 */
#pragma once
// Component-wise comparisons with a tolerance, printing both values on failure.
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"

inline ::testing::AssertionResult VecNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    // The tolerance is inclusive, and a NaN component fails because any comparison with NaN is
    // false.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << actual.x << ", " << actual.y << ", " << actual.z << "; expected " << expected.x
           << ", " << expected.y << ", " << expected.z;
}

// Same rotation, component by component: q and -q both count.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tol = 1e-5f) {
    // A negative dot product means the two lie on opposite signs of the same or a nearby rotation,
    // so expected is negated before comparing.
    const float s = Quaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = ok && std::fabs(actual[i] - s * expected[i]) <= tol;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
           << "); expected (" << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w
           << ") up to sign";
}
