// Path searches on a 512 x 512 grid with 25% walls and 100 start/end pairs: our search,
// the same search scanning its open set for the minimum, and Boost.Graph's astar_search
// over the same walls (8 neighbours, no corner cutting, octile estimate), all in this
// process (and Boost's grid_graph with the walls filtered out, which has straight moves
// only). Set TB_BENCH_MAP to a .map file to run on that map instead.
//
//   build/<dir>/bench/pathfinding/bench_pathfinding --benchmark_min_time=0.01

#include "src/pathfinding/CPathManager.h"
#include "src/pathfinding/FindPathJob.h"
#include "src/pathfinding/GridMapFile.h"
#include "src/pathfinding/PathMap.h"

#include <benchmark/benchmark.h>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/filtered_graph.hpp>
#include <boost/graph/grid_graph.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Compares path searches on one shared grid and the same list of start and end cells. TheWorld
// builds the grid, the searchable map and the pairs on first use, and Measure runs one search
// function over the pairs with its own clock. Report publishes the figures as counters and stores
// them by name in g_results, which main reads after the benchmarks to print ratios against our
// search. The Boost variants need their own graph, built once from the same grid. A separate
// benchmark sends ten requests through the path manager and compares them with ten direct
// searches.
struct Pair {
    int sx, sy, ex, ey;
};

// One map in two forms: grid is what the Boost graphs and the pair picker read, map is what our
// search reads. Both come from the same cells, so the searches face the same walls.
struct World {
    tb::GridMap grid;
    std::shared_ptr<const tb::PathMap> map;
    std::vector<Pair> pairs;
};

// Cells are appended row by row, so cell (x, y) lies at y * width + x, the layout used throughout
// these benchmarks. The fixed seed makes the sequence of random draws repeatable.
tb::GridMap RandomGrid(int side, double wallRate, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(wallRate);
    tb::GridMap g;
    g.width = g.height = side;
    for (int i = 0; i < side * side; ++i) g.passable.push_back(!wall(rng));
    return g;
}

// Pairs of passable cells joined by straight steps (so every search finds a path).
std::vector<Pair> ReachablePairs(const tb::GridMap& g, int count, unsigned seed) {
    // Flood fill gives each connected area a number. -1 marks cells not reached yet and stays on
    // walls, which is what the sampling loop later uses to reject them.
    std::vector<int> component(g.passable.size(), -1);
    int next = 0;
    for (int start = 0; start < static_cast<int>(g.passable.size()); ++start) {
        if (!g.passable[static_cast<std::size_t>(start)] || component[static_cast<std::size_t>(start)] >= 0) continue;
        std::deque<int> todo{start};
        // Cells are labelled when queued, not when taken out, so a cell with several open
        // neighbours enters the queue once.
        component[static_cast<std::size_t>(start)] = next;
        while (!todo.empty()) {
            const int c = todo.front();
            todo.pop_front();
            const int x = c % g.width, y = c / g.width;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                // At the right or left border this index falls in a neighbouring row, and at the
                // top or bottom it leaves the array. That is why IsPassable comes first in the
                // condition below: component is read after the coordinates have been accepted.
                const int n = (y + dy) * g.width + x + dx;
                if (g.IsPassable(x + dx, y + dy) && component[static_cast<std::size_t>(n)] < 0) {
                    component[static_cast<std::size_t>(n)] = next;
                    todo.push_back(n);
                }
            }
        }
        ++next;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(0, static_cast<int>(g.passable.size()) - 1);
    std::vector<Pair> pairs;
    // Draws until enough pairs are accepted, so the grid must have at least one area of two or
    // more connected cells. The same pair may be drawn twice.
    while (static_cast<int>(pairs.size()) < count) {
        const int a = cell(rng), b = cell(rng);
        // Testing a for -1 is needed because two walls carry equal labels and would otherwise pass
        // as connected. Once a is known to be passable, equal labels prove the same for b.
        if (a == b || component[static_cast<std::size_t>(a)] < 0 || component[static_cast<std::size_t>(a)] != component[static_cast<std::size_t>(b)]) continue;
        pairs.push_back({a % g.width, a / g.width, b % g.width, b / g.width});
    }
    return pairs;
}

