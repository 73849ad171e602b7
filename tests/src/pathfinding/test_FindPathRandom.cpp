// Randomized grids against a plain breadth-first reachability reference, with every
// returned path checked step by step against the search's rules.

#include "GridFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

namespace tb {
namespace {

// Cells are stored row by row. Outside the grid reads as -1, the same as a hole, so callers can
// ask for neighbours without checking bounds.
struct RandomGrid {
    int width = 0, height = 0;
    std::vector<int> type;  // -1: no cell
    [[nodiscard]] int At(int x, int z) const {
        // The bounds test must come first: with width 5, (5,0) would otherwise give index 5, which
        // is cell (0,1).
        return x < 0 || z < 0 || x >= width || z >= height ? -1 : type[static_cast<std::size_t>(z * width + x)];
    }
};

bool Walkable(const RandomGrid& g, int x, int z, const std::set<int>& walk) {
    const int t = g.At(x, z);
    return t >= 0 && walk.contains(t);
}

// Diagonal steps need both orthogonal cells walkable, so a diagonal can always be replaced
// by two straight steps: reachability is that of straight steps over walkable cells.
bool Reachable(const RandomGrid& g, std::pair<int, int> s, std::pair<int, int> e, const std::set<int>& walk) {
    // Comes before any walkability test: a request from a cell to itself succeeds even on a wall.
    if (s == e) return true;
    std::vector<char> seen(g.type.size(), 0);
    std::deque<std::pair<int, int>> todo{s};
    // The start is queued without asking whether it is walkable, because the search does not ask
    // either.
    seen[static_cast<std::size_t>(s.second * g.width + s.first)] = 1;
    while (!todo.empty()) {
        auto [x, z] = todo.front();
        todo.pop_front();
        for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, nz = z + dz;
            // Tested before the comparison with the end, so an unwalkable end is never reported as
            // reached.
            if (!Walkable(g, nx, nz, walk)) continue;
            auto& mark = seen[static_cast<std::size_t>(nz * g.width + nx)];
            if (mark) continue;
            if (std::pair{nx, nz} == e) return true;
            // Marked when queued, not when taken out, so a cell enters the queue at most once.
            mark = 1;
            todo.emplace_back(nx, nz);
        }
    }
    return false;
}

TEST(FindPathRandom, PathsFollowTheRulesAndMatchReachability) {
    // A fixed seed repeats the same grids on each run with one standard library. The distributions
    // may differ between libraries, so another platform can see other grids.
    std::mt19937 rng(20261223);
    int found = 0, blocked = 0;
    for (int round = 0; round < 300; ++round) {
        RandomGrid g;
        g.width = std::uniform_int_distribution(1, 64)(rng);
        g.height = std::uniform_int_distribution(1, 64)(rng);
        const double wallRate = std::uniform_real_distribution(0.0, 0.45)(rng);
        const double holeRate = round % 4 == 0 ? 0.05 : 0.0;
        std::uniform_real_distribution<double> unit(0, 1);
        for (int i = 0; i < g.width * g.height; ++i) {
            const double u = unit(rng);
            // One draw decides hole, wall or floor. With holeRate 0.05 and wallRate 0.30, u = 0.03
            // is a hole, 0.20 a wall and 0.50 floor. About one floor cell in five gets type 2, 3
            // or 4 from its index: i = 7 gives 2 + 1 = 3.
            g.type.push_back(u < holeRate ? -1 : u < holeRate + wallRate ? 1 : std::uniform_int_distribution(0, 4)(rng) == 0 ? 2 + (i % 3) : 0);
        }
        // Holes, grid size and key format change with periods 4, 3 and 5, which share no factor,
        // so all their combinations come up within 60 rounds.
        const float gridSize = round % 3 == 0 ? 0.5f : 1.0f;
        const int keyStep = round % 5 == 0 ? 2 : 3;
        std::vector<LuaPathItem> cells;
        for (int z = 0; z < g.height; ++z) {
            for (int x = 0; x < g.width; ++x) {
                const int t = g.At(x, z);
                if (t < 0) continue;
                LuaPathItem c;
                // The centre of the cell, well away from rounding at its edges: x = 3 with
                // gridSize 0.5 gives 1.75, and 1.75 / 0.5 floors back to 3, the index in the key.
                c.pointX = (static_cast<float>(x) + 0.5f) * gridSize;
                c.pointZ = (static_cast<float>(z) + 0.5f) * gridSize;
                c.pointType = t;
                c.key = FormatCellKey(x, z, IsThreePartKeyStep(keyStep));
                cells.push_back(c);
            }
        }
        // A tiny grid can be all holes. Then there is no start or end to pick, and size() - 1
        // below would wrap around.
        if (cells.empty()) continue;
        auto map = std::make_shared<const PathMap>(cells);

        for (int q = 0; q < 3; ++q) {
            test::Request r;
            r.gridSize = gridSize;
            r.keyStep = keyStep;
            r.walkable = {0};
            // Type 2 is walkable in about half the searches, type 3 in three of ten and walls in
            // one of ten, the last two through the ignore list. Type 4 never is.
            if (unit(rng) < 0.5) r.walkable.push_back(2);
            if (unit(rng) < 0.3) r.ignore.push_back(3);
            if (unit(rng) < 0.1) r.ignore.push_back(1);
            std::set<int> walk(r.walkable.begin(), r.walkable.end());
            // The search treats ignored types as walkable, so the reference needs both lists in
            // one set.
            walk.insert(r.ignore.begin(), r.ignore.end());
            // Any cell may be picked, walls included, and start and end may be the same.
            const LuaPathItem& s = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng)];
            const LuaPathItem& e = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng)];
            r.start = s.key.ToString();
            r.end = e.key.ToString();
            const auto sc = test::CellOf({{s.pointX, 0, s.pointZ}}, gridSize);
            const auto ec = test::CellOf({{e.pointX, 0, e.pointZ}}, gridSize);
            const bool endWalkable = walk.contains(e.pointType);

            const auto path = test::CellsOf(test::Search(map, r), gridSize);
            SCOPED_TRACE("round " + std::to_string(round) + " " + r.start + " -> " + r.end);
            // The end is always a registered cell, so even a failed search returns that one cell.
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front(), ec);
            // The end's type is checked first and spares the flood fill when it is unwalkable.
            const bool reached = sc == ec || (endWalkable && Reachable(g, sc, ec, walk));
            if (!reached) {
                EXPECT_EQ(path.size(), 1u);
                ++blocked;
                continue;
            }
            ++found;
            EXPECT_EQ(path.back(), sc);
            std::set<std::pair<int, int>> seen;
            for (std::size_t i = 0; i < path.size(); ++i) {
                EXPECT_TRUE(seen.insert(path[i]).second) << "cell repeated";
                // The path runs from end to start, so the last entry is the start. It has no next
                // step and is exempt from the walkability check.
                if (i + 1 < path.size()) {
                    EXPECT_TRUE(Walkable(g, path[i].first, path[i].second, walk)) << "unwalkable cell on the path";
                    const int dx = path[i + 1].first - path[i].first, dz = path[i + 1].second - path[i].second;
                    ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx || dz)) << "not a neighbour step";
                    // A step from (2,2) to (1,1) has dx = dz = -1 and needs both (1,2) and (2,1)
                    // walkable.
                    if (dx && dz) {
                        EXPECT_TRUE(Walkable(g, path[i].first + dx, path[i].second, walk) &&
                                    Walkable(g, path[i].first, path[i].second + dz, walk))
                            << "diagonal past a blocked corner";
                    }
                }
            }
        }
    }
    // The seed gives plenty of both outcomes; a change that found nothing would fail here.
    EXPECT_GT(found, 200);
    // At most 900 searches run, three for each of 300 rounds.
    EXPECT_GT(blocked, 100);
}

