/*
 * Checks conversion between 32-bit floats and half floats, first against fixed bit patterns for
 * signed zero, overflow to infinity, subnormals and rounding ties, then by sending every finite
 * half to float and back.
 */
#include "src/instancing/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tb {
namespace {

TEST(HalfFloat, KnownValuesAndRoundTrips) {
    struct Case {
        float value;
        std::uint16_t half;
    } cases[] = {
        {0.0f, 0x0000}, {-0.0f, 0x8000}, {1.0f, 0x3c00}, {-2.0f, 0xc000}, {0.5f, 0x3800},
        {65504.0f, 0x7bff}, {1e6f, 0x7c00}, {5.9604645e-8f, 0x0001}, {6.1035156e-5f, 0x0400},
        {1.0009765625f, 0x3c01}, {1.00048828125f, 0x3c00} /* tie: even */, {1.00146484375f, 0x3c02},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::numeric_limits<float>::quiet_NaN()))));
    // every finite half survives the trip back and forth
    for (std::uint32_t h = 0; h < 0x10000; ++h) {
        // An exponent with all bits set means infinity or NaN, and a NaN's exact bits need not
        // survive conversion.
        if ((h & 0x7c00u) == 0x7c00u) continue;
        ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<std::uint16_t>(h))), h) << h;
    }
}

}  // namespace
}  // namespace tb