// The function-local static is built by the first caller and shared from then on, so the
// benchmarks see one map and one pair list whichever of them are selected to run.
const World& TheWorld() {
    static const World world = [] {
        World w;
        if (const char* file = std::getenv("TB_BENCH_MAP")) {
            w.grid = tb::ReadGridMapFile(file);
        } else {
            // Written and read back so the benchmark's map is a file others can run too.
            const auto path = std::filesystem::temp_directory_path() / "tb_bench_512.map";
            tb::WriteGridMapFile(path, RandomGrid(512, 0.25, 20261223));
            w.grid = tb::ReadGridMapFile(path);
            std::filesystem::remove(path);
        }
        w.map = std::make_shared<const tb::PathMap>(tb::GridMapCells(w.grid, 0, 1));
        // The pairs are drawn with a fixed seed as well, so a given map file is searched with the
        // same 100 pairs on a repeated run.
        w.pairs = ReachablePairs(w.grid, 100, 7);
        (void)w.map->Grid(1, 3);  // the neighbour table is built once per map, not per path
        return w;
    }();
    return world;
}

// The manager and the job take cells as text keys, while the pairs hold integers, so start and end
// are converted here.
std::string KeyOf(int x, int y) { return tb::FormatCellKey(x, y, true).ToString(); }

// Adds up the steps between consecutive cells, which must be neighbours: (0,0), (1,0), (2,1) gives
// 1 + kDiagonalCost. An empty path or a single cell has length 0.
float PathLength(const std::vector<tb::PathResultItem>& path) {
    float length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        // A step is straight if one of the two coordinates stays the same; if both change it is
        // diagonal.
        const bool straight = path[i].position.x == path[i - 1].position.x || path[i].position.z == path[i - 1].position.z;
        length += straight ? 1.0f : tb::FindPathJob::kDiagonalCost;
    }
    return length;
}

struct Result {
    double meanMs = 0, p99Ms = 0, meanLength = 0;
    // Kept in pair order, so two searches can be compared path by path and not just by their
    // means.
    std::vector<float> lengths;
};
// Filled by Report while the benchmarks run and read by main afterwards. A benchmark left out by a
// filter has no entry.
std::map<std::string, Result> g_results;

// Times searchOne separately for each pair, since a percentile needs the single samples and the
// framework only times the whole batch.
template <class F>
Result Measure(F&& searchOne) {
    // Fetched before the first clock reading, so building the world does not count towards a
    // search.
    const World& w = TheWorld();
    Result r;
    std::vector<double> ms;
    for (const Pair& p : w.pairs) {
        const auto t0 = Clock::now();
        const float length = searchOne(p);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        r.lengths.push_back(length);
        r.meanLength += length;
    }
    r.meanLength /= static_cast<double>(w.pairs.size());
    for (double m : ms) r.meanMs += m;
    r.meanMs /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    // Nearest-rank percentile on the sorted times: with 100 samples ceil(99) - 1 = 98, the second
    // slowest. With one sample the index is 0.
    r.p99Ms = ms[std::min(ms.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1)];
    return r;
}

void Report(benchmark::State& state, const std::string& name, const Result& r) {
    state.counters["mean_ms"] = r.meanMs;
    state.counters["p99_ms"] = r.p99Ms;
    state.counters["mean_length"] = r.meanLength;
    // Overwrites the entry of the previous iteration, so the summary shows the last one.
    g_results[name] = r;
}

// The flag is resolved at compile time. Both versions share the setup and the length calculation,
// so the difference in their times comes from the search call.
template <bool kLinear>
float RunJob(const Pair& p) {
    // Declared before the job, which uses its memory, so that it is destroyed after the job.
    tb::ScratchArena scratch;
    tb::FindPathJob job(scratch.Resource());
    job.originalData = TheWorld().map;
    job.pathType.insert(0);
    job.startPosKey = tb::PathKey(KeyOf(p.sx, p.sy));
    job.endPosKey = tb::PathKey(KeyOf(p.ex, p.ey));
    if constexpr (kLinear) {
        job.ExecuteLinearScan();
    } else {
        job.Execute();
    }
    // Runs inside the time taken by Measure, as do the key formatting and the job setup above. Our
    // figures therefore include these costs.
    return PathLength(job.path);
}

void BM_Ours(benchmark::State& state) {
    // One iteration searches all the pairs, so the time printed by the framework is for the batch.
    // The per-path figures are in the counters.
    for (auto _ : state) Report(state, "ours", Measure(RunJob<false>));
}
void BM_LinearScan(benchmark::State& state) {
    for (auto _ : state) Report(state, "linear", Measure(RunJob<true>));
}

// Boost.Graph: the passable cells as vertices, the same moves as edges.
struct BoostGrid {
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, boost::property<boost::edge_weight_t, float>>;
    Graph graph;
    // The inverse of cellOfVertex, with -1 for walls. Just the passable cells become vertices, so
    // cell and vertex numbers drift apart after the first wall.
    std::vector<int> vertexOfCell;
    std::vector<std::pair<int, int>> cellOfVertex;

