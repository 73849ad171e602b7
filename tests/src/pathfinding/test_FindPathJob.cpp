#include "src/pathfinding/FindPathJob.h"

#include "GridFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tb {
namespace {

using test::CellsOf;
using test::DrawCells;
using test::Key;
using test::Request;
using test::Search;
using Cells = std::vector<std::pair<int, int>>;

TEST(FindPathKeys, FormatAndParseTable) {
    struct Case {
        float x;
        int ox;
        float z;
        int oz;
        float grid;
        int step;
        const char* key;
    };
    const Case cases[] = {
        {3.5f, 0, -2.5f, 0, 1, 3, "3_0_-3"},
        {3.5f, 0, -2.5f, 0, 1, 2, "3_-3"},
        {3.5f, 0, -2.5f, 0, 1, 0, "3_-3"},
        {0.5f, 1, 0.5f, 0, 1, 3, "1_0_0"},
        {0.5f, -1, 0.5f, -1, 1, 3, "-1_0_-1"},
        {3.5f, 1, -2.5f, 0, 2, 3, "2_0_-2"},      // floor((3.5 + 2) / 2), floor(-2.5 / 2)
        {-0.25f, 0, 0.0f, 0, 0.5f, 3, "-1_0_0"},
        {1e20f, 0, -1e20f, 0, 1, 3, "2147483647_0_-2147483648"},  // saturates
    };
    for (const Case& c : cases) {
        FindPathJob job;
        job.gridSize = c.grid;
        job.keyStep = c.step;
        EXPECT_EQ(job.GetFormatKey(c.x, c.ox, c.z, c.oz).View(), c.key) << c.x << "," << c.z;
    }
    EXPECT_EQ(ParseCellKey("3_0_-3", true), (std::pair{3, -3}));
    EXPECT_EQ(ParseCellKey("3_-3", false), (std::pair{3, -3}));
    for (const char* bad : {"03_0_1", "3_1_1", "3_0_", "_0_1", "3_0_1x", "a_0_1", "+3_0_1", "-0_0_1", "3_-3"}) {
        EXPECT_FALSE(ParseCellKey(bad, true)) << bad;
    }
    EXPECT_FALSE(ParseCellKey("3_0_1", false));
    EXPECT_FALSE(ParseCellKey("99999999999_1", false));
}

TEST(FindPathKeys, CapacityIsSixtyOneBytes) {
    const std::string fits(PathKey::kCapacity, 'k');
    EXPECT_EQ(PathKey(fits).View(), fits);
    EXPECT_THROW(PathKey(fits + "k"), std::invalid_argument);
    EXPECT_FALSE(PathKey::TryFrom(fits + "k"));
}

// The neighbours of the centre cell of a 3x3 block, as GetSurroundPoint offers them.
std::vector<std::string> Around(const std::vector<std::string>& rows, int keyStep, void (*edit)(FindPathJob&) = nullptr) {
    FindPathJob job;
    job.keyStep = keyStep;
    job.pathType.insert(0);
    for (const LuaPathItem& cell : DrawCells(rows, 1, keyStep)) {
        // Move the block so its centre is the cell at world (0.5, 0, 0.5).
        LuaPathItem moved = cell;
        moved.pointX -= 1;
        moved.pointZ -= 1;
        moved.key = FormatCellKey(CellIndex(moved.pointX, 0, 1), CellIndex(moved.pointZ, 0, 1), IsThreePartKeyStep(keyStep));
        job.data.emplace(moved.key, moved);
    }
    if (edit) edit(job);
    std::vector<std::string> keys;
    for (const PathKey& k : job.GetSurroundPoint(0.5f, 0.5f)) keys.push_back(k.ToString());
    return keys;
}

TEST(FindPathNeighbours, OrderAndDiagonalRule) {
    // Rows are z = -1, 0, +1; columns x = -1, 0, +1.
    const std::vector<std::string> open{"...", "...", "..."};
    EXPECT_EQ(Around(open, 3), (std::vector<std::string>{"1_0_0", "-1_0_0", "0_0_1", "0_0_-1", "-1_0_1", "1_0_1",
                                                          "1_0_-1", "-1_0_-1"}));
    EXPECT_EQ(Around(open, 2),
              (std::vector<std::string>{"1_0", "-1_0", "0_1", "0_-1", "-1_1", "1_1", "1_-1", "-1_-1"}));
    // A wall to the east takes the north-east and south-east diagonals with it.
    EXPECT_EQ(Around({"...", "..#", "..."}, 3),
              (std::vector<std::string>{"-1_0_0", "0_0_1", "0_0_-1", "-1_0_1", "-1_0_-1"}));
    // A cell already reached (it has a parent) blocks the same diagonals.
    EXPECT_EQ(Around(open, 3, [](FindPathJob& j) { j.data.at(PathKey("1_0_0")).parentKey = PathKey("0_0_0"); }),
              (std::vector<std::string>{"-1_0_0", "0_0_1", "0_0_-1", "-1_0_1", "-1_0_-1"}));
    // A missing cell north blocks both northern diagonals; a walled diagonal is just left out.
    EXPECT_EQ(Around({"...", "...", " .#"}, 3), (std::vector<std::string>{"1_0_0", "-1_0_0", "0_0_1", "0_0_-1",
                                                                            "1_0_-1", "-1_0_-1"}));
}

TEST(FindPathCosts, StepCostAndEstimate) {
    LuaPathItem a, b, c;
    a.pointX = 1;
    a.pointZ = 1;
    b.pointX = 3;  // gridSize 2: a straight step still costs 1
    b.pointZ = 1;
    c.pointX = 3;
    c.pointZ = 3;
    EXPECT_EQ(FindPathJob::GetDistancePoint(a, b), 1.0f);
    EXPECT_EQ(FindPathJob::GetDistancePoint(a, c), 1.4142135f);
    EXPECT_EQ(FindPathJob::GetEndDis(3, 4), 3 * 0.41421354f + 4);
    EXPECT_EQ(FindPathJob::GetEndDis(4, 3), 4 + 3 * 0.41421354f);
    EXPECT_EQ(FindPathJob::GetEndDis(2, 2), 2 + 2 * 0.41421354f);
}

TEST(FindPathCosts, OpenSetHoldsCostsInStepsAndEstimatesInWorldUnits) {
    // gridSize 2: start (0,0), end (2,0). After the start, (1,0), (0,1) and the diagonal
    // (1,1) are open; (1,0) is taken next, reaches the end, and (2,1) stays shut because
    // (1,1) has already been reached.
    auto map = std::make_shared<const PathMap>(DrawCells({"...", "..."}, 2));
    FindPathJob job;
    test::Fill(job, map, Request{Key(0, 0), Key(2, 0), {0}, {}, 2, 3});
    job.ExecuteLinearScan();
    EXPECT_EQ(CellsOf(job.path, 2), (Cells{{2, 0}, {1, 0}, {0, 0}}));
    ASSERT_EQ(job.OpenList.size(), 2u);
    const FindPathGFHItem north = job.OpenList.at(PathKey(Key(0, 1))).gfh;
    const FindPathGFHItem diag = job.OpenList.at(PathKey(Key(1, 1))).gfh;
    EXPECT_EQ(north.pointG, 1.0f);
    EXPECT_EQ(north.pointH, 2 * FindPathJob::GetEndDis(4, 2));
    EXPECT_EQ(north.pointF, north.pointG + north.pointH);
    EXPECT_EQ(diag.pointG, 1.4142135f);
    EXPECT_EQ(diag.pointH, 2 * FindPathJob::GetEndDis(2, 2));
    EXPECT_FALSE(job.data.contains(PathKey(Key(2, 1))) && !job.data.at(PathKey(Key(2, 1))).parentKey.Empty());
    EXPECT_EQ(job.CloseList.size(), 3u);
}

TEST(FindPathSearch, ResultsTable) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Request request;
        Cells expected;  // empty: no result at all
    };
    const std::vector<Case> cases{
        {"corridor runs from the end back to the start", {"...."}, {Key(0, 0), Key(3, 0)}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"diagonal steps across open ground", {"...", "...", "..."}, {Key(0, 0), Key(2, 2)}, {{2, 2}, {1, 1}, {0, 0}}},
        {"no corner cutting past a wall", {".#", ".."}, {Key(0, 0), Key(1, 1)}, {{1, 1}, {0, 1}, {0, 0}}},
        {"end key not registered", {"..."}, {Key(0, 0), Key(9, 9)}, {}},
        {"start key not registered", {"..."}, {Key(9, 9), Key(2, 0)}, {{2, 0}}},
        {"start is the end", {"..."}, {Key(1, 0), Key(1, 0)}, {{1, 0}}},
        {"end walled off", {".#."}, {Key(0, 0), Key(2, 0)}, {{2, 0}}},
        {"end of an unwalkable type", {"..5"}, {Key(0, 0), Key(2, 0)}, {{2, 0}}},
        {"ignore list makes the end walkable", {"..5"}, {Key(0, 0), Key(2, 0), {0}, {5}}, {{2, 0}, {1, 0}, {0, 0}}},
        {"ignore list opens a wall", {".#."}, {Key(0, 0), Key(2, 0), {0}, {1}}, {{2, 0}, {1, 0}, {0, 0}}},
        {"the start cell is never tested for walkability", {"#.."}, {Key(0, 0), Key(2, 0)}, {{2, 0}, {1, 0}, {0, 0}}},
        {"several walkable types", {"0123"}, {Key(0, 0), Key(3, 0), {0, 1, 2, 3}}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"two-part keys", {"...."}, {Key(0, 0, 2), Key(3, 0, 2), {0}, {}, 1, 2}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"keys of the other format name no neighbours", {"...."}, {Key(0, 0), Key(3, 0), {0}, {}, 1, 2}, {{3, 0}}},
        {"grid size 2", {"...", ".#."}, {Key(0, 1), Key(2, 1), {0}, {}, 2, 3}, {{2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        const int step = c.request.keyStep;
        // "keys of the other format": cells drawn with three-part keys, searched with two-part.
        const int drawStep = std::string(c.name).starts_with("keys of the other") ? 3 : step;
        auto map = std::make_shared<const PathMap>(DrawCells(c.rows, c.request.gridSize, drawStep));
        EXPECT_EQ(CellsOf(Search(map, c.request), c.request.gridSize), c.expected) << c.name;
    }
}

TEST(FindPathSearch, ResultCarriesTheRegisteredPositions) {
    auto cells = DrawCells({"..."});
    cells[2].pointY = 7.5f;
    auto path = Search(std::make_shared<const PathMap>(cells), {Key(0, 0), Key(2, 0)});
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path.front().position, (Position_str{2.5f, 7.5f, 0.5f}));
    EXPECT_EQ(path.back().position, (Position_str{0.5f, 0.25f, 0.5f}));
}

TEST(FindPathSearch, FirstCellOfAKeyWins) {
    auto cells = DrawCells({"..."});
    LuaPathItem wall = cells[1];
    wall.pointType = 1;
    cells.insert(cells.begin() + 2, wall);  // a second cell under key 1_0_0, walled
    auto map = std::make_shared<const PathMap>(cells);
    EXPECT_EQ(map->Size(), 3u);
    EXPECT_EQ(CellsOf(Search(map, {Key(0, 0), Key(2, 0)})), (Cells{{2, 0}, {1, 0}, {0, 0}}));
}

TEST(FindPathSearch, RegisteredParentKeys) {
    // A cell registered with a parent is never a candidate: the corridor is cut.
    auto cut = DrawCells({"...."});
    cut[1].parentKey = PathKey("elsewhere");
    EXPECT_EQ(CellsOf(Search(std::make_shared<const PathMap>(cut), {Key(0, 0), Key(3, 0)})), (Cells{{3, 0}}));

    // An unreachable end registered with a parent chain: the result follows the chain
    // and stops at a key that names no cell.
    auto chain = DrawCells({".#.."});
    chain[3].parentKey = chain[2].key;
    chain[2].parentKey = PathKey("gone");
    EXPECT_EQ(CellsOf(Search(std::make_shared<const PathMap>(chain), {Key(0, 0), Key(3, 0)})),
              (Cells{{3, 0}, {2, 0}}));

    // Registered parents that loop: the walk ends after as many cells as the map has
    // instead of running forever.
    auto loop = DrawCells({".#.."});
    loop[2].parentKey = loop[3].key;
    loop[3].parentKey = loop[2].key;
    auto path = Search(std::make_shared<const PathMap>(loop), {Key(0, 0), Key(3, 0)});
    EXPECT_EQ(path.size(), 4u);
}

TEST(FindPathSearch, BadPositionsAreRejected) {
    auto cells = DrawCells({"..."});
    cells[1].pointZ = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(PathMap{cells}, std::invalid_argument);
    cells[1].pointZ = std::numeric_limits<float>::infinity();
    EXPECT_THROW(PathMap{cells}, std::invalid_argument);
}

TEST(FindPathSearch, KeysAtBothEndsOfTheIndexRange) {
    auto cells = DrawCells({".."});
    for (float far : {-1e20f, 1e20f}) {
        LuaPathItem c;
        c.pointX = c.pointZ = far;
        c.key = FormatCellKey(CellIndex(far, 0, 1), CellIndex(far, 0, 1), true);
        cells.push_back(c);
    }
    EXPECT_EQ(cells.back().key.View(), "2147483647_0_2147483647");
    auto map = std::make_shared<const PathMap>(cells);
    EXPECT_EQ(CellsOf(Search(map, {Key(0, 0), Key(1, 0)})), (Cells{{1, 0}, {0, 0}}));
    EXPECT_EQ(Search(map, {Key(0, 0), cells.back().key.ToString()}).size(), 1u);
}

TEST(FindPathSearch, FarOutPositionsWhoseNeighbourKeysCoincide) {
    // At x = 3e7, x + 1 rounds back to x in single precision: the east and west keys are the
    // cell's own. Both searches must agree and end.
    std::vector<LuaPathItem> cells;
    for (int i = 0; i < 3; ++i) {
        LuaPathItem c;
        c.pointX = 3e7f + static_cast<float>(i) * 4;
        c.pointZ = 0.5f;
        c.key = FormatCellKey(CellIndex(c.pointX, 0, 1), 0, true);
        cells.push_back(c);
    }
    auto map = std::make_shared<const PathMap>(cells);
    (void)Search(map, {cells[0].key.ToString(), cells[2].key.ToString()});
}

}  // namespace
}  // namespace tb
