#pragma once
// Plain records of grid path finding. Keys are held inline so a search job owns no
// reference to anything the scripts hold.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// A cell key of at most 61 bytes of UTF-8, held inline.
class PathKey {
public:
    static constexpr std::size_t kCapacity = 61;

    constexpr PathKey() noexcept = default;
    // Throws std::invalid_argument when the text is longer than kCapacity bytes.
    explicit PathKey(std::string_view text);
    // Empty when the text does not fit.
    [[nodiscard]] static std::optional<PathKey> TryFrom(std::string_view text) noexcept;

    [[nodiscard]] std::string_view View() const noexcept { return {m_bytes.data(), m_size}; }
    [[nodiscard]] std::string ToString() const { return std::string(View()); }
    [[nodiscard]] bool Empty() const noexcept { return m_size == 0; }
    [[nodiscard]] std::size_t Size() const noexcept { return m_size; }

    friend bool operator==(const PathKey& a, const PathKey& b) noexcept { return a.View() == b.View(); }

private:
    std::array<char, kCapacity> m_bytes{};
    std::uint8_t m_size = 0;
};

// One map cell as the scripts register it.
struct LuaPathItem {
    float pointX = 0;
    float pointY = 0;  // carried into results, not used by the search
    float pointZ = 0;
    std::int32_t pointType = 0;
    PathKey parentKey;  // empty when registered; written during a search
    PathKey key;
};

// One entry of the open set.
struct FindPathGFHItem {
    float pointG = 0;
    float pointH = 0;
    float pointF = 0;
};

struct Position_str {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Position_str&, const Position_str&) = default;
};

// One point of a found path.
struct PathResultItem {
    Position_str position;
    friend bool operator==(const PathResultItem&, const PathResultItem&) = default;
};

}  // namespace tb

template <>
struct std::hash<tb::PathKey> {
    std::size_t operator()(const tb::PathKey& k) const noexcept { return std::hash<std::string_view>{}(k.View()); }
};
