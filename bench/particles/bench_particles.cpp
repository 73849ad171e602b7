// 10,000 live interface particles per frame: the effect simulated and turned into quads
// by CUIParticleSystem, beside a plain loop that writes the same quads (same rotation,
// colour, size and sheet UV arithmetic) from particles computed beforehand. Heap
// allocations are counted per frame.
#include "src/ui/effects/CUIParticleSystem.h"

#include "bench/support/AllocationCount.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Measures the cost per particle of drawing 10,000 interface particles. Scene builds a canvas with
// one effect and emits the particles in a single burst, and both benchmarks start from such a
// scene. The baseline copies the particles out once and repeats just the quad arithmetic on them,
// while the other benchmark simulates and rebuilds the real component and also counts heap
// allocations. The particle count has to stay constant through a run, since the per-particle
// figures divide by kCount.
constexpr int kCount = 10000;

struct Scene {
    // Declared first so that it is constructed before the nodes. The destructor body destroys the
    // canvas before members are torn down, so the engine also outlives the nodes.
    tb::Engine engine{tb::EngineOptions{.fixedFrameTime = 1.0 / 60.0}};
    tb::Node* canvas = nullptr;
    tb::ParticleSystem* ps = nullptr;
    tb::CUIParticleSystem* ui = nullptr;

    Scene() {
        canvas = tb::Node::Create("Canvas");
        canvas->ReplaceTransform<tb::RectTransform>();
        canvas->AddComponent<tb::Canvas>();
        tb::Node* fx = tb::Node::Create("fx", canvas);
        fx->ReplaceTransform<tb::RectTransform>();
        // The node stays inactive while its components are added and configured, and is switched
        // on once the settings are complete.
        fx->SetActive(false);
        ps = fx->AddComponent<tb::ParticleSystem>();
        // The cap equals the burst emitted at the end of the constructor, so there is room for the
        // whole burst and no more.
        ps->main.maxParticles = kCount;
        ps->main.startLifetime = {1e6f, 1e6f};  // every particle lives through the run
        ps->main.startSpeed = {10, 40};
        ps->main.startSize = {8, 16};
        ps->main.startRotation = {0, 360};
        ps->main.gravityModifier = 0.5f;
        // With no emission over time, the particles come from the explicit Emit call alone.
        ps->emission.rateOverTime = 0;
        ps->shape.shapeType = tb::ParticleShapeType::Circle;
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.color = {{0, 1}, {tb::Color{1, 1, 1, 1}, tb::Color{1, 0.5f, 0, 0}}};
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.size = {{0, 1}, {1, 0.2f}};
        ps->textureSheetAnimation = {.enabled = true, .numTilesX = 4, .numTilesY = 2};
        ui = fx->AddComponent<tb::CUIParticleSystem>();
        fx->SetActive(true);
        ps->Emit(kCount);
    }
    ~Scene() { tb::Node::DestroyImmediate(canvas); }
};

// The quads CUIParticleSystem writes, from particles that do not move.
void BM_BaselineQuads(benchmark::State& state) {
    Scene scene;
    // A copy, taken once. The scene is not ticked or simulated afterwards, so each iteration sees
    // identical input.
    std::vector<tb::Particle> particles(scene.ps->particles().begin(), scene.ps->particles().end());
    tb::VertexHelper vh;
    tb::UIMesh mesh;
    std::array<tb::UIVertex, 4> quad{};
    // Size of one tile in UV space on the 4 x 2 sheet: 1/4 wide and 1/2 high.
    const float fx = 0.25f, fy = 0.5f;
    for (auto _ : state) {
        vh.Clear();
        for (const tb::Particle& p : particles) {
            // Degrees to radians with the sign flipped: a rotation of 90 becomes about -1.5708.
            const float a = p.rotation * -0.017453292f;
            const float half = p.size * 0.5f;
            // Share of the lifetime already used: 3 seconds left of 4 gives 0.25.
            float progress = 1.0f - p.remainingLifetime / p.startLifetime;
            progress = std::clamp(progress - std::floor(progress), 0.0f, 1.0f);
            // Progress 0.7 gives floor(5.6) = frame 5, which is column 1 of row 1, so u = 0.25 and
            // v = 0.5. The remainder keeps a progress of exactly 1 from selecting a ninth frame.
            const int frame = static_cast<int>(std::floor(progress * 8)) % 8;
            const float u = fx * static_cast<float>(frame % 4), v = fy * static_cast<float>(frame / 4);
            const tb::Vector2 c{p.position.x, p.position.y};
            const tb::Vector2 right = tb::Vector2{std::cos(a), std::sin(a)} * half;
            // A quarter turn on from right. Both vectors are half the particle size long, so the
            // corners c ± right ± up form a square with sides of p.size.
            const tb::Vector2 up = tb::Vector2{std::cos(a + 1.5707964f), std::sin(a + 1.5707964f)} * half;
            const auto at = [](tb::Vector2 w) { return tb::Vector3{w.x, w.y, 0}; };
            // The corners go round the square in order, starting at minus right, minus up, and
            // each one's UV offset follows the same signs.
            quad[0] = {at(c - right - up), p.color, {u, v}};
            quad[1] = {at(c - right + up), p.color, {u, v + fy}};
            quad[2] = {at(c + right + up), p.color, {u + fx, v + fy}};
            quad[3] = {at(c + right - up), p.color, {u + fx, v}};
            vh.AddUIVertexQuad(quad);
        }
        vh.FillMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
    // The inverted rate is time divided by particles drawn, in seconds: 100 iterations in 0.1 s
    // cover 1,000,000 particles and give 1e-7, which is 100 ns.
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One interface frame of the effect: simulate on unscaled time, then rebuild the quads.
void BM_UIParticleSystem(benchmark::State& state) {
    Scene scene;
    scene.engine.Tick();  // warms every buffer up
    scene.ui->Rebuild();
    // Read after the warm-up frame, so buffers growing to their first size are not charged to the
    // timed frames.
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        scene.ps->Simulate(1.0f / 60.0f);
        scene.ui->Rebuild();
        benchmark::DoNotOptimize(scene.ui->mesh().vertices.data());
        benchmark::ClobberMemory();
    }
    const std::size_t allocations = tb::bench::Allocations() - before;
    // Four vertices per particle means 40,000 in the mesh. If particles had died or been dropped,
    // dividing by kCount would understate the cost, so the run is reported as an error instead.
    if (scene.ps->particleCount() != kCount || scene.ui->mesh().vertices.size() != 4u * kCount)
        state.SkipWithError("the particles did not all stay alive");
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // An average, so occasional allocations show up as a fraction: 5 over 100 frames gives 0.05.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_BaselineQuads);
BENCHMARK(BM_UIParticleSystem);

} // namespace

BENCHMARK_MAIN();
