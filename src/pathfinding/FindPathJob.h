#pragma once
// One path search across a registered map, run once on a worker thread. The job reads
// the shared map and writes only its own containers, all of which (except the result)
// come from the request's scratch memory.
//
// The search is best-first: cost so far plus twice an octile estimate, diagonals only
// beside two free orthogonal cells, every cell given its parent once. Among open cells
// of equal F, the one put into the open set most recently is taken first; Execute()
// and ExecuteLinearScan() keep that rule, so they return the same paths.

#include "src/pathfinding/PathMap.h"
#include "src/pathfinding/PathTypes.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tb {

class FindPathJob {
public:
    static constexpr float kDiagonalCost = 1.4142135f;
    static constexpr float kOctileFactor = 0.41421354f;  // 1.4142135f - 1

    using TypeSet = std::pmr::unordered_set<std::int32_t>;
    // An open cell and when it was put into the open set, for the tie rule.
    struct OpenEntry {
        FindPathGFHItem gfh;
        std::uint64_t order = 0;
    };

    explicit FindPathJob(std::pmr::memory_resource* scratch = std::pmr::get_default_resource());

    // Inputs.
    std::shared_ptr<const PathMap> originalData;
    TypeSet pathType;
    TypeSet ignoreList;
    PathKey endPosKey;
    PathKey startPosKey;
    float gridSize = 1;
    int keyStep = 3;

    // Output: positions from the end cell back to the start cell.
    std::vector<PathResultItem> path;

    // Working state of ExecuteLinearScan().
    std::pmr::unordered_map<PathKey, LuaPathItem> data;
    std::pmr::unordered_map<PathKey, OpenEntry> OpenList;
    std::pmr::unordered_map<PathKey, int> CloseList;

    // The search over the map's cell indices with a binary heap for the open set.
    void Execute();
    // The same search over text keys, finding the smallest F by scanning the open set.
    void ExecuteLinearScan();

    [[nodiscard]] PathKey FindMinFOfPointKey() const;
    [[nodiscard]] std::pmr::vector<PathKey> GetSurroundPoint(float pointX, float pointZ) const;
    [[nodiscard]] PathKey GetFormatKey(float pointX, int offsetX, float pointZ, int offsetZ) const;
    [[nodiscard]] bool IsSurroundPoint(const PathKey& key) const;
    [[nodiscard]] bool IsCanWalk(std::int32_t pType) const;
    [[nodiscard]] static float GetDistancePoint(const LuaPathItem& pointA, const LuaPathItem& pointB) noexcept;
    [[nodiscard]] static float GetEndDis(float dx, float dz) noexcept;

private:
    void PutOpen(const PathKey& key, const FindPathGFHItem& item);

    std::pmr::memory_resource* m_scratch;
    std::uint64_t m_nextOrder = 0;
};

}  // namespace tb
