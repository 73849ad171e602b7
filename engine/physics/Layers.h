#pragma once
// The 32 node layers by name, as a project's settings define them. Layer masks are
// bit sets of layer numbers (bit n for layer n).
#include <span>
#include <string>
#include <string_view>

namespace tb {

class LayerMask {
public:
    static constexpr int kCount = 32;
    static constexpr int kEverything = ~0;

    // -1 for a name no layer has.
    [[nodiscard]] static int NameToLayer(std::string_view name) noexcept;
    // "" for an unnamed layer or a number out of range.
    [[nodiscard]] static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    [[nodiscard]] static int GetMask(std::span<const std::string> names) noexcept;
    // Names a layer (an empty name frees it); throws std::out_of_range for a bad number.
    static void SetLayerName(int layer, std::string name);
};

} // namespace tb
