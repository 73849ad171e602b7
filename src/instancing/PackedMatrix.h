#pragma once
// The upper three rows of an affine 4x4 matrix, column by column (the last row 0 0 0 1 is
// implied): the 48 bytes per matrix that the crowd shader reads.

#include "engine/core/Math.h"

namespace tb {

struct PackedMatrix {
    float c0x = 0, c0y = 0, c0z = 0;
    float c1x = 0, c1y = 0, c1z = 0;
    float c2x = 0, c2y = 0, c2z = 0;
    float c3x = 0, c3y = 0, c3z = 0;

    constexpr PackedMatrix() = default;
    explicit PackedMatrix(const Matrix4x4& m) noexcept { SetData(m); }

    void SetData(const Matrix4x4& m) noexcept {
        c0x = m.m[0][0], c0y = m.m[0][1], c0z = m.m[0][2];
        c1x = m.m[1][0], c1y = m.m[1][1], c1z = m.m[1][2];
        c2x = m.m[2][0], c2y = m.m[2][1], c2z = m.m[2][2];
        c3x = m.m[3][0], c3y = m.m[3][1], c3z = m.m[3][2];
    }
    // The full matrix again, with the implied last row.
    [[nodiscard]] Matrix4x4 ToMatrix() const noexcept {
        Matrix4x4 m;
        m.m[0][0] = c0x, m.m[0][1] = c0y, m.m[0][2] = c0z, m.m[0][3] = 0;
        m.m[1][0] = c1x, m.m[1][1] = c1y, m.m[1][2] = c1z, m.m[1][3] = 0;
        m.m[2][0] = c2x, m.m[2][1] = c2y, m.m[2][2] = c2z, m.m[2][3] = 0;
        m.m[3][0] = c3x, m.m[3][1] = c3y, m.m[3][2] = c3z, m.m[3][3] = 1;
        return m;
    }
    constexpr bool operator==(const PackedMatrix&) const = default;
};
static_assert(sizeof(PackedMatrix) == 48);

}  // namespace tb
