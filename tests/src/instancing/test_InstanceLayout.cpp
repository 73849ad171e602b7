// Where instance bytes go in both buffer layouts.

#include "src/instancing/InstanceLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tb {
namespace {

// An instance takes 48 + 48 + 16 = 112 bytes, stored as three arrays one after the other. For 1000
// instances the second array starts at 48000, the third at 96000, and the end is 112000.
TEST(InstanceLayout, StorageBufferIsOneWindowOfEveryInstance) {
    const auto l = InstanceLayout::Make(1000, InstanceBufferKind::Storage);
    EXPECT_EQ(l.windowCount, 1u);
    EXPECT_EQ(l.perWindow, 1000u);
    EXPECT_EQ(l.windowSize, 112000u);
    EXPECT_EQ(l.totalSize, 112000u);
    EXPECT_EQ(l.WorldToObjectOffset(), 48000u);
    EXPECT_EQ(l.BaseColorOffset(), 96000u);
    EXPECT_EQ(l.ObjectToWorldAt(999), 999u * 48);
    EXPECT_EQ(l.WorldToObjectAt(2), 48000u + 96);
    EXPECT_EQ(l.BaseColorAt(3), 96000u + 48);
}

// A window holds window / 112 instances rounded down, and the window count is capacity / perWindow
// rounded up, so one instance beyond 146 costs a second window.
TEST(InstanceLayout, ConstantBufferWindows) {
    struct Case {
        std::uint32_t capacity, window, perWindow, windows;
    } cases[] = {
        {300, 16384, 146, 3},   // 16384 / 112 = 146
        {146, 16384, 146, 1},
        {147, 16384, 146, 2},
        {1, 16384, 146, 1},
        {5, 112, 1, 5},
        {10, 1000, 8, 2},       // window size need not be a multiple of 112
    };
    for (const auto& c : cases) {
        const auto l = InstanceLayout::Make(c.capacity, InstanceBufferKind::Constant, c.window);
        EXPECT_EQ(l.perWindow, c.perWindow) << c.capacity;
        EXPECT_EQ(l.windowCount, c.windows) << c.capacity;
        // Whole windows are counted, unused tail included: 8 instances fill 896 of 1000 bytes, yet
        // two windows take 2000.
        EXPECT_EQ(l.totalSize, std::size_t{c.windows} * c.window) << c.capacity;
    }
    // With no window size passed, 16384 bytes applies.
    const auto l = InstanceLayout::Make(300, InstanceBufferKind::Constant);
    // instance 146 opens the second window at its first slot
    EXPECT_EQ(l.ObjectToWorldAt(146), 16384u);
    // Array starts inside a window depend on its 146 slots, not on the total capacity. Instance
    // 147 is slot 1 of the second window.
    EXPECT_EQ(l.WorldToObjectAt(147), 16384u + 146 * 48 + 48);
    // 299 = 2 * 146 + 7, so this is slot 7 of the third window.
    EXPECT_EQ(l.BaseColorAt(299), 2u * 16384 + 146 * 96 + 7 * 16);
    EXPECT_EQ(l.WindowsInUse(0), 0u);
    EXPECT_EQ(l.WindowsInUse(146), 1u);
    EXPECT_EQ(l.WindowsInUse(147), 2u);
}

TEST(InstanceLayout, RefusesLayoutsThatHoldNothing) {
    EXPECT_THROW((void)InstanceLayout::Make(0, InstanceBufferKind::Storage), std::invalid_argument);
    // 100 bytes cannot hold even one instance of 112.
    EXPECT_THROW((void)InstanceLayout::Make(10, InstanceBufferKind::Constant, 100), std::invalid_argument);
    EXPECT_THROW((void)InstanceLayout::Make(0xffffffffu, InstanceBufferKind::Storage), std::invalid_argument);
}

}  // namespace
}  // namespace tb
