/*
 * Builds the shared map that searches read: cells are stored once per key, and their types and
 * parents are turned into small integers. Positions become cell indices through CellIndex, and
 * indices become key text through FormatCellKey, with ParseCellKey as its strict inverse. Grid()
 * joins the two sides by computing each cell's eight neighbour indices from its position and
 * looking them up among the indices parsed from the keys. Cell data is fixed after construction;
 * the list of neighbour tables is the one part that changes later, under a mutex.
 */
#include "src/pathfinding/PathMap.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tb {

std::int32_t CellIndex(float point, int offset, float gridSize) noexcept {
    const float index = std::floor((point + gridSize * static_cast<float>(offset)) / gridSize);
    // NaN fails both comparisons below, and converting it or an out-of-range float to an integer
    // is undefined, so these cases must go first. The upper bound is 2^31 itself, since a float
    // cannot hold 2^31 - 1.
    if (std::isnan(index)) return 0;
    if (index >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (index < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(index);
}

PathKey FormatCellKey(std::int32_t ix, std::int32_t iz, bool threePart) {
    // The longest key is two 11-character numbers around "_0_", 25 characters, so neither this
    // buffer nor a PathKey can overflow.
    char text[32];
    char* p = std::to_chars(text, text + sizeof text, ix).ptr;
    for (char c : std::string_view(threePart ? "_0_" : "_")) *p++ = c;
    p = std::to_chars(p, text + sizeof text, iz).ptr;
    return PathKey(std::string_view(text, static_cast<std::size_t>(p - text)));
}

// With three parts "4_0_-7" gives {4, -7}. With two parts "4_0_7" is refused, because the second
// number ends before the text does.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseCellKey(std::string_view key, bool threePart) noexcept {
    std::int32_t ix = 0, iz = 0;
    const char* first = key.data();
    const char* last = key.data() + key.size();
    auto r = std::from_chars(first, last, ix);
    if (r.ec != std::errc{}) return std::nullopt;
    const std::string_view sep = threePart ? "_0_" : "_";
    if (std::string_view(r.ptr, static_cast<std::size_t>(last - r.ptr)).substr(0, sep.size()) != sep) return std::nullopt;
    auto r2 = std::from_chars(r.ptr + sep.size(), last, iz);
    if (r2.ec != std::errc{} || r2.ptr != last) return std::nullopt;
    // Only the exact text the formatter writes is that cell's key ("01_0_2" is not).
    if (FormatCellKey(ix, iz, threePart).View() != key) return std::nullopt;
    return std::pair{ix, iz};
}

PathMap::PathMap(std::span<const LuaPathItem> cells) {
    m_cells.reserve(cells.size());
    m_index.reserve(cells.size());
    for (const LuaPathItem& cell : cells) {
        // Tested before the duplicate check, so a bad position throws even in a cell that would
        // have been dropped.
        if (!std::isfinite(cell.pointX) || !std::isfinite(cell.pointY) || !std::isfinite(cell.pointZ)) {
            throw std::invalid_argument("path cell " + cell.key.ToString() + " has a position that is not a finite number");
        }
        // The index stored is the slot push_back fills next, so m_index and m_cells stay in step.
        // A repeated key adds to neither.
        if (m_index.try_emplace(cell.key, static_cast<std::int32_t>(m_cells.size())).second) m_cells.push_back(cell);
    }
    // A second pass, because a parent key may name a cell registered later. Types are numbered in
    // order of first appearance: 5, 7, 5 gives ids 0, 1, 0 and m_types {5, 7}.
    std::unordered_map<std::int32_t, std::uint32_t> typeIds;
    m_typeIds.reserve(m_cells.size());
    m_parents.reserve(m_cells.size());
    for (const LuaPathItem& cell : m_cells) {
        auto [it, added] = typeIds.try_emplace(cell.pointType, static_cast<std::uint32_t>(m_types.size()));
        if (added) m_types.push_back(cell.pointType);
        m_typeIds.push_back(it->second);
        if (cell.parentKey.Empty()) {
            m_parents.push_back(kNoParent);
        } else {
            const std::int32_t parent = IndexOf(cell.parentKey);
            m_parents.push_back(parent >= 0 ? parent : kMissingParent);
        }
    }
}

std::int32_t PathMap::IndexOf(const PathKey& key) const noexcept {
    auto it = m_index.find(key);
    return it == m_index.end() ? -1 : it->second;
}

const LuaPathItem* PathMap::Find(const PathKey& key) const noexcept {
    const std::int32_t i = IndexOf(key);
    return i < 0 ? nullptr : &m_cells[static_cast<std::size_t>(i)];
}

namespace {

// Cells by their key's indices: a dense table when the keys fill their bounding box
// reasonably, a hash map otherwise.
class CellLocator {
public:
    CellLocator(std::span<const LuaPathItem> cells, bool threePart) {
        std::vector<std::pair<std::int64_t, std::int64_t>> coords(cells.size());
        std::vector<bool> valid(cells.size(), false);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A cell whose key is not in this format gets no entry, so it is never found as a
            // neighbour, though it still has a row of its own in the grid.
            if (auto c = ParseCellKey(cells[i].key.View(), threePart)) {
                coords[i] = *c;
                valid[i] = true;
                if (m_count++ == 0) {
                    m_minX = m_maxX = c->first;
                    m_minZ = m_maxZ = c->second;
                }
                m_minX = std::min<std::int64_t>(m_minX, c->first);
                m_maxX = std::max<std::int64_t>(m_maxX, c->first);
                m_minZ = std::min<std::int64_t>(m_minZ, c->second);
                m_maxZ = std::max<std::int64_t>(m_maxZ, c->second);
            }
        }
        if (m_count == 0) return;
        m_width = m_maxX - m_minX + 1;
        const std::int64_t height = m_maxZ - m_minZ + 1;
        // Allows about four slots per cell plus a fixed allowance. 100 cells give 1424, so a 10 by
        // 10 box is dense, while two cells 2000 columns apart (limit 1032) go to the hash map.
        const auto limit = static_cast<std::int64_t>(4 * m_count + 1024);
        // Each side is checked first: keys far apart would overflow the area.
        m_dense = m_width <= limit && height <= limit && m_width * height <= limit;
        const std::int64_t area = m_dense ? m_width * height : 0;
        if (m_dense) {
            m_table.assign(static_cast<std::size_t>(area), PathGrid::kNone);
        } else {
            m_hash.reserve(m_count);
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!valid[i]) continue;
            const auto cell = static_cast<std::int32_t>(i);
            if (m_dense) {
                // No two cells meet in one slot: PathMap keeps each key once, and ParseCellKey
                // accepts a single text per index pair.
                m_table[static_cast<std::size_t>((coords[i].second - m_minZ) * m_width + coords[i].first - m_minX)] = cell;
            } else {
                m_hash.try_emplace(Pack(coords[i].first, coords[i].second), cell);
            }
        }
    }

    [[nodiscard]] std::int32_t Find(std::int64_t ix, std::int64_t iz) const {
        if (m_count == 0) return PathGrid::kNone;
        if (m_dense) {
            // Neighbours of cells on the edge fall outside the box; without this test they would
            // read a wrong row or leave the table.
            if (ix < m_minX || ix > m_maxX || iz < m_minZ || iz > m_maxZ) return PathGrid::kNone;
            return m_table[static_cast<std::size_t>((iz - m_minZ) * m_width + ix - m_minX)];
        }
        auto it = m_hash.find(Pack(ix, iz));
        return it == m_hash.end() ? PathGrid::kNone : it->second;
    }

private:
    static std::uint64_t Pack(std::int64_t ix, std::int64_t iz) {
        // Both indices pass through 32 unsigned bits, so a negative iz cannot spread its sign into
        // the half that holds ix.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) | static_cast<std::uint32_t>(iz);
    }
    std::size_t m_count = 0;
    std::int64_t m_minX = 0, m_maxX = 0, m_minZ = 0, m_maxZ = 0, m_width = 0;
    bool m_dense = false;
    std::vector<std::int32_t> m_table;
    std::unordered_map<std::uint64_t, std::int32_t> m_hash;
};

}  // namespace

