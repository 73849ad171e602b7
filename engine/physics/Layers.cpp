/*
 * Keeps one process-wide table of 32 layer names, filled on first use, which lookups, masks and
 * renames all reach through Names().
 */
#include "engine/physics/Layers.h"

#include <array>
#include <stdexcept>

namespace tb {
namespace {

// The engine's built-in layers; the rest are the game's to name.
std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = [] {
        std::array<std::string, LayerMask::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) noexcept {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them,
    // slot 3 at the start.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[std::size_t(layer)];
}

// Sets one bit per known name: "Default" and "UI" give 1 | 32 = 33.
int LayerMask::GetMask(std::span<const std::string> names) noexcept {
    unsigned mask = 0;
    for (const auto& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return int(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) throw std::out_of_range("layer number must be 0 to 31, got " + std::to_string(layer));
    Names()[std::size_t(layer)] = std::move(name);
}

} // namespace tb
