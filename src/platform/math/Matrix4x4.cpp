/*
 * Builds 4x4 transforms and applies them to points, directions and other matrices. Storage is
 * m[col][row] while operator() takes (row, col), so the same entry appears with its indices in
 * either order below. Builders start from a default matrix, which is the identity, and overwrite
 * the entries they need; Perspective starts from zeros instead. TRS and View rest on Rotate, and
 * MultiplyPoint on the Vector4 product. Results are returned as new matrices, so the operands stay
 * unchanged.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

// Perspective needs this because a default matrix has 1 at (3, 3), which would add 1 to the clip w
// that should equal view z.
Matrix4x4 zeroMatrix() {
    Matrix4x4 r;
    for (auto& col : r.m)
        for (float& v : col) v = 0.0f;
    return r;
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 out = Rotate(r);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns of the rotation gives R * S, so a point is scaled first, then
        // rotated, then moved. With s = (2, 1, 1), no rotation and t = (5, 0, 0), the point (1, 0,
        // 0) becomes (7, 0, 0).
        out.m[0][row] *= s.x;
        out.m[1][row] *= s.y;
        out.m[2][row] *= s.z;
    }
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    return out;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 out;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    return out;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    // The formulas below give a pure rotation only for a unit quaternion. One of nearly zero
    // length normalises to the identity.
    const Quaternion q = rotation.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 out;
    // Check with 90 degrees about y, q = (0, 0.7071, 0, 0.7071): yy and wy are 0.5, so (0, 0) and
    // (2, 2) become 0, (0, 2) becomes 1 and (2, 0) becomes -1, which turns +z into +x.
    out(0, 0) = 1.0f - 2.0f * (yy + zz);
    out(0, 1) = 2.0f * (xy - wz);
    out(0, 2) = 2.0f * (xz + wy);
    out(1, 0) = 2.0f * (xy + wz);
    out(1, 1) = 1.0f - 2.0f * (xx + zz);
    out(1, 2) = 2.0f * (yz - wx);
    out(2, 0) = 2.0f * (xz - wy);
    out(2, 1) = 2.0f * (yz + wx);
    out(2, 2) = 1.0f - 2.0f * (xx + yy);
    return out;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 out;
    out.m[0][0] = s.x;
    out.m[1][1] = s.y;
    out.m[2][2] = s.z;
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // View z = near maps to clip z / w = -1 and z = far to +1; w_clip = +z because the camera looks down +z.
    const float f = static_cast<float>(1.0 / std::tan(fovYDegrees * kDeg2Rad * 0.5));
    Matrix4x4 out = zeroMatrix();
    // The field of view is vertical: 90 degrees gives f = 1, and an aspect of 2 then halves x. The
    // aspect must not be 0, nor may zNear equal zFar.
    out(0, 0) = f / aspect;
    out(1, 1) = f;
    // With near 1 and far 3 these two entries are 2 and -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3
    // gives (6 - 3) / 3 = 1.
    out(2, 2) = (zFar + zNear) / (zFar - zNear);
    out(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    out(3, 2) = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 out;
    // Each axis is scaled and shifted so that its range lands on [-1, 1]. For left 0 and right 800
    // the scale is 0.0025 and the offset -1, so x = 800 gives 1. The bottom row stays that of the
    // identity, so w remains 1.
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = 2.0f / (zFar - zNear);
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return out;
}

Matrix4x4 Matrix4x4::View(const Vector3& eye, const Quaternion& rot) {
    // A rigid transform inverts exactly as R^T followed by -R^T eye; no general inverse needed.
    Matrix4x4 out = Rotate(rot).transpose();
    // The eye position expressed along the camera's axes. An unrotated camera at (0, 0, -10) gets
    // the translation (0, 0, 10), placing the world origin 10 units ahead of it.
    const Vector3 t = out.MultiplyVector(eye);
    out.m[3][0] = -t.x;
    out.m[3][1] = -t.y;
    out.m[3][2] = -t.z;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 out;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Rows of this matrix meet columns of o, so the product applies o first and this
            // matrix second; swapping the operands changes the result.
            for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[col][k];
            out.m[col][row] = sum;
        }
    return out;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    Vector4 out;
    for (int row = 0; row < 4; ++row)
        out[row] = m[0][row] * v.x + m[1][row] * v.y + m[2][row] * v.z + m[3][row] * v.w;
    return out;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion through the 2x2 sub-determinants of the top and bottom row pairs, in double.
    double a[4][4];  // a[row][col]
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = m[c][r];

    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    // Each s is paired with the c taken from the two columns it leaves out: s0 uses columns 0 and
    // 1, c5 uses 2 and 3. The signs alternate with those column choices and must stay matched.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

    // Singular means tiny against the largest determinant rows of this size could have (Hadamard's
    // bound), so that a uniformly small but healthy scale is still inverted.
    double bound = 1.0;
    // For a uniform scale of 0.001 both the determinant and this product are about 1e-9, a ratio
    // of 1, so the matrix is inverted.
    for (const auto& row : a)
        bound *= std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2] + row[3] * row[3]);
    // NaN or infinite entries also end here. The result alone does not tell a caller whether the
    // inversion failed.
    if (!std::isfinite(det) || det == 0.0 || std::fabs(det) <= 1e-12 * bound) return identity();

    const double k = 1.0 / det;
    double b[4][4];
    // b is the transposed cofactor matrix times 1 / det: b[r][c] comes from the cofactor of
    // a[c][r], which is why the first two columns use the c terms and the last two the s terms.
    b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k;
    b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k;
    b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k;
    b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k;
    b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k;
    b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k;
    b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k;
    b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k;
    b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k;
    b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k;
    b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k;
    b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k;
    b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
    b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
    b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k;
    b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k;

    Matrix4x4 out;
    // Rounding to float waits until here, and the indices swap back to column-major storage.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = static_cast<float>(b[r][c]);
    return out;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.m[c][r] = m[r][c];
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 v = *this * Vector4(p, 1.0f);
    // A point on the camera plane (w = 0) has no projection; hand back the undivided coordinates.
    if (v.w == 0.0f) return v.xyz();
    // For affine matrices w is 1 and the division changes nothing; projections need it.
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    // The bottom row is ignored, so this matches MultiplyPoint only when that row is (0, 0, 0, 1).
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    // Translation is left out, which suits directions and offsets; rotation and scale still apply,
    // so the length can change.
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}
