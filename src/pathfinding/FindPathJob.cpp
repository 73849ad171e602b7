/*
 * Searches a grid of cells for a path with a weighted A*, leaving the positions in path from the
 * end cell back to the start. The inputs (map, keys, walkable types, grid size, key format) must
 * be set before a run, and working containers come from the scratch memory given at construction.
 * Execute works on cell indexes with a prepared neighbour table and a heap; ExecuteLinearScan does
 * the search on keys, scanning the open set for its best entry. Both use the same costs,
 * walkability test and tie order, so a change to one search rule has to be made in both.
 */
#include "src/pathfinding/FindPathJob.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tb {

FindPathJob::FindPathJob(std::pmr::memory_resource* scratch)
    : pathType(scratch), ignoreList(scratch), data(scratch), OpenList(scratch), CloseList(scratch), m_scratch(scratch) {}

// Costs count steps, not lengths: sharing either coordinate makes a step cost 1, otherwise it
// costs kDiagonalCost. The comparison is exact, so cells of one row need identical pointZ values.
float FindPathJob::GetDistancePoint(const LuaPathItem& a, const LuaPathItem& b) noexcept {
    return (a.pointZ == b.pointZ || a.pointX == b.pointX) ? 1.0f : kDiagonalCost;
}

// Octile distance: the smaller difference is scaled and the larger added whole, so 3 and 5 give 3
// * kOctileFactor + 5. Both arguments must be absolute values.
float FindPathJob::GetEndDis(float dx, float dz) noexcept {
    return dx < dz ? dx * kOctileFactor + dz : dx + dz * kOctileFactor;
}

// Despite its name, ignoreList widens the walkable set: a type found in either set passes.
bool FindPathJob::IsCanWalk(std::int32_t pType) const { return pathType.contains(pType) || ignoreList.contains(pType); }

// The key must come out in the format the map's cells were registered with, or the lookup misses
// and the neighbour counts as absent.
PathKey FindPathJob::GetFormatKey(float pointX, int offsetX, float pointZ, int offsetZ) const {
    return FormatCellKey(CellIndex(pointX, offsetX, gridSize), CellIndex(pointZ, offsetZ, gridSize),
                         IsThreePartKeyStep(keyStep));
}

// A cell that already has a parent is refused, so the first cell to reach it stays its parent.
bool FindPathJob::IsSurroundPoint(const PathKey& key) const {
    auto it = data.find(key);
    return it != data.end() && it->second.parentKey.Empty() && IsCanWalk(it->second.pointType);
}

std::pmr::vector<PathKey> FindPathJob::GetSurroundPoint(float pointX, float pointZ) const {
    std::pmr::vector<PathKey> around(m_scratch);
    around.reserve(8);
    std::array<PathKey, 8> keys;
    std::array<bool, 8> pass{};
    for (std::size_t k = 0; k < 4; ++k) {
        keys[k] = GetFormatKey(pointX, kNeighbourOffsets[k].first, pointZ, kNeighbourOffsets[k].second);
        pass[k] = IsSurroundPoint(keys[k]);
        if (pass[k]) around.push_back(keys[k]);
    }
    // A diagonal needs both orthogonal cells beside it: (-1,+1) B,C; (+1,+1) A,C; (+1,-1) A,D; (-1,-1) B,D.
    constexpr std::array<std::pair<int, int>, 4> kBeside{{{1, 2}, {0, 2}, {0, 3}, {1, 3}}};
    for (std::size_t k = 4; k < 8; ++k) {
        // A side cell fails here when it is absent, not walkable or already has a parent. If A
        // fails, both (+1,+1) and (+1,-1) are skipped.
        if (!pass[static_cast<std::size_t>(kBeside[k - 4].first)] || !pass[static_cast<std::size_t>(kBeside[k - 4].second)]) continue;
        PathKey key = GetFormatKey(pointX, kNeighbourOffsets[k].first, pointZ, kNeighbourOffsets[k].second);
        if (IsSurroundPoint(key)) around.push_back(key);
    }
    return around;
}

