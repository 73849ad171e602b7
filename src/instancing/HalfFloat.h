/*
 * Converts between 32-bit and 16-bit floats by moving the sign, exponent and mantissa fields,
 * shifting the exponent bias between 127 and 15. Subnormals, infinities and NaN take their own
 * branches.
 */
#pragma once
// IEEE half-precision floats, the texel format of baked vertex animation.

#include <bit>
#include <cstdint>

namespace tb {

// Rounds to nearest even; out-of-range values become infinities, NaN stays NaN.
[[nodiscard]] constexpr std::uint16_t FloatToHalf(float value) noexcept {
    const std::uint32_t f = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = (f >> 16) & 0x8000u;
    const std::uint32_t exp = (f >> 23) & 0xffu;
    std::uint32_t mant = f & 0x7fffffu;
    // Setting a fixed mantissa bit keeps a NaN from becoming an infinity.
    if (exp == 0xff) return static_cast<std::uint16_t>(sign | 0x7c00u | (mant ? 0x200u : 0u));
    const int e = static_cast<int>(exp) - 127 + 15;
    if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7c00u);
    if (e <= 0) {
        // Below 2^-25, under half the smallest subnormal, only the sign remains.
        if (e < -10) return static_cast<std::uint16_t>(sign);
        mant |= 0x800000u;
        // The implicit leading bit is now explicit. For 2^-24, e is -9 and the shift 23, giving 1.
        const int shift = 14 - e;
        std::uint32_t half = mant >> shift;
        const std::uint32_t rest = mant & ((1u << shift) - 1), mid = 1u << (shift - 1);
        if (rest > mid || (rest == mid && (half & 1u))) ++half;
        return static_cast<std::uint16_t>(sign | half);
    }
    std::uint32_t half = (static_cast<std::uint32_t>(e) << 10) | (mant >> 13);
    const std::uint32_t rest = mant & 0x1fffu;
    // For example, 65520 ties above 0x7bff and carries to 0x7c00, infinity.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;   // may carry into the exponent: still right
    return static_cast<std::uint16_t>(sign | half);
}

[[nodiscard]] constexpr float HalfToFloat(std::uint16_t h) noexcept {
    const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
    const std::uint32_t exp = (h >> 10) & 0x1fu;
    std::uint32_t mant = h & 0x3ffu;
    if (exp == 0) {
        // Zero must leave here, or the loop below would never end.
        if (mant == 0) return std::bit_cast<float>(sign);
        int e = -1;
        do {
            ++e;
            mant <<= 1;
        } while ((mant & 0x400u) == 0);
        // For h = 1, ten shifts leave e at 9 and the exponent field at 103, which is 2^-24.
        return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(127 - 15 - e) << 23) | ((mant & 0x3ffu) << 13));
    }
    if (exp == 31) return std::bit_cast<float>(sign | 0x7f800000u | (mant << 13));
    return std::bit_cast<float>(sign | ((exp + 127 - 15) << 23) | (mant << 13));
}

}  // namespace tb
