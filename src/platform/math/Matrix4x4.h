#pragma once
// Column-major 4x4 matrix (m[col][row]), as OpenGL expects it; column vectors, M * v.
#include "platform/math/Quaternion.h"

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& r);
    static Matrix4x4 Scale(const Vector3& s);
    // Left-handed view space looking down +z; clip space z in [-1, 1].
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-camera matrix of a camera at `eye` with rotation `rot` (inverse of its TRS without scale).
    static Matrix4x4 View(const Vector3& eye, const Quaternion& rot);

    float operator()(int row, int col) const { return m[col][row]; }
    float& operator()(int row, int col) { return m[col][row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    Matrix4x4 inverse() const;  // general inverse; identity for singular matrices
    Matrix4x4 transpose() const;
    Vector3 MultiplyPoint(const Vector3& p) const;  // with perspective divide (skipped when w is 0)
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    const float* data() const { return &m[0][0]; }
};
