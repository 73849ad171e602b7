// Combining 1,000 parts of 24 vertices (cubes with their own face normals and UVs) under
// one CCombineMesh, beside a baseline in the same process that only copies the same
// vertex and index bytes into one array each, with no matrices.
//
//   build/default/bench/meshtools/bench_meshtools

#include "engine/loop/Engine.h"
#include "engine/render/MeshCombine.h"
#include "src/meshtools/CCombineMesh.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace tb;

// Times three ways of turning the same 1,000 cubes into one mesh. Cube builds the shared source
// part, and each benchmark prepares its input before its timed loop. The first loop appends the
// arrays and rebases the indices, the second passes ready-made matrices to CombineMeshes, and the
// third refreshes a component on a parent node with 1,000 children. One merged result holds 24,000
// vertices and 36,000 indices, so the gaps between the timings show what the matrices and then the
// node walk add.
constexpr int kParts = 1000;

// Gives each face four vertices of its own, because a corner shared by three faces could not hold
// three normals. That makes 6 x 4 = 24 vertices and 6 x 6 = 36 indices.
std::shared_ptr<Mesh> Cube() {
    auto m = std::make_shared<Mesh>("cube");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            // The face plane is spanned by the next two axes in cyclic order: for a = 0 the normal
            // is +x or -x, u is y and w is z.
            const Vector3 normal = axes[a] * s, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            const auto base = static_cast<std::uint32_t>(v.size());
            for (auto [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                // The sum reaches one unit along each of the three axes, so halving it gives a
                // cube of edge 1 centred on the origin.
                v.push_back((normal + u * float(x) + w * float(y)) * 0.5f);
                n.push_back(normal);
                uv.push_back({x * 0.5f + 0.5f, y * 0.5f + 0.5f});
            }
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUV(uv);
    m->SetTriangles(idx);
    return m;
}

void BM_CopyOnly(benchmark::State& state) {
    const auto cube = Cube();
    for (auto _ : state) {
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<std::uint32_t> idx;
        for (int p = 0; p < kParts; ++p) {
            // Read before the insert, while the size still equals the first vertex of this part:
            // part 2 starts at 48, so its index 3 becomes 51.
            const auto base = static_cast<std::uint32_t>(v.size());
            v.insert(v.end(), cube->vertices().begin(), cube->vertices().end());
            n.insert(n.end(), cube->normals().begin(), cube->normals().end());
            uv.insert(uv.end(), cube->uv().begin(), cube->uv().end());
            for (std::uint32_t i : cube->GetTriangles(0)) idx.push_back(base + i);
        }
        auto out = std::make_shared<Mesh>("copy");
        out->SetVertices(std::move(v));
        out->SetNormals(std::move(n));
        out->SetUV(std::move(uv));
        out->SetTriangles(std::move(idx));
        benchmark::DoNotOptimize(out);
    }
}

void BM_CombineMeshes(benchmark::State& state) {
    const auto cube = Cube();
    std::vector<CombineInstance> parts;
    // The parts stand on a grid 32 wide with a spacing of 2, each turned by its own angle: part 33
    // sits at (2, 0, 2), turned 33 degrees about y.
    for (int p = 0; p < kParts; ++p)
        parts.push_back({cube, 0, Matrix4x4::TRS({float(p % 32) * 2, 0, float(p / 32) * 2}, Quaternion::Euler(0, float(p), 0), {1, 1, 1})});
    for (auto _ : state) benchmark::DoNotOptimize(CombineMeshes(parts));
}

// The whole component: walk, group, combine, hide 1,000 parts.
void BM_CCombineMesh(benchmark::State& state) {
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    const auto cube = Cube();
    auto mat = std::make_shared<Material>("Wall 1", "Lit/Simple");
    Node* root = Node::Create("building");
    for (int p = 0; p < kParts; ++p) {
        Node* n = Node::Create("part", root);
        n->transform().SetLocalPosition({float(p % 32) * 2, 0, float(p / 32) * 2});
        n->AddComponent<MeshFilter>()->sharedMesh = cube;
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    }
    auto* combine = root->AddComponent<CCombineMesh>();
    // One frame runs before timing starts, which keeps the engine's first-frame work out of the
    // measured loop.
    engine.Tick();
    // The same building is refreshed again and again, so from the second pass on the loop measures
    // a repeated merge, not a first one.
    for (auto _ : state) combine->RefreshMergeMesh();
    // The merged object is looked up as "Wall" while the material is called "Wall 1", so the two
    // names have to change together.
    state.counters["vertices"] = combine->mergeObjs.Find("Wall")->get()->GetComponent<MeshFilter>()->sharedMesh->vertexCount();
}

BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombineMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCombineMesh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
