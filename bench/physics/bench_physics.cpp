// Ray casts: 1,000 rays against 10,000 static colliders through the collision world's
// broad phase, beside a brute-force loop that tests every collider with the same
// narrow-phase call. The 2D step: 1,000 bodies falling onto a floor, one fixed step
// through the engine's world (node sync included) beside the raw Box2D step.
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times two engine paths against plain counterparts. RayField builds one random scene of colliders
// and rays that both ray benchmarks share; one asks the collision world, the other loops over the
// colliders, and the first checks that the two agree before it is timed. The 2D part builds the
// same pile of falling bodies twice, through engine nodes and directly in Box2D, and times a step
// of each. Settings such as mask, length, sizes and time step have to match on both sides for the
// ratios to mean anything.
constexpr int kColliders = 10000;
constexpr int kRays = 1000;
constexpr float kRayLength = 100;
// Clears bit 7. Layers are dealt out as i % 8, so 1,250 of the 10,000 colliders are skipped, all
// of them spheres because their i is odd.
constexpr int kMask = ~(1 << 7); // one layer of eight is left out

// The engine is owned here, while the colliders are plain pointers to components that belong to
// their nodes.
struct Field {
    std::unique_ptr<tb::Engine> engine;
    std::vector<tb::Collider*> colliders;
    std::vector<tb::Ray> rays;
};

Field& RayField() {
    // Built by the first ray benchmark that runs and kept afterwards. The engine sits behind a
    // pointer, so its address does not change when the struct is returned.
    static Field f = [] {
        Field field;
        tb::Log::SetConsoleEnabled(false);
        field.engine = std::make_unique<tb::Engine>(tb::EngineOptions{.fixedFrameTime = 0.02});
        // The generator feeds positions, angles, sizes and rays in turn, so adding or removing a
        // draw changes the whole scene after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-100, 100), size(0.5f, 3), unit(-1, 1);
        for (int i = 0; i < kColliders; ++i) {
            tb::Node* n = tb::Node::Create("c");
            n->SetLayer(i % 8);
            n->transform().SetPosition({pos(rng), pos(rng), pos(rng)});
            n->transform().SetLocalEulerAngles({pos(rng), pos(rng), pos(rng)});
            tb::Collider* c;
            if (i % 2 == 0) {
                auto* box = n->AddComponent<tb::BoxCollider>();
                box->size = {size(rng), size(rng), size(rng)};
                c = box;
            } else {
                auto* sphere = n->AddComponent<tb::SphereCollider>();
                // Halved so that the diameter is drawn from the same 0.5 to 3 range as the box
                // edges.
                sphere->radius = size(rng) / 2;
                c = sphere;
            }
            field.colliders.push_back(c);
        }
        // Has to come after the last collider is placed and before the first cast. Nothing moves
        // afterwards, so once is enough.
        tb::Physics::SyncAndStep();
        for (int i = 0; i < kRays; ++i)
            field.rays.emplace_back(tb::Vector3{pos(rng), pos(rng), pos(rng)}, tb::Vector3{unit(rng), unit(rng), unit(rng)});
        return field;
    }();
    return f;
}

// Nearest hit by asking every collider in the mask.
bool BruteForce(const Field& f, const tb::Ray& ray, tb::RaycastHit& best) {
    bool any = false;
    for (tb::Collider* c : f.colliders) {
        // The collider's own Raycast takes no mask, so the layer is tested here: for layer 7 the
        // shifted bit is 0 and the collider is skipped.
        if (((kMask >> c->node()->layer()) & 1) == 0) continue;
        tb::RaycastHit h;
        // best is read only once there has been a hit, so the caller may pass it in unset. On
        // equal distances the earlier collider is kept.
        if (c->Raycast(ray, h, kRayLength) && (!any || h.distance < best.distance)) {
            best = h;
            any = true;
        }
    }
    return any;
}

