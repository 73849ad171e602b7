/*
 * Works out how instances are divided into windows. Make leaves perWindow at 1 or more, which the
 * offset methods need because they divide by it.
 */
#include "src/instancing/InstanceLayout.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace tb {

InstanceLayout InstanceLayout::Make(std::uint32_t capacity, InstanceBufferKind kind, std::uint32_t constantWindowSize) {
    if (capacity < 1) throw std::invalid_argument("instance capacity must be at least 1");
    InstanceLayout l;
    l.kind = kind;
    l.capacity = capacity;
    if (kind == InstanceBufferKind::Storage) {
        // Keeps the 32-bit product below from wrapping: 4294967295 / 112 allows at most 38347922
        // instances.
        if (capacity > std::numeric_limits<std::uint32_t>::max() / kItemSize) {
            throw std::invalid_argument("instance capacity " + std::to_string(capacity) + " is too large");
        }
        l.perWindow = capacity;
        l.windowSize = capacity * kItemSize;
        l.windowCount = 1;
    } else {
        if (constantWindowSize < kItemSize) {
            throw std::invalid_argument("constant-buffer window of " + std::to_string(constantWindowSize) +
                                        " bytes holds no instance");
        }
        l.windowSize = constantWindowSize;
        l.perWindow = constantWindowSize / kItemSize;
        // Rounds up: 16384 bytes hold 146 instances with 32 bytes left over, so a capacity of 147
        // takes two windows.
        l.windowCount = (capacity + l.perWindow - 1) / l.perWindow;
    }
    l.totalSize = static_cast<std::size_t>(l.windowCount) * l.windowSize;
    return l;
}

}  // namespace tb
