#pragma once
// Where each instance's 112 bytes sit in a draw group's buffer. The buffer is cut into
// windows; window w starts at w * windowSize and holds up to P instances as three arrays:
// P object-to-world matrices, then P world-to-object matrices, then P float4 values.
// A storage buffer is one window holding every instance; a constant buffer binds one
// window per draw, so the window is the platform's largest constant-buffer range.

#include <cstddef>
#include <cstdint>

namespace tb {

enum class InstanceBufferKind : std::uint8_t { Storage, Constant };

struct InstanceLayout {
    static constexpr std::uint32_t kItemSize = 112;         // two packed matrices and a float4
    static constexpr std::uint32_t kPackedMatrixSize = 48;
    static constexpr std::uint32_t kFloat4Size = 16;
    // The largest constant-buffer window the GLES 3 minimum guarantees.
    static constexpr std::uint32_t kDefaultConstantWindow = 16384;

    InstanceBufferKind kind = InstanceBufferKind::Storage;
    std::uint32_t capacity = 0;
    std::uint32_t windowSize = 0;      // bytes per window
    std::uint32_t perWindow = 0;       // P
    std::uint32_t windowCount = 0;
    std::size_t totalSize = 0;         // bytes of the whole buffer

    // Throws std::invalid_argument for a capacity below 1, or a constant window too small
    // for one instance.
    [[nodiscard]] static InstanceLayout Make(std::uint32_t capacity, InstanceBufferKind kind,
                                             std::uint32_t constantWindowSize = kDefaultConstantWindow);

    // Byte offsets, within a window, of the three per-instance arrays.
    [[nodiscard]] constexpr std::uint32_t WorldToObjectOffset() const noexcept { return perWindow * kPackedMatrixSize; }
    [[nodiscard]] constexpr std::uint32_t BaseColorOffset() const noexcept { return perWindow * 2 * kPackedMatrixSize; }

    // Byte offsets of instance k's three elements in the whole buffer.
    [[nodiscard]] constexpr std::size_t WindowStart(std::size_t k) const noexcept {
        return static_cast<std::size_t>(k / perWindow) * windowSize;
    }
    [[nodiscard]] constexpr std::size_t ObjectToWorldAt(std::size_t k) const noexcept {
        return WindowStart(k) + (k % perWindow) * kPackedMatrixSize;
    }
    [[nodiscard]] constexpr std::size_t WorldToObjectAt(std::size_t k) const noexcept {
        return WindowStart(k) + WorldToObjectOffset() + (k % perWindow) * kPackedMatrixSize;
    }
    [[nodiscard]] constexpr std::size_t BaseColorAt(std::size_t k) const noexcept {
        return WindowStart(k) + BaseColorOffset() + (k % perWindow) * kFloat4Size;
    }
    // Windows that hold `count` instances.
    [[nodiscard]] constexpr std::uint32_t WindowsInUse(std::size_t count) const noexcept {
        return static_cast<std::uint32_t>((count + perWindow - 1) / perWindow);
    }
};

}  // namespace tb