PathKey FindPathJob::FindMinFOfPointKey() const {
    const OpenEntry* best = nullptr;
    const PathKey* bestKey = nullptr;
    for (const auto& [key, entry] : OpenList) {
        // On equal F the newer entry wins: orders 3 and 5 give 5. Orders are unique, so the hash
        // map's iteration order cannot affect the choice.
        if (!best || entry.gfh.pointF < best->gfh.pointF ||
            (entry.gfh.pointF == best->gfh.pointF && entry.order > best->order)) {
            best = &entry;
            bestKey = &key;
        }
    }
    if (!bestKey) throw std::logic_error("FindMinFOfPointKey on an empty open set");
    return *bestKey;
}

void FindPathJob::PutOpen(const PathKey& key, const FindPathGFHItem& item) {
    auto [it, added] = OpenList.try_emplace(key, OpenEntry{item, m_nextOrder});
    if (added) {
        ++m_nextOrder;
    } else {
        it->second.gfh = item;  // keeps its place in the tie order
    }
}

void FindPathJob::ExecuteLinearScan() {
    path.clear();
    data.clear();
    OpenList.clear();
    CloseList.clear();
    m_nextOrder = 0;
    // Cells are copied because the search writes parent keys into them, while the map is shared
    // and const. The first cell of a repeated key stays.
    for (const LuaPathItem& cell : originalData->Cells()) data.try_emplace(cell.key, cell);
    PutOpen(startPosKey, {});
    auto endIt = data.find(endPosKey);
    if (endIt == data.end()) return;
    const float endX = endIt->second.pointX;
    const float endZ = endIt->second.pointZ;

    while (!OpenList.empty()) {
        const PathKey current = FindMinFOfPointKey();
        auto open = OpenList.find(current);
        const float g = open->second.gfh.pointG;
        OpenList.erase(open);
        CloseList[current] = 1;
        if (current == endPosKey) break;
        auto cell = data.find(current);
        if (cell == data.end()) continue;
        for (const PathKey& key : GetSurroundPoint(cell->second.pointX, cell->second.pointZ)) {
            if (CloseList.contains(key)) continue;
            auto next = data.find(key);
            if (next == data.end()) continue;
            next->second.parentKey = current;
            FindPathGFHItem item;
            item.pointG = g + GetDistancePoint(cell->second, next->second);
            // Doubling H pulls the search towards the end and opens fewer cells, but the path
            // found need not be the cheapest.
            item.pointH = 2 * GetEndDis(std::fabs(next->second.pointX - endX), std::fabs(next->second.pointZ - endZ));
            item.pointF = item.pointG + item.pointH;
            PutOpen(key, item);
        }
    }

    // From the end back along parent keys. Registered parent keys may form a loop, so
    // the walk never takes more steps than there are cells.
    const LuaPathItem* at = &data.find(endPosKey)->second;
    path.push_back({{at->pointX, at->pointY, at->pointZ}});
    while (!at->parentKey.Empty() && path.size() < data.size()) {
        auto parent = data.find(at->parentKey);
        if (parent == data.end()) break;
        at = &parent->second;
        path.push_back({{at->pointX, at->pointY, at->pointZ}});
    }
}

