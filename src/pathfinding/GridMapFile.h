#pragma once
// Grid maps in the plain ".map" text format of grid path-finding benchmarks:
//   type octile / height H / width W / map / H rows of W cells
// '.', 'G' and 'S' are passable; '@', 'O', 'T' and 'W' are not. Written maps use '.' and '@'.

#include "src/pathfinding/PathTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct GridMap {
    int width = 0;
    int height = 0;
    std::vector<bool> passable;  // row by row, width * height cells

    [[nodiscard]] bool IsPassable(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               passable[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Throws std::runtime_error naming the line for a malformed or truncated text.
[[nodiscard]] GridMap ParseGridMap(std::string_view text);
[[nodiscard]] std::string FormatGridMap(const GridMap& map);
// Reading throws std::system_error for a missing file; writing replaces the file whole.
[[nodiscard]] GridMap ReadGridMapFile(const std::filesystem::path& path);
void WriteGridMapFile(const std::filesystem::path& path, const GridMap& map);

// The map as registered cells: column x, row y at world (x + 0.5, 0, y + 0.5) with the
// key of that cell for grid size 1, of floorType when passable and wallType otherwise.
[[nodiscard]] std::vector<LuaPathItem> GridMapCells(const GridMap& map, std::int32_t floorType,
                                                    std::int32_t wallType, int keyStep = 3);

}  // namespace tb
