/*
 * Plain structs without shared state, whose operators return new values except for the compound
 * assignments. Public angles are in degrees. The == operators compare exactly, so computed
 * positions are better compared with Approximately. Normalized and Angle turn degenerate vectors
 * into zero, while plain division has no such guard.
 */
#pragma once
// Small value types of the engine: vectors, rotations, colours and rectangles.
#include <algorithm>
#include <cmath>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// lo must not exceed hi, as std::clamp requires.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
// Interpolation with the fraction clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Not guarded: a zero s gives infinities or NaN.
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Lengths up to 1e-5 give the zero vector, so the result is not always of unit length and
    // callers that need a direction must check.
    Vector2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
    static constexpr Vector2 Zero() { return {0, 0}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root; compare it with a squared limit, as 1e-10 stands for a distance of
    // 1e-5.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(Right, Up) is Forward and the swapped call gives its negative. Parallel
    // vectors give zero.
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // The engine's == for positions: closer than 1e-5.
    static bool Approximately(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to)
    {
        // One root of the product instead of two lengths.
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0;
        // Rounding can take the ratio slightly outside -1..1, where acos returns NaN. Right
        // against Up has a dot product of 0 and gives 90.
        return std::acos(std::clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Multiplies component by component, unlike Dot, which sums the products.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        // The fraction is clamped, so the result does not run past either end: t = 1.5 gives the
        // same as t = 1.
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
};

// Lets the scalar stand on the left as well.
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

// Rotations; Euler angles in degrees, applied in the order z, x, y (left-handed, y up).
struct Quaternion {
    // The default is the identity, not all zeros, so an unset rotation leaves vectors unchanged.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Turns Forward onto the given direction; a zero direction gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // t is clamped to 0..1, and the result is normalized.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    Vector3 EulerAngles() const;
    // The conjugate, which is the inverse only for a unit quaternion.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // (a * b) * v equals a * (b * v), so b is applied first and swapping the factors changes the
    // rotation.
    Quaternion operator*(Quaternion o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    // Compares components, so q and -q differ here although they rotate alike.
    bool operator==(const Quaternion&) const = default;
};

struct Color {
    // Opaque white by default. Components are stored as given, without clamping.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    // Leaving out the alpha gives an opaque colour.
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    bool operator==(const Rect&) const = default;
    // All four edges count as inside: Rect(10, 0, 20, 5) holds x = 10 and x = 30, so two
    // rectangles sharing an edge both contain its points. A negative width or height contains
    // nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

}  // namespace engine