std::shared_ptr<const PathGrid> PathMap::Grid(float gridSize, int keyStep) const {
    const bool threePart = IsThreePartKeyStep(keyStep);
    // Held while the table is built too, so threads asking for the same format at once wait and
    // share one table instead of each building it.
    std::lock_guard lock(m_gridMutex);
    for (const auto& grid : m_grids) {
        // Bitwise equality: a different size is a different table, however close.
        if (grid->threePart == threePart && std::memcmp(&grid->gridSize, &gridSize, sizeof gridSize) == 0) return grid;
    }
    auto grid = std::make_shared<PathGrid>();
    grid->gridSize = gridSize;
    grid->threePart = threePart;
    grid->neighbours.resize(m_cells.size());
    const CellLocator locator(m_cells, threePart);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const LuaPathItem& cell = m_cells[i];
        for (std::size_t k = 0; k < kNeighbourOffsets.size(); ++k) {
            const auto [ox, oz] = kNeighbourOffsets[k];
            // The indices come from the cell's position, not its own key: at (2.5, 1.5) with grid
            // size 1 and three parts, offset (+1, 0) finds the cell keyed "3_0_1".
            grid->neighbours[i][k] =
                locator.Find(CellIndex(cell.pointX, ox, gridSize), CellIndex(cell.pointZ, oz, gridSize));
        }
    }
    constexpr std::size_t kKeptFormats = 4;
    // The table built longest ago goes first, even if it was used recently. A search that still
    // holds its shared_ptr keeps that table alive.
    if (m_grids.size() >= kKeptFormats) m_grids.erase(m_grids.begin());
    m_grids.push_back(grid);
    return grid;
}

}  // namespace tb
