#pragma once
// One agent of a draw group, as the packing job reads it.

#include "engine/core/Math.h"

#include <cstdint>

namespace tb {

struct ItemData {
    std::int32_t id = 0;
    std::int32_t isAvailable = 0;
    Vector3 position{};
    Vector3 forward{};   // kept for the caller; every instance faces along (1, 1, 1)
    Vector3 scale{1, 1, 1};
    Vector4 animaInfo{255, 255, 255, 255};   // passed to the shader as "_BaseColor"
    Vector3 up{0, 1, 0};
};

}  // namespace tb
