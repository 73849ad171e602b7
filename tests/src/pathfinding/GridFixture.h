#pragma once
// Small maps drawn as text for path-finding tests: row z, column x; '.' is type 0,
// '#' type 1, a digit its own type, ' ' no cell at all.

#include "src/pathfinding/FindPathJob.h"
#include "src/pathfinding/PathMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tb::test {

inline std::vector<LuaPathItem> DrawCells(const std::vector<std::string>& rows, float gridSize = 1, int keyStep = 3) {
    std::vector<LuaPathItem> cells;
    for (std::size_t z = 0; z < rows.size(); ++z) {
        for (std::size_t x = 0; x < rows[z].size(); ++x) {
            const char c = rows[z][x];
            if (c == ' ') continue;
            LuaPathItem cell;
            cell.pointX = (static_cast<float>(x) + 0.5f) * gridSize;
            cell.pointY = 0.25f;
            cell.pointZ = (static_cast<float>(z) + 0.5f) * gridSize;
            cell.pointType = c == '.' ? 0 : c == '#' ? 1 : c - '0';
            cell.key = FormatCellKey(static_cast<int>(x), static_cast<int>(z), IsThreePartKeyStep(keyStep));
            cells.push_back(cell);
        }
    }
    return cells;
}

inline std::string Key(int x, int z, int keyStep = 3) { return FormatCellKey(x, z, IsThreePartKeyStep(keyStep)).ToString(); }

struct Request {
    std::string start, end;
    std::vector<int> walkable{0};
    std::vector<int> ignore{};
    float gridSize = 1;
    int keyStep = 3;
};

inline void Fill(FindPathJob& job, std::shared_ptr<const PathMap> map, const Request& r) {
    job.originalData = std::move(map);
    job.pathType.insert(r.walkable.begin(), r.walkable.end());
    job.ignoreList.insert(r.ignore.begin(), r.ignore.end());
    job.startPosKey = PathKey(r.start);
    job.endPosKey = PathKey(r.end);
    job.gridSize = r.gridSize;
    job.keyStep = r.keyStep;
}

// Runs both searches and requires them to agree; returns the path.
inline std::vector<PathResultItem> Search(const std::shared_ptr<const PathMap>& map, const Request& r) {
    FindPathJob fast, scan;
    Fill(fast, map, r);
    Fill(scan, map, r);
    fast.Execute();
    scan.ExecuteLinearScan();
    EXPECT_EQ(fast.path, scan.path) << "from " << r.start << " to " << r.end;
    return fast.path;
}

// The cell (column, row) of a result point, for maps drawn with DrawCells.
inline std::pair<int, int> CellOf(const PathResultItem& p, float gridSize = 1) {
    return {static_cast<int>(std::floor(p.position.x / gridSize)), static_cast<int>(std::floor(p.position.z / gridSize))};
}

inline std::vector<std::pair<int, int>> CellsOf(const std::vector<PathResultItem>& path, float gridSize = 1) {
    std::vector<std::pair<int, int>> out;
    for (const auto& p : path) out.push_back(CellOf(p, gridSize));
    return out;
}

}  // namespace tb::test
