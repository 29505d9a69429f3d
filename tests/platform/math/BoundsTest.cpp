// Axis-aligned boxes against hand-computed values.
#include <gtest/gtest.h>

#include "MathExpect.h"
#include "platform/math/Math.h"

namespace {

// Centre at the origin, size 2 x 4 x 6: spans [-1,1] x [-2,2] x [-3,3].
const Bounds kBox({0, 0, 0}, {2, 4, 6});

// The corners (1, 2, 3) and (-1, -2, -3) count as inside, so both ends of every axis are
// inclusive.
TEST(Bounds, ContainsIncludesTheFaces) {
    const struct {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{0, 0, 0}, true},      {{1, 2, 3}, true},     {{-1, -2, -3}, true},   {{0, -2, 0}, true},
        {{1.01f, 0, 0}, false}, {{0, 0, 3.1f}, false}, {{0, -2.5f, 0}, false}, {{5, 5, 5}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(kBox.Contains(c.p), c.inside) << c.p.ToString();
}

// The second argument is a full size, not a half size: a box at x = 2 of size 2 starts at x = 1
// and touches, while one at 2.1 starts at 1.1 and misses.
TEST(Bounds, IntersectsWhenOverlappingOrTouching) {
    const struct {
        Bounds other;
        bool hits;
    } cases[] = {
        {Bounds({2, 0, 0}, {2, 2, 2}), true},  // touches the x = 1 face
        {Bounds({2.1f, 0, 0}, {2, 2, 2}), false},
        {Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f}), true},  // inside
        {Bounds({0, 0, 0}, {10, 10, 10}), true},        // around
        {Bounds({0, 0, 5}, {1, 1, 2}), false},          // apart on z only
        {Bounds({0.5f, 1.5f, -2.5f}, {2, 2, 2}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kBox.Intersects(c.other), c.hits) << c.other.center.ToString();
        // The answer must not depend on which box is asked.
        EXPECT_EQ(c.other.Intersects(kBox), c.hits) << c.other.center.ToString();
    }
}

TEST(Bounds, EncapsulateGrowsToFit) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    // Only the x maximum moves, from 1 to 3, so the span -1..3 gives centre 1 and extent 2.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(VecNear(b.center, {1, 0, 0}));
    EXPECT_TRUE(VecNear(b.extents, {2, 1, 1}));
    b.Encapsulate(Vector3(0, 0, 0));  // already inside: unchanged
    EXPECT_TRUE(VecNear(b.min(), {-1, -1, -1}));
    EXPECT_TRUE(VecNear(b.max(), {3, 1, 1}));

    Bounds c({0, 0, 0}, {2, 2, 2});
    // The union takes the lower minimum and higher maximum per axis: y runs from -1 to 6, hence
    // size 7.
    c.Encapsulate(Bounds({0, 5, 0}, {1, 2, 4}));  // spans y 4..6, z -2..2
    EXPECT_TRUE(VecNear(c.min(), {-1, -1, -2}));
    EXPECT_TRUE(VecNear(c.max(), {1, 6, 2}));
    EXPECT_TRUE(VecNear(c.size(), {2, 7, 4}));
}

// Each axis adds the square of its distance past the face, so (-2, -3, -5) gives 1 + 1 + 4 = 6.
TEST(Bounds, SqrDistanceIsZeroInside) {
    EXPECT_FLOAT_EQ(kBox.SqrDistance({0, 1, 2}), 0);
    EXPECT_FLOAT_EQ(kBox.SqrDistance({3, 0, 0}), 4);
    EXPECT_FLOAT_EQ(kBox.SqrDistance({2, 3, 0}), 2);
    EXPECT_FLOAT_EQ(kBox.SqrDistance({-2, -3, -5}), 6);
}

}  // namespace