void BM_RaycastBruteForce(benchmark::State& state) {
    Field& f = RayField();
    int hits = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter shows the hits of one set of rays and not a running
        // total.
        hits = 0;
        for (const tb::Ray& ray : f.rays) {
            tb::RaycastHit h;
            hits += BruteForce(f, ray, h);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    // The factor 1e-6 makes the inverted rate come out in microseconds: 10 iterations in 0.5 s
    // give 0.01 / 0.5 = 0.02, inverted 50 µs per cast.
    state.counters["us_per_cast"] = benchmark::Counter(double(state.iterations()) * kRays * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RaycastWorld(benchmark::State& state) {
    Field& f = RayField();
    // Both ways must agree before either is timed.
    for (const tb::Ray& ray : f.rays) {
        tb::RaycastHit a, b;
        const bool ha = tb::Physics::Raycast(ray, a, kRayLength, kMask), hb = BruteForce(f, ray, b);
        // Compares whether something was hit and which collider it was, not the distance. If both
        // miss, the colliders are not looked at.
        if (ha != hb || (ha && a.collider.get() != b.collider.get())) {
            std::fprintf(stderr, "the world's ray cast disagrees with the brute-force loop\n");
            std::abort();
        }
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const tb::Ray& ray : f.rays) {
            tb::RaycastHit h;
            hits += tb::Physics::Raycast(ray, h, kRayLength, kMask);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["us_per_cast"] = benchmark::Counter(double(state.iterations()) * kRays * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int kBodies = 1000;

// Bodies in a grid above a floor, half boxes and half circles, settled for a second.
void BM_Step2DEngine(benchmark::State& state) {
    tb::Log::SetConsoleEnabled(false);
    tb::Engine engine{tb::EngineOptions{.fixedFrameTime = 0.02}};
    tb::Node::Create("floor")->AddComponent<tb::BoxCollider2D>()->size = {200, 1};
    for (int i = 0; i < kBodies; ++i) {
        tb::Node* n = tb::Node::Create("body");
        // 50 bodies per row, 1.5 apart: body 0 starts at (-37, 2), body 49 at (36.5, 2) and body
        // 50 at (-37, 3.5). The 20 rows reach up to 30.5.
        n->transform().SetPosition({float(i % 50) * 1.5f - 37, 2 + float(i / 50) * 1.5f, 0});
        n->AddComponent<tb::Rigidbody2D>();
        if (i % 2 == 0) n->AddComponent<tb::BoxCollider2D>();
        else n->AddComponent<tb::CircleCollider2D>();
    }
    for (int i = 0; i < 50; ++i) tb::Physics2D::Step();
    // The timed steps carry on with the same world, so the figure is an average over a pile that
    // keeps settling.
    for (auto _ : state) tb::Physics2D::Step();
    // Scaled by 1e-3 to give milliseconds: 200 steps in 0.5 s give 0.2 / 0.5 = 0.4, inverted 2.5
    // ms per step.
    state.counters["ms_per_step"] = benchmark::Counter(double(state.iterations()) * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Step2DRawBox2D(benchmark::State& state) {
    b2World world({0, -9.81f});
    b2BodyDef floorDef;
    b2Body* floor = world.CreateBody(&floorDef);
    b2PolygonShape floorShape;
    // SetAsBox takes half extents, so this is the 200 x 1 floor of the engine version. The body
    // keeps the default static type and does not fall.
    floorShape.SetAsBox(100, 0.5f);
    floor->CreateFixture(&floorShape, 0);
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {float(i % 50) * 1.5f - 37, 2 + float(i / 50) * 1.5f};
        b2Body* b = world.CreateBody(&def);
        // Both shapes can be locals of the loop, because CreateFixture clones the shape it is
        // given.
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef fd;
        fd.density = 1;
        fd.friction = 0.4f;
        // The cast gives the conditional a common type; pointers to two different derived shapes
        // would not convert to each other.
        fd.shape = i % 2 == 0 ? static_cast<b2Shape*>(&box) : &circle;
        b->CreateFixture(&fd);
    }
    // 50 steps of 0.02 s are the same second of settling as in the engine version. 8 and 3 are the
    // velocity and position iterations, and the timed loop must use the same values.
    for (int i = 0; i < 50; ++i) world.Step(0.02f, 8, 3);
    for (auto _ : state) world.Step(0.02f, 8, 3);
    state.counters["ms_per_step"] = benchmark::Counter(double(state.iterations()) * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_RaycastBruteForce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step2DRawBox2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step2DEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
