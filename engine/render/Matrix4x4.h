#pragma once
// A 4x4 float matrix, column-major (m[column * 4 + row]) as GL takes it.
#include "engine/core/Math.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // GL clip space from a right-handed view space looking down -z.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearClip, float farClip);
    // World (left-handed, z forward) to a GL view space, for an eye at position with rotation.
    static Matrix4x4 View(Vector3 position, Quaternion rotation);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
};

}  // namespace engine