    explicit BoostGrid(const tb::GridMap& g) {
        vertexOfCell.assign(g.passable.size(), -1);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (!g.IsPassable(x, y)) continue;
                // Assigned before the cell is appended, when the size is still the number the new
                // vertex will get.
                vertexOfCell[static_cast<std::size_t>(y * g.width + x)] = static_cast<int>(cellOfVertex.size());
                cellOfVertex.emplace_back(x, y);
            }
        }
        std::vector<std::pair<std::size_t, std::size_t>> edges;
        std::vector<float> weights;
        // Going through the sources in ascending order leaves the edge list sorted by source,
        // which boost::edges_are_sorted requires of its input.
        for (std::size_t v = 0; v < cellOfVertex.size(); ++v) {
            const auto [x, y] = cellOfVertex[v];
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((!dx && !dy) || !g.IsPassable(x + dx, y + dy)) continue;
                    // A diagonal needs both cells beside it open: going from (3,3) to (4,4)
                    // requires (4,3) and (3,4). Without this the graph would offer shortcuts past
                    // wall corners and its lengths would not be comparable.
                    if (dx && dy && (!g.IsPassable(x + dx, y) || !g.IsPassable(x, y + dy))) continue;
                    edges.emplace_back(v, static_cast<std::size_t>(vertexOfCell[static_cast<std::size_t>((y + dy) * g.width + x + dx)]));
                    // Pushed together with the edge, so that weights and edges stay in step by
                    // position.
                    weights.push_back(dx && dy ? tb::FindPathJob::kDiagonalCost : 1.0f);
                }
            }
        }
        graph = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(), cellOfVertex.size());
    }
};

// Thrown by the visitors to leave astar_search, which has no return value or flag for stopping
// early.
struct FoundGoal {};

float RunBoost(const BoostGrid& bg, const tb::GridMap& g, const Pair& p) {
    using Vertex = BoostGrid::Graph::vertex_descriptor;
    const auto n = boost::num_vertices(bg.graph);
    // The pairs come from passable cells, so neither lookup yields the -1 of a wall, which the
    // cast would turn into a huge index.
    const Vertex s = static_cast<Vertex>(bg.vertexOfCell[static_cast<std::size_t>(p.sy * g.width + p.sx)]);
    const Vertex e = static_cast<Vertex>(bg.vertexOfCell[static_cast<std::size_t>(p.ey * g.width + p.ex)]);
    std::vector<Vertex> pred(n);
    // dist holds the length from the start, cost the length plus the estimate by which the queue
    // is ordered.
    std::vector<float> dist(n), cost(n);
    const auto [ex, ey] = bg.cellOfVertex[e];
    // Calls the estimate function of our own job, so the two searches are guided by the same
    // formula.
    auto octile = [&](Vertex v) {
        const float dx = std::fabs(static_cast<float>(bg.cellOfVertex[v].first - ex));
        const float dy = std::fabs(static_cast<float>(bg.cellOfVertex[v].second - ey));
        return tb::FindPathJob::GetEndDis(dx, dy);
    };
    struct Heuristic : boost::astar_heuristic<BoostGrid::Graph, float> {
        // A pointer, because astar_search takes the heuristic by value. The lambda it points to
        // stays alive until the function returns.
        decltype(octile)* h;
        float operator()(Vertex v) const { return (*h)(v); }
    } heuristic;
    heuristic.h = &octile;
    struct Visitor : boost::default_astar_visitor {
        Vertex goal;
        // Called when a vertex is taken from the queue, not when it is first seen. At that moment
        // a consistent estimate guarantees its distance is final, so stopping earlier could return
        // a longer path.
        void examine_vertex(Vertex v, const BoostGrid::Graph&) const {
            if (v == goal) throw FoundGoal{};
        }
    } visitor;
    visitor.goal = e;
    // The exception is the normal way out. The arrays are declared outside the try block, so
    // dist[e] can still be read after the unwinding.
    try {
        boost::astar_search(bg.graph, s, heuristic,
                            boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, bg.graph)))
                                .distance_map(boost::make_iterator_property_map(dist.begin(), boost::get(boost::vertex_index, bg.graph)))
                                .rank_map(boost::make_iterator_property_map(cost.begin(), boost::get(boost::vertex_index, bg.graph)))
                                .visitor(visitor));
    } catch (const FoundGoal&) {
    }
    return dist[e];
}

