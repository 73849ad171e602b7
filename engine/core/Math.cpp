/*
 * Builds, combines and takes apart rotations and 4x4 transforms. Angles enter and leave in degrees
 * and are turned into radians only around the trigonometric calls. Euler multiplies three
 * AngleAxis turns, and eulerAngles reads the same turn order back out of the matrix form of a
 * quaternion. TRS rotates scaled axes with the quaternion-vector product to fill its columns,
 * which the matrix product, the Multiply methods and inverse then read as m[column][row]. The
 * functions work on copies and share no state.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace tb {

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q*, expanded.
    Vector3 u{x, y, z};
    // This short form holds only for a unit quaternion. For 90 degrees about y, (0, 0.707, 0,
    // 0.707), and v = (0, 0, 1): t = (1.414, 0, 0), and the sum is (0, 0, 1) + (1, 0, 0) + (0, 0,
    // -1) = (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // The half angle is used because the quaternion acts on a vector twice, once from each side.
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float n = std::sqrt(Dot(q, q));
    return n > 1e-12f ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : identity();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosTheta = Dot(a, b);
    // q and -q are the same rotation, so flipping b when the dot product is negative selects the
    // shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Here sin(theta) is close to 0 and the division below would lose precision. A straight blend
    // is accurate enough, but it cuts inside the unit sphere and so needs normalizing.
    if (cosTheta > 0.9995f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t});
    }
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    // The weights keep a unit result for unit inputs. For rotations 90 degrees apart theta is 45
    // degrees, so t = 0.5 gives both weights 0.383 / 0.707 = 0.541.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // fabs makes q and -q count as equal, and min keeps a rounding excess above 1 out of acos.
    float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // Turns below roughly 0.16 degrees read as exactly 0, since acos is too noisy that close to 1.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    // The cross product vanishes when up is zero or parallel to f. World forward then stands in
    // for up, and if that is parallel too, the fixed right axis is used.
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f).normalized();
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::right();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch first solves for a component that cannot be near zero, since s is four times
    // that component and divides the others. Identity has trace 3, so s = 4 and w = 1.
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
    return Normalize(q);
}

Vector3 Quaternion::eulerAngles() const {
    // Matrix entries of R = Ry Rx Rz that isolate the three angles.
    Quaternion q = Normalize(*this);
    float m12 = 2 * (q.y * q.z - q.w * q.x); // -sin(x)
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // The four entries read below all carry the factor cos(x). Near x = 90 or -90 it vanishes and
    // atan2 would see only noise.
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole remaining turn into y.
        ex = sx > 0 ? 1.5707963f : -1.5707963f;
        float m01 = 2 * (q.x * q.y - q.w * q.z);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        // At x = 90 the two entries are the sine and cosine of y - z, at x = -90 the negated sine
        // and the cosine of y + z, hence the sign switch. Euler(90, 50, 20) reads back as (90, 30,
        // 0).
        ey = std::atan2(-m01 * (sx > 0 ? -1.0f : 1.0f), m00);
        ez = 0;
    }
    auto wrap = [](float radians) {
        float d = std::fmod(radians * kRad2Deg, 360.0f);
        if (d < 0) d += 360.0f;
        // Adding 360 to a tiny negative angle can round to 360 itself, so values this close to a
        // full turn become 0.
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out;
    // Each column is the image of one scaled axis, so scale acts before rotation.
    Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
    out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
    out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
    out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k][r] * o.m[c][k];
            out.m[c][r] = sum;
        }
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // The divide matters only for projective matrices; a TRS matrix gives w = 1. With w = 0 the
    // undivided values are returned.
    return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan on a copy; a singular matrix yields all zeros.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = (*this)(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The largest remaining entry of the column was picked as pivot, so if even that is near
        // zero no row can fill the column.
        if (std::fabs(a[pivot][col]) < 1e-12f) {
            Matrix4x4 zero;
            for (auto& column : zero.m)
                for (float& v : column) v = 0;
            return zero;
        }
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            float f = a[r][col];
            if (f == 0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][c + 4];
    // The right half now holds the inverse by row, so the indices swap to match column-major
    // storage.
    return out;
}

} // namespace tb
