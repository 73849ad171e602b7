/*
 * Defines small values that are copied freely and own nothing. The vector and colour arithmetic is
 * component by component and inline, while the longer rotation and matrix routines are only
 * declared here. A Quaternion turns vectors directly or goes into Matrix4x4::TRS to be combined
 * with position and scale. Defaults are usable as they are: zero vectors, opaque black and
 * identity rotations and matrices. Scalar division and Lerp do not check their arguments, whereas
 * normalized and the quaternion Inverse have a fallback for degenerate input.
 */
#pragma once
// Value types of the scene: vectors, colours, rotations and 4x4 matrices (single precision,
// left-handed, y up). Euler angles are in degrees and apply z first, then x, then y.
#include <cmath>
#include <cstdint>

namespace tb {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Exact comparison of both components, so results that differ by rounding are unequal; use
    // Approximately per component for a tolerance.
    constexpr bool operator==(const Vector2&) const = default;
    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    [[nodiscard]] static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: from 0 to 10 with t = 1.5 a component becomes 15.
    [[nodiscard]] static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // Leaving out z gives a point in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths as long as the limit is
    // squared too.
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] Vector3 normalized() const {
        float m = magnitude();
        // A vector too short to have a reliable direction becomes zero instead of being divided by
        // almost nothing. Callers can test for that, as LookRotation does.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands decides the sign: Cross(up(), forward()) is (1, 0, 0), which is
    // right(), and swapping them gives (-1, 0, 0).
    [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    [[nodiscard]] static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
};
// Lets the scalar stand on the left as well.
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vector4&) const = default;
};

struct Color {
    // Alpha starts at 1, so a colour given by three numbers is opaque; clear() is the one preset
    // with alpha 0.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha takes part in the arithmetic like the other channels and nothing is clamped, so
    // white() + black() has alpha 2.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    [[nodiscard]] static constexpr Color Lerp(Color x, Color y, float t) { return x + (y - x) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Quaternion {
    // w = 1 makes the default the identity; four zeros would not be a rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // In a * b the right operand turns first, so (a * b) * v equals a * (b * v). The product does
    // not commute, which is why Euler depends on its factor order.
    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expects a unit quaternion; call Normalize first if long chains of products may have drifted.
    [[nodiscard]] Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;

    [[nodiscard]] static Quaternion Euler(Vector3 degrees);
    [[nodiscard]] static Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }
    [[nodiscard]] static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    [[nodiscard]] static Quaternion Inverse(Quaternion q) {
        // Dividing the conjugate by the squared length gives a true inverse for other lengths too:
        // (0, 0, 0, 2) has n = 4 and yields w = 0.5, and 2 * 0.5 = 1.
        float n = Dot(q, q);
        return n > 0 ? Quaternion{-q.x / n, -q.y / n, -q.z / n, q.w / n} : identity();
    }
    // For unit quaternions this is the cosine of half the angle between them, with a negative sign
    // when they lie in opposite hemispheres; Slerp and Angle build on that.
    [[nodiscard]] static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    [[nodiscard]] static Quaternion Normalize(Quaternion q);
    // Interpolates the shorter way round.
    [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    [[nodiscard]] static float Angle(Quaternion a, Quaternion b);
    // Degrees in [0, 360) per axis, the inverse of Euler.
    [[nodiscard]] Vector3 eulerAngles() const;
};

// Column-major 4x4 matrix: m[column][row]; points are column vectors.
struct Matrix4x4 {
    // Each inner brace is a column, so the translation sits in m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4x4 identity() { return {}; }
    // The result scales a point first, then rotates it, then moves it by t. r should be of unit
    // length, or its size leaks into the axes.
    [[nodiscard]] static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // The right operand applies first, so a parent matrix goes on the left of a child's local one.
    [[nodiscard]] Matrix4x4 operator*(const Matrix4x4& o) const;
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;
    // Leaves out the translation column, so directions and offsets turn and scale but do not move.
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
    [[nodiscard]] Matrix4x4 inverse() const;
    // Takes the row first, the reverse of the storage order: (0, 3) reads m[3][0], the x
    // translation.
    [[nodiscard]] float operator()(int row, int column) const { return m[column][row]; }
};

// The tolerance is absolute, not relative. From 128 upwards neighbouring floats lie more than 1e-5
// apart, so the default then demands equality. A NaN argument gives false.
[[nodiscard]] inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

} // namespace tb
