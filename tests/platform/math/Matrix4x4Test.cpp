// Matrices against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "MathExpect.h"
#include "platform/math/Matrix4x4.h"

namespace {

::testing::AssertionResult MatNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-5f) {
    // Stops at the first element that differs by more than tol and names its row, column and both
    // values, so a failed comparison shows where the matrices part.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > tol)
                return ::testing::AssertionFailure()
                       << "element (" << r << ", " << c << "): " << a(r, c) << " vs " << b(r, c);
    return ::testing::AssertionSuccess();
}

// Lets a matrix be typed as it is written on paper, row by row. The copy goes through
// operator()(row, column), so the literals do not depend on the storage order that
// StorageIsColumnMajor pins down.
Matrix4x4 FromRows(const float (&rows)[4][4]) {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = rows[r][c];
    return out;
}

TEST(Matrix4x4, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({7, 8, 9});
    // Element (row 0, column 3) sits at 3 * 4 + 0 = 12 when columns are stored one after another.
    // Row-major storage would put it at index 3.
    EXPECT_EQ(t.data()[12], 7.0f);
    EXPECT_EQ(t.data()[13], 8.0f);
    EXPECT_EQ(t.data()[14], 9.0f);
    EXPECT_EQ(t(0, 3), 7.0f);
    EXPECT_TRUE(VecNear(t.GetPosition(), {7, 8, 9}));
    EXPECT_EQ(t.transpose()(3, 0), 7.0f);
}

