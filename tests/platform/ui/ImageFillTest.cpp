// Filled images: the covered area and which parts are covered, by method and origin.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"

namespace {
// Sums half the absolute cross product of each triangle. The absolute value makes the winding
// irrelevant, but overlapping triangles would count twice, so a matching area also speaks against
// overlap.
float Area(const std::vector<Vector2>& t) {
    float a = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        a += std::abs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                      (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) *
             0.5f;
    return a;
}

// A point is inside a triangle when it is on the same side of all three edges. A point exactly on
// an edge counts as covered, so the outside points in the table keep clear of the fill's border.
bool Covers(const std::vector<Vector2>& t, Vector2 p) {
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        auto side = [&](Vector2 a, Vector2 b) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        const float d1 = side(t[i], t[i + 1]), d2 = side(t[i + 1], t[i + 2]), d3 = side(t[i + 2], t[i]);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

struct FillCase {
    const char* what;
    FillMethod method;
    // As the cases use it: 0 is left or bottom and 1 is right or top for the straight fills; for
    // the radial one 0 is bottom and 2 is top.
    int origin;
    bool clockwise;
    float amount;
    float area;
    // A negative x means there is no such point to check, as with the inside of an empty fill or
    // the outside of a full one.
    Vector2 inside, outside;
};

const FillCase kCases[] = {
    {"horizontal from left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
    {"horizontal from right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.8f, 0.5f}, {0.6f, 0.5f}},
    {"vertical from bottom", FillMethod::Vertical, 0, true, 0.75f, 0.75f, {0.5f, 0.7f}, {0.5f, 0.8f}},
    {"vertical from top", FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.7f}},
    {"radial from top, clockwise, a quarter",
     FillMethod::Radial360,
     2,
     true,
     0.25f,
     0.25f,
     {0.75f, 0.75f},
     {0.25f, 0.75f}},
    {"radial from top, clockwise, an eighth",
     FillMethod::Radial360,
     2,
     true,
     0.125f,
     0.125f,
     {0.6f, 0.9f},
     {0.9f, 0.6f}},
    {"radial from top, counter-clockwise",
     FillMethod::Radial360,
     2,
     false,
     0.25f,
     0.25f,
     {0.25f, 0.75f},
     {0.75f, 0.75f}},
    {"radial from bottom, half", FillMethod::Radial360, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
    {"radial almost full", FillMethod::Radial360, 2, true, 0.99f, 0.9921f, {0.2f, 0.2f}, {0.49f, 0.99f}},
    {"empty", FillMethod::Radial360, 2, true, 0, 0, {-1, -1}, {0.5f, 0.5f}},
    {"over-full clamps", FillMethod::Horizontal, 0, true, 1.5f, 1, {0.99f, 0.5f}, {-1, -1}},
};
}  // namespace

TEST(ImageFill, AreaAndCoverageByMethodAndOrigin) {
    for (const FillCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The image needs no object or canvas here, since the triangles are in a unit square and
        // not in pixels.
        Image img;
        img.type = ImageType::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        const auto tris = img.FillTriangles();
        EXPECT_NEAR(Area(tris), c.area, 1e-3f);
        if (c.inside.x >= 0) {
            EXPECT_TRUE(Covers(tris, c.inside));
        }
        if (c.outside.x >= 0) {
            EXPECT_FALSE(Covers(tris, c.outside));
        }
    }
}

TEST(ImageFill, SimpleImagesIgnoreFillAmount) {
    Image img;
    img.fillAmount = 0.2f;
    // The type is left at its default, so the whole unit square is covered despite the amount of
    // 0.2.
    EXPECT_NEAR(Area(img.FillTriangles()), 1.0f, 1e-6f);
}
