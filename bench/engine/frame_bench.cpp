// One frame over 10,000 components that each have an update, beside the same number of
// virtual calls over plain objects. Report: ns per component update, and the ratio.
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCount = 10000;

class Spinner : public tb::Declared<Spinner> {
public:
    static constexpr const char* TypeName = "BenchSpinner";
    void Update() override { angle += speed; }
    float angle = 0, speed = 1;
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    void Update() override { angle += speed; }
    float angle = 0, speed = 1;
};

// Really virtual calls: the objects' type is hidden from the compiler, and this file is built
// without devirtualisation, so the loop cannot turn into inline code (as it did, at 0.8 ns).
void BM_VirtualCallBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kCount; ++i) {
        PlainBase* object = new PlainSpinner();
        benchmark::DoNotOptimize(object);
        objects.emplace_back(object);
    }
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_update"] =
        benchmark::Counter(double(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineFrameUpdates(benchmark::State& state) {
    tb::EngineOptions options;
    options.fixedFrameTime = 0.02;
    options.fixedDeltaTime = 0; // no fixed steps: only the update pass and the frame's own work
    tb::Engine engine(options);
    for (int i = 0; i < kCount; ++i) tb::Node::Create("n")->AddComponent<Spinner>();
    engine.Tick();
    for (auto _ : state) {
        engine.Tick();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_update"] =
        benchmark::Counter(double(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_VirtualCallBaseline);
BENCHMARK(BM_EngineFrameUpdates);
BENCHMARK_MAIN();
