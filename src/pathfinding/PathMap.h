#pragma once
// A registered map of cells: the cells in registration order (the first cell of a key
// stays), their keys, and the search data derived from them once, so that every
// request reads one shared, immutable map instead of copying and hashing text keys.

#include "src/pathfinding/PathTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tb {

// Key text of cell keys: "ix_0_iz" for the three-part format (keyStep 3), "ix_iz" otherwise.
[[nodiscard]] constexpr bool IsThreePartKeyStep(int keyStep) noexcept { return keyStep == 3; }

// floor((point + gridSize * offset) / gridSize) in single precision, as a 32-bit integer.
// Indices beyond the 32-bit range saturate; a NaN index reads 0.
[[nodiscard]] std::int32_t CellIndex(float point, int offset, float gridSize) noexcept;
[[nodiscard]] PathKey FormatCellKey(std::int32_t ix, std::int32_t iz, bool threePart);
// The indices of a key written exactly as FormatCellKey writes it; empty for any other text.
[[nodiscard]] std::optional<std::pair<std::int32_t, std::int32_t>> ParseCellKey(std::string_view key,
                                                                               bool threePart) noexcept;

// Neighbour order of a search: (+1,0) (-1,0) (0,+1) (0,-1) (-1,+1) (+1,+1) (+1,-1) (-1,-1).
inline constexpr std::array<std::pair<int, int>, 8> kNeighbourOffsets{{
    {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}};

// The registered cell (index) found under each neighbour key of every cell, for one key format.
struct PathGrid {
    static constexpr std::int32_t kNone = -1;
    float gridSize = 1;
    bool threePart = true;
    std::vector<std::array<std::int32_t, 8>> neighbours;
};

class PathMap {
public:
    static constexpr std::int32_t kNoParent = -1;
    static constexpr std::int32_t kMissingParent = -2;  // a parent key that names no cell

    // Throws std::invalid_argument for a cell whose position is not finite.
    explicit PathMap(std::span<const LuaPathItem> cells);

    [[nodiscard]] std::size_t Size() const noexcept { return m_cells.size(); }
    [[nodiscard]] std::span<const LuaPathItem> Cells() const noexcept { return m_cells; }
    [[nodiscard]] std::int32_t IndexOf(const PathKey& key) const noexcept;
    [[nodiscard]] const LuaPathItem* Find(const PathKey& key) const noexcept;

    // Per cell: an index into DistinctTypes(), and the registered parent as a cell index
    // (kNoParent when the registered parent key is empty, kMissingParent when it names no cell).
    [[nodiscard]] std::span<const std::uint32_t> TypeIds() const noexcept { return m_typeIds; }
    [[nodiscard]] std::span<const std::int32_t> DistinctTypes() const noexcept { return m_types; }
    [[nodiscard]] std::span<const std::int32_t> RegisteredParents() const noexcept { return m_parents; }

    // The neighbour table for one key format, built on first use. Safe from any thread.
    [[nodiscard]] std::shared_ptr<const PathGrid> Grid(float gridSize, int keyStep) const;

private:
    std::vector<LuaPathItem> m_cells;
    std::unordered_map<PathKey, std::int32_t> m_index;
    std::vector<std::uint32_t> m_typeIds;
    std::vector<std::int32_t> m_types;
    std::vector<std::int32_t> m_parents;

    mutable std::mutex m_gridMutex;
    mutable std::vector<std::shared_ptr<const PathGrid>> m_grids;  // newest last, a few formats
};

}  // namespace tb