void BM_BoostAstar(benchmark::State& state) {
    // Built once before the loop, so the cost of constructing the graph is not part of the search
    // times.
    static const BoostGrid bg(TheWorld().grid);
    for (auto _ : state) Report(state, "boost", Measure([&](const Pair& p) { return RunBoost(bg, TheWorld().grid, p); }));
}

// Boost's own grid: a grid_graph with the walls filtered out. Its moves are the four
// straight ones only, so its paths are longer than those of 8-neighbour searches.
struct BoostGridGraph {
    using Grid = boost::grid_graph<2>;
    using Vertex = boost::graph_traits<Grid>::vertex_descriptor;
    struct Passable {
        // The null default is there because filtered_graph iterators need a predicate that can be
        // default-constructed; the one in use gets its map in the constructor below.
        const tb::GridMap* map = nullptr;
        bool operator()(const Vertex& v) const { return map->IsPassable(static_cast<int>(v[0]), static_cast<int>(v[1])); }
    };
    using Graph = boost::filtered_graph<Grid, boost::keep_all, Passable>;
    // Must stay declared before graph. Members are initialised in declaration order, and the
    // filtered graph keeps a reference to this grid, so copying or moving the struct would leave
    // that reference on the old object.
    Grid grid;
    Graph graph;
    explicit BoostGridGraph(const tb::GridMap& g)
        : grid(boost::array<std::size_t, 2>{{static_cast<std::size_t>(g.width), static_cast<std::size_t>(g.height)}}),
          graph(grid, boost::keep_all(), Passable{&g}) {}
};

// The same search as RunBoost, except that a vertex is the coordinate pair itself, so no table
// translates between cells and vertices.
float RunBoostGrid(const BoostGridGraph& bg, const Pair& p) {
    using Vertex = BoostGridGraph::Vertex;
    const auto n = num_vertices(bg.grid);  // grid_graph declares these as friends: found by argument lookup
    const auto index = get(boost::vertex_index, bg.grid);
    // Sized for the whole grid, walls included, because the index map numbers the unfiltered
    // cells: 262,144 entries for a 512 x 512 map.
    std::vector<Vertex> pred(n);
    std::vector<float> dist(n), cost(n);
    std::vector<boost::default_color_type> color(n);
    const Vertex s{{static_cast<std::size_t>(p.sx), static_cast<std::size_t>(p.sy)}};
    const Vertex e{{static_cast<std::size_t>(p.ex), static_cast<std::size_t>(p.ey)}};
    struct Heuristic : boost::astar_heuristic<BoostGridGraph::Graph, float> {
        Vertex goal;
        float operator()(const Vertex& v) const {
            // With four moves the true distance is at least dx + dy. An octile estimate stays
            // below that as long as a diagonal costs less than two straight steps, so the paths
            // found are still shortest, though the search is guided less tightly.
            return tb::FindPathJob::GetEndDis(std::fabs(static_cast<float>(v[0]) - static_cast<float>(goal[0])),
                                              std::fabs(static_cast<float>(v[1]) - static_cast<float>(goal[1])));
        }
    } heuristic;
    heuristic.goal = e;
    struct Visitor : boost::default_astar_visitor {
        Vertex goal;
        void examine_vertex(const Vertex& v, const BoostGridGraph::Graph&) const {
            if (v == goal) throw FoundGoal{};
        }
    } visitor;
    visitor.goal = e;
    try {
        boost::astar_search(bg.graph, s, heuristic,
                            boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                                .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                                .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                                .color_map(boost::make_iterator_property_map(color.begin(), index))
                                .weight_map(boost::make_static_property_map<boost::graph_traits<BoostGridGraph::Graph>::edge_descriptor>(1.0f))
                                .visitor(visitor));
    } catch (const FoundGoal&) {
    }
    return dist[index[e]];
}

void BM_BoostGridGraph(benchmark::State& state) {
    static const BoostGridGraph bg(TheWorld().grid);
    for (auto _ : state) Report(state, "boost_grid", Measure([&](const Pair& p) { return RunBoostGrid(bg, p); }));
}