void FindPathJob::Execute() {
    path.clear();
    const PathMap& map = *originalData;
    const std::int32_t end = map.IndexOf(endPosKey);
    if (end < 0) return;
    const std::int32_t start = map.IndexOf(startPosKey);
    const std::span<const LuaPathItem> cells = map.Cells();
    const std::span<const std::uint32_t> typeIds = map.TypeIds();
    const std::span<const std::int32_t> registered = map.RegisteredParents();
    // A private copy, since other jobs may read the same map. Cells with a registered parent start
    // out refused by candidate below.
    std::pmr::vector<std::int32_t> parent(registered.begin(), registered.end(), m_scratch);

    // A start that is the end, or that names no cell, leaves the end cell alone.
    if (start >= 0 && start != end) {
        const std::shared_ptr<const PathGrid> grid = map.Grid(gridSize, keyStep);
        std::pmr::vector<char> walkable(m_scratch);
        walkable.reserve(map.DistinctTypes().size());
        // Each type is tested once here; the order must follow DistinctTypes because typeIds index
        // into this list.
        for (std::int32_t type : map.DistinctTypes()) walkable.push_back(IsCanWalk(type) ? 1 : 0);

        enum : std::uint8_t { kUnseen, kOpen, kClosed };
        std::pmr::vector<std::uint8_t> state(cells.size(), kUnseen, m_scratch);
        struct Open {
            float f;
            float g;
            std::uint64_t order;
            std::int32_t cell;
        };
        // std::push_heap keeps the greatest on top: "greater" is smaller F, then the newer entry.
        const auto below = [](const Open& a, const Open& b) {
            return a.f > b.f || (a.f == b.f && a.order < b.order);
        };
        std::pmr::vector<Open> heap(m_scratch);
        heap.reserve(1024);
        std::uint64_t nextOrder = 0;
        heap.push_back({0, 0, nextOrder++, start});
        state[static_cast<std::size_t>(start)] = kOpen;

        const float endX = cells[static_cast<std::size_t>(end)].pointX;
        const float endZ = cells[static_cast<std::size_t>(end)].pointZ;
        const auto candidate = [&](std::int32_t n) {
            return n >= 0 && parent[static_cast<std::size_t>(n)] == PathMap::kNoParent &&
                   walkable[typeIds[static_cast<std::size_t>(n)]];
        };

        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), below);
            const Open current = heap.back();
            heap.pop_back();
            const auto cur = static_cast<std::size_t>(current.cell);
            state[cur] = kClosed;
            if (current.cell == end) break;

            const std::array<std::int32_t, 8>& nb = grid->neighbours[cur];
            // The sequence of these checks sets the order numbers and so decides ties; keep it
            // equal to GetSurroundPoint.
            const bool a = candidate(nb[0]), b = candidate(nb[1]), c = candidate(nb[2]), d = candidate(nb[3]);
            std::array<std::int32_t, 8> around;
            std::size_t count = 0;
            if (a) around[count++] = nb[0];
            if (b) around[count++] = nb[1];
            if (c) around[count++] = nb[2];
            if (d) around[count++] = nb[3];
            if (b && c && candidate(nb[4])) around[count++] = nb[4];
            if (a && c && candidate(nb[5])) around[count++] = nb[5];
            if (a && d && candidate(nb[6])) around[count++] = nb[6];
            if (b && d && candidate(nb[7])) around[count++] = nb[7];

            const LuaPathItem& from = cells[cur];
            for (std::size_t k = 0; k < count; ++k) {
                const auto n = static_cast<std::size_t>(around[k]);
                if (state[n] == kClosed) continue;
                parent[n] = current.cell;
                // The same cell twice in one list (keys of far-out positions can coincide)
                // would be put again with the same values.
                if (state[n] == kOpen) continue;
                // Marking the cell open lets it enter the heap just once, so no outdated entries
                // need skipping on a pop.
                state[n] = kOpen;
                const LuaPathItem& to = cells[n];
                const float g = current.g + GetDistancePoint(from, to);
                const float h = 2 * GetEndDis(std::fabs(to.pointX - endX), std::fabs(to.pointZ - endZ));
                heap.push_back({g + h, g, nextOrder++, around[k]});
                std::push_heap(heap.begin(), heap.end(), below);
            }
        }
    }

    std::int32_t at = end;
    const auto push = [&](std::int32_t i) {
        const LuaPathItem& cell = cells[static_cast<std::size_t>(i)];
        path.push_back({{cell.pointX, cell.pointY, cell.pointZ}});
    };
    // The end cell is pushed even if the search never reached it, so an unreachable end without a
    // registered parent gives a path of one cell. An unknown end key gives an empty path.
    push(at);
    // The walk does not look for the start; it stops at a negative parent. The size limit ends
    // loops: with two cells that are each other's parent, it stops after two positions.
    while (parent[static_cast<std::size_t>(at)] >= 0 && path.size() < cells.size()) {
        at = parent[static_cast<std::size_t>(at)];
        push(at);
    }
}

}  // namespace tb
