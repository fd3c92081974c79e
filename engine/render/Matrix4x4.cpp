/*
 * Builds and applies column-major transforms: element (row, column) sits at m[column * 4 + row],
 * so translation fills m[12] to m[14]. The builders set only what differs from a
 * default-constructed matrix, which must therefore be the identity. In a product the right-hand
 * matrix acts first.
 */
#include "engine/render/Matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t)
{
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s)
{
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q)
{
    Vector3 c[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i) {
        r.m[i * 4 + 0] = c[i].x;
        r.m[i * 4 + 1] = c[i].y;
        r.m[i * 4 + 2] = c[i].z;
    }
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s)
{
    // Scaling the rotated axes gives Translate * Rotate * Scale without multiplying matrices.
    Vector3 c[3] = {q * Vector3::Right() * s.x, q * Vector3::Up() * s.y, q * Vector3::Forward() * s.z};
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i) {
        r.m[i * 4 + 0] = c[i].x;
        r.m[i * 4 + 1] = c[i].y;
        r.m[i * 4 + 2] = c[i].z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Maps view depth -n to -1 and -f to 1, so n and f must differ. With n = 1, f = 3, m[10] is -2 and
// m[14] is -3: z = -3 gives 3, divided by w = 3.
Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float n, float f)
{
    float t = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0] = aspect > 0 ? t / aspect : t;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    // Puts -z into w, so the later divide shrinks distant points.
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    r.m[15] = 0;
    return r;
}

// Maps the box to -1..1 on each axis: l = 0, rt = 4 gives x * 0.5 - 1. Opposite sides must differ.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f)
{
    Matrix4x4 r;
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::View(Vector3 position, Quaternion rotation)
{
    // Inverse of the eye's rotation and translation, then z flipped: forward becomes -z.
    Matrix4x4 inv = Rotate(rotation.Inverse()) * Translate(-position);
    // The flip goes on the left so that it acts last, in eye space.
    return Scale({1, 1, -1}) * inv;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Keeps the divide finite for points in the eye's plane.
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    return {x / w, y / w, z / w};
}

// Skips the divide by w, so it suits affine matrices, not Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out translation, as directions have no position.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace engine
