/*
 * Builds, applies, blends and decomposes rotations held as quaternions. Angles enter and leave in
 * degrees and are turned into radians around the trigonometric calls. Euler composes three
 * AngleAxis rotations, and EulerAngles undoes exactly that order, so the two have to change
 * together. The formulas expect unit quaternions.
 */
#include "engine/core/Math.h"

namespace engine {

// The axis may have any length above 1e-5; Normalized turns a shorter one into zero, which leaves
// no axis. 90 degrees about Up gives (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    Vector3 n = axis.Normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg)
{
    // In a product the right factor acts first, hence z, then x, then y.
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
           AngleAxis(zDeg, Vector3::Forward());
}

Vector3 Quaternion::operator*(Vector3 v) const
{
    // Equals q * v * inverse(q) with fewer multiplications, for unit length only. With 90 degrees
    // about Up, Forward gives t = (1.414, 0, 0) and the sum is (1, 0, 0), which is Right.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.Normalized();
    // Normalized returns either about unit length or exactly zero, so this catches a missing
    // direction.
    if (f.SqrMagnitude() < 1e-10f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // Looking along up leaves the cross product empty; with the default up, Forward stands in as
    // the reference.
    if (r.SqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by a component that is not near zero. A half turn about Up has trace -1,
    // which would make s zero here; the m11 branch gets s = 4 and y = 1 instead.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    t = Mathf::Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one sign takes the shorter way round.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float ka, kb;
    // Close to equal, sin(theta) nears zero and the division loses precision, so the weights
    // become linear and the normalization below restores unit length.
    if (dot > 0.9995f) {
        ka = 1 - t;
        kb = t;
    } else {
        float theta = std::acos(dot);
        float s = std::sin(theta);
        ka = std::sin((1 - t) * theta) / s;
        kb = std::sin(t * theta) / s;
    }
    Quaternion q{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vector3 Quaternion::EulerAngles() const
{
    // Inverse of Euler(): rotation y * x * z.
    float sinX = 2 * (w * x - y * z);
    // Rounding can push the value just past 1, where asin returns NaN.
    sinX = Mathf::Clamp(sinX, -1, 1);
    // The x angle stays within -90..90 before wrapping, so a pure turn of 100 degrees about x
    // comes back as (80, 180, 180), the same rotation.
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::abs(sinX) < 0.9999f) {
        ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    } else {
        // Near straight up or down, y and z turn about the same axis; the whole turn is given to
        // y.
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -90 needs the added 360 to become 270.
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
}

}  // namespace engine