// Maps as scripts might get them wrong: keys that do not match the cell's position,
// keys not in the canonical form, duplicate keys, registered parent keys, odd grid sizes.
// The indexed search must still give exactly what the keyed search gives.
TEST(FindPathRandom, IndexedSearchMatchesTheKeyedSearchOnMessyMaps) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0, 1);
    const float sizes[] = {0.5f, 1.0f, 1.5f, 3.0f};
    for (int round = 0; round < 200; ++round) {
        const int w = std::uniform_int_distribution(1, 12)(rng), h = std::uniform_int_distribution(1, 12)(rng);
        const float gridSize = sizes[round % 4];
        const int keyStep = unit(rng) < 0.7 ? 3 : 1;
        std::vector<LuaPathItem> cells;
        std::vector<std::string> keys;
        for (int z = 0; z < h; ++z) {
            for (int x = 0; x < w; ++x) {
                LuaPathItem c;
                // Positions anywhere inside the cell, sometimes in the next one over.
                const float jx = static_cast<float>(unit(rng)) * (unit(rng) < 0.1 ? 2.0f : 0.999f);
                // The key is built from x whatever the offset. With x = 4 and jx = 1.3 the
                // position lies in cell 5 while the key still says 4.
                c.pointX = (static_cast<float>(x) + jx) * gridSize;
                c.pointZ = (static_cast<float>(z) + static_cast<float>(unit(rng)) * 0.999f) * gridSize;
                c.pointY = static_cast<float>(round);
                c.pointType = unit(rng) < 0.25 ? 1 : 0;
                std::string key = test::Key(x, z, keyStep);
                const double u = unit(rng);
                // A leading zero, as in 03_0_1, makes a key that cannot be parsed back to a cell
                // index, so its cell can be found only by its text.
                if (u < 0.03) key = "0" + key;                           // never produced by the format
                else if (u < 0.06 && !keys.empty()) key = keys[keys.size() / 2];  // a duplicate: the first stays
                c.key = PathKey(key);
                // The current key is not in the list yet, so keys.back() is the cell before this
                // one. The other choice names no cell at all. Either way the cell counts as
                // already reached when the search begins.
                if (unit(rng) < 0.03) c.parentKey = PathKey(unit(rng) < 0.5 || keys.empty() ? std::string("nowhere") : keys.back());
                // Duplicates are kept here although the map drops the later cell, so a request by
                // such a key leads to the first cell.
                keys.push_back(key);
                cells.push_back(c);
            }
        }
        auto map = std::make_shared<const PathMap>(cells);
        for (int q = 0; q < 4; ++q) {
            test::Request r;
            r.gridSize = gridSize;
            r.keyStep = keyStep;
            r.walkable = {0};
            if (unit(rng) < 0.2) r.ignore = {1};
            // Well formed, but far outside a grid of at most 12 by 12, so no cell has this key.
            // The end key below fails differently: it is not even in key form.
            r.start = unit(rng) < 0.1 ? "9999_0_9999" : keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)];
            r.end = unit(rng) < 0.05 ? "missing" : keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)];
            SCOPED_TRACE("round " + std::to_string(round) + " " + r.start + " -> " + r.end);
            (void)test::Search(map, r);  // requires both searches to agree
        }
    }
}

}  // namespace
}  // namespace tb