// Ten requests made in one frame through the manager, polled every frame, against the
// same ten searched one after another on this thread. Arguments: frames paced at 60 Hz
// (else polled as fast as possible), and the pool's worker count (0: the default; 1 is
// what a 2-core machine gets).
void BM_TenInOneFrame(benchmark::State& state) {
    // Each iteration sets up a new manager, times ten requests until the last is delivered, then
    // times the same ten as direct calls. The counters show the last iteration, because the
    // variables are overwritten.
    const World& w = TheWorld();
    const bool framed = state.range(0) != 0;
    const int workers = static_cast<int>(state.range(1));
    // Declared ahead of the manager, which holds on to the pool, so a private pool outlives the
    // manager in the loop.
    std::unique_ptr<tb::JobSystem> own;
    if (workers > 0) own = std::make_unique<tb::JobSystem>(workers);
    tb::JobSystem& jobs = own ? *own : tb::JobSystem::Shared();
    double frames = 0, wallMs = 0, sequentialMs = 0;
    for (auto _ : state) {
        tb::CPathManager mgr(jobs);
        mgr.AddMapData(0, tb::GridMapCells(w.grid, 0, 1), std::vector<std::int32_t>{0});
        std::vector<tb::PathResultItem> warm;
        mgr.FindPath(0, KeyOf(w.pairs[0].sx, w.pairs[0].sy), KeyOf(w.pairs[0].ex, w.pairs[0].ey), [&](auto p) { warm = std::move(p); });
        mgr.RecycleJobItems(false);  // builds the map's neighbour table outside the timing

        // A plain int changed by the callbacks through a reference, which relies on them running
        // on this thread.
        int delivered = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i) {
            const Pair& p = w.pairs[static_cast<std::size_t>(i)];
            mgr.FindPath(0, KeyOf(p.sx, p.sy), KeyOf(p.ex, p.ey), [&](auto) { ++delivered; });
        }
        int frame = 0;
        // Deadlines are counted from the start instead of from the end of the last sleep, so
        // oversleeping does not add up: the third falls 50.001 ms after t0.
        auto nextFrame = t0;
        while (delivered < 10) {
            ++frame;
            mgr.Update();
            // No sleep follows the last delivery, otherwise the wall time would be rounded up to a
            // whole frame.
            if (framed && delivered < 10) {
                nextFrame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(nextFrame);
            }
        }
        wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        frames = frame;

        const auto s0 = Clock::now();
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(RunJob<false>(w.pairs[static_cast<std::size_t>(i)]));
        sequentialMs = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
    }
    state.counters["frames"] = frames;
    state.counters["wall_ms"] = wallMs;
    state.counters["sequential_ms"] = sequentialMs;
    state.counters["workers"] = jobs.WorkerCount();
}

// The iteration counts are fixed because one iteration already covers 100 searches.
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BoostAstar)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BoostGridGraph)->Unit(benchmark::kMillisecond)->Iterations(3);
// ArgsProduct runs the four combinations of pacing and worker count. The order of the lists must
// match range(0) and range(1) in the function.
BENCHMARK(BM_TenInOneFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"paced_60hz", "workers"});

}  // namespace

// Written out instead of using BENCHMARK_MAIN, because the summary has to be printed after the
// benchmarks have filled g_results.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ours = g_results.find("ours"), linear = g_results.find("linear"), boost = g_results.find("boost");
    // The ratios are all relative to our search, so without its result, for example under a
    // filter, there is nothing to print.
    if (ours == g_results.end()) return 0;
    std::printf("\nper path, 100 pairs on a %dx%d map (%zu cells):\n", TheWorld().grid.width, TheWorld().grid.height,
                TheWorld().map->Size());
    if (linear != g_results.end()) {
        // A ratio above 1 means our search was faster. The lengths are compared exactly and in
        // pair order, so a single differing path prints NO.
        std::printf("  linear scan / ours: mean %.1fx, p99 %.1fx; same path lengths: %s\n", linear->second.meanMs / ours->second.meanMs,
                    linear->second.p99Ms / ours->second.p99Ms, linear->second.lengths == ours->second.lengths ? "yes" : "NO");
    }
    if (boost != g_results.end()) {
        // Here the length ratio is ours divided by theirs: 1.0000 means equal on average, and a
        // value below 1 means our paths are shorter.
        std::printf("  boost astar / ours: mean %.2fx, p99 %.2fx; our path length / boost's: %.4f\n",
                    boost->second.meanMs / ours->second.meanMs, boost->second.p99Ms / ours->second.p99Ms,
                    ours->second.meanLength / boost->second.meanLength);
    }
    if (const auto grid = g_results.find("boost_grid"); grid != g_results.end()) {
        std::printf("  boost grid_graph (4 moves) / ours: mean %.2fx, p99 %.2fx; our path length / its: %.4f\n",
                    grid->second.meanMs / ours->second.meanMs, grid->second.p99Ms / ours->second.p99Ms,
                    ours->second.meanLength / grid->second.meanLength);
    }
    return 0;
}