TEST(Matrix4x4, TRSScalesThenRotatesThenTranslates) {
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up());
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, yaw90, {2, 1, 1});
    // forward is not scaled by x, turns to right, then moves: (1,2,3) + (1,0,0).
    EXPECT_TRUE(VecNear(m.MultiplyPoint({0, 0, 1}), {2, 2, 3}));
    // right is doubled, turns to back: (1,2,3) + (0,0,-2).
    EXPECT_TRUE(VecNear(m.MultiplyPoint({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(VecNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(VecNear(m.MultiplyVector({1, 0, 0}), {0, 0, -2}));
    EXPECT_TRUE(
        MatNear(m, Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Rotate(yaw90) * Matrix4x4::Scale({2, 1, 1})));
    // Three different angles and a vector with no zero component, so a swapped axis or a
    // transposed rotation block cannot cancel out.
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    EXPECT_TRUE(VecNear(Matrix4x4::Rotate(q).MultiplyVector({1, 2, 3}), q * Vector3(1, 2, 3)));
}

TEST(Matrix4x4, ProductAndVector4) {
    const Matrix4x4 m = Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({2, 3, 4});
    // The right factor acts first: (1, 1, 1) scales to (2, 3, 4), then moves to (3, 3, 4). In the
    // other order x would be (1 + 1) * 2 = 4.
    const Vector4 p = m * Vector4(1, 1, 1, 1);
    EXPECT_TRUE(VecNear(p.xyz(), {3, 3, 4}));
    EXPECT_EQ(p.w, 1.0f);
    const Vector4 dir = m * Vector4(1, 1, 1, 0);  // directions ignore translation
    EXPECT_TRUE(VecNear(dir.xyz(), {2, 3, 4}));
}

TEST(Matrix4x4, InverseMatchesHandInverses) {
    // Exact inverses worked out with rational arithmetic.
    const Matrix4x4 a = FromRows({{2, 0, 0, 1}, {0, 1, 0, 2}, {1, 0, 1, 0}, {0, 0, 0, 1}});
    const Matrix4x4 aInv = FromRows({{0.5f, 0, 0, -0.5f}, {0, 1, 0, -2}, {-0.5f, 0, 1, 0.5f}, {0, 0, 0, 1}});
    EXPECT_TRUE(MatNear(a.inverse(), aInv));

    const Matrix4x4 b = FromRows({{1, 2, 0, 3}, {0, 1, 4, 0}, {2, 0, 1, 1}, {0, 0, 1, 2}});
    // 39 is the determinant of b. Expanding down the first column gives 1 * 1 + 2 * 19, and the
    // entries of bInv are the cofactors over it.
    const float k = 1.0f / 39;
    const Matrix4x4 bInv = FromRows({{1 * k, -2 * k, 19 * k, -11 * k},
                                     {16 * k, 7 * k, -8 * k, -20 * k},
                                     {-4 * k, 8 * k, 2 * k, 5 * k},
                                     {2 * k, -4 * k, -1 * k, 17 * k}});
    EXPECT_TRUE(MatNear(b.inverse(), bInv));
    EXPECT_TRUE(MatNear(b * b.inverse(), Matrix4x4::identity()));
}

TEST(Matrix4x4, InverseOfTRSMapsPointsBack) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 60), {2, 0.5f, 3});
    const Matrix4x4 inv = m.inverse();
    EXPECT_TRUE(MatNear(inv * m, Matrix4x4::identity()));
    // The scale is uneven, so the inverse cannot be had by transposing the rotation part.
    EXPECT_TRUE(VecNear(inv.MultiplyPoint(m.MultiplyPoint({-4, 5, 0.25f})), {-4, 5, 0.25f}, 1e-4f));
}

TEST(Matrix4x4, SingularInverseIsIdentityButSmallScaleIsNot) {
    // A zero scale makes the determinant 0. The result is the identity, not infinities or NaN.
    EXPECT_TRUE(MatNear(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::identity()));
    // Row two is twice row one, so the matrix is singular although no row or column is zero.
    const Matrix4x4 rank3 = FromRows({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 1}, {0, 0, 0, 1}});
    EXPECT_TRUE(MatNear(rank3.inverse(), Matrix4x4::identity()));
    // The determinant here is about 1e-9, so a singularity cut-off above that would wrongly return
    // the identity. The entries are near 1e3, which makes the 1e-2 tolerance a relative error of
    // 1e-5.
    EXPECT_TRUE(MatNear(Matrix4x4::Scale({1e-3f, 1e-3f, 1e-3f}).inverse(),
                        Matrix4x4::Scale({1e3f, 1e3f, 1e3f}), 1e-2f));
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToClipRange) {
    // fov 90, aspect 2, near 1, far 101: x scale 0.5, y scale 1, z = 1.02 - 2.02 / z_view.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 101);
    // On the near plane z is 1.02 - 2.02 / 1 = -1, and x is 1 * 0.5 / 1.
    EXPECT_TRUE(VecNear(p.MultiplyPoint({1, 1, 1}), {0.5f, 1, -1}));
    EXPECT_TRUE(VecNear(p.MultiplyPoint({10, -20, 101}), {0.0495049505f, -0.1980198020f, 1}));
    // Halfway between the planes the depth is already 1.02 - 2.02 / 51 = 0.98, because the divide
    // by w makes depth non-linear.
    EXPECT_TRUE(VecNear(p.MultiplyPoint({0, 0, 51}), {0, 0, 0.9803921569f}));
    const Vector4 clip = p * Vector4(0, 0, 51, 1);
    EXPECT_FLOAT_EQ(clip.w, 51);  // w is +z: the camera looks down +z

    // A point on the top plane of a 60-degree frustum, 10 units out, lands on the top edge.
    const Matrix4x4 q = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // 5.7735 is 10 * tan(30), half the 60-degree vertical angle. The aspect ratio affects x but
    // not y.
    EXPECT_NEAR(q.MultiplyPoint({0, 5.7735026919f, 10}).y, 1, 1e-5f);
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
    // Depth 5 of 0 to 10 maps linearly: 2 * 5 / 10 - 1 = 0. There is no divide by distance as in
    // the perspective case.
    EXPECT_TRUE(VecNear(o.MultiplyPoint({2, -1, 5}), {1, -1, 0}));
    EXPECT_TRUE(VecNear(o.MultiplyPoint({-2, 1, 10}), {-1, 1, 1}));
    EXPECT_TRUE(VecNear(o.MultiplyPoint({0, 0, 0}), {0, 0, -1}));
}

TEST(Matrix4x4, ViewIsTheInverseOfTheCameraTransform) {
    // A camera ten units behind the origin sees it at +10, so view space keeps +z as forward and
    // does not flip the axis.
    EXPECT_TRUE(
        VecNear(Matrix4x4::View({0, 0, -10}, Quaternion::identity()).MultiplyPoint({0, 0, 0}), {0, 0, 10}));

    const Vector3 eye(1, 2, 3);
    const Quaternion rot = Quaternion::Euler(20, 90, 0);
    const Matrix4x4 view = Matrix4x4::View(eye, rot);
    // Scale is held at one because View takes just a position and a rotation.
    EXPECT_TRUE(MatNear(view, Matrix4x4::TRS(eye, rot, Vector3::one()).inverse()));
    // Five units along the camera's forward is straight ahead in view space.
    EXPECT_TRUE(VecNear(view.MultiplyPoint(eye + rot * Vector3::forward() * 5), {0, 0, 5}, 1e-5f));
    EXPECT_TRUE(VecNear(view.MultiplyPoint(eye + rot * Vector3::up()), {0, 1, 0}, 1e-5f));
}

}  // namespace
