// 64,000 running float tweens advanced per frame, beside a hand-written loop that
// evaluates the same ease and interpolation over plain structs; heap allocations
// are counted per frame.
#include "engine/tween/Tweener.h"

#include "bench/support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times how long a running tween takes to advance per frame, and what starting tweens costs in
// heap allocations. Two loops over plain structs give the reference figures, and the Tweener
// benchmarks drive the library through getter and setter lambdas on floats or small vectors. Setup
// stays outside the timed loops, and the frames step by the same fixed kDt. Where allocations are
// reported, the process-wide counter is read after the warm-up and again after the loop, so only
// the difference counts.
constexpr int kCount = 64000;
constexpr float kDt = 1.0f / 60.0f;

struct Plain {
    float start, change, elapsed, duration;
    float* target;
};

void BM_BaselineLoop(benchmark::State& state) {
    std::vector<float> values(kCount, 0.0f);
    std::vector<Plain> tweens(kCount);
    // A duration of 1e6 seconds is about 60 million frames of kDt, so no tween ends during a run
    // and progress needs no clamp at 1. The stored addresses stay valid because values is never
    // resized.
    for (int i = 0; i < kCount; ++i) tweens[i] = {0.0f, 1.0f, 0.0f, 1e6f, &values[i]};
    for (auto _ : state) {
        for (Plain& t : tweens) {
            t.elapsed += kDt;
            const float e = tb::EvaluateEase(tb::Ease::OutQuad, t.elapsed / t.duration);
            *t.target = t.start + t.change * e;
        }
        // Makes the compiler treat memory as observed, so the writes through target cannot be
        // dropped or merged across frames.
        benchmark::ClobberMemory();
    }
    // kIsRate divides by the elapsed time and kInvert turns the result over, giving seconds per
    // tween, which the console prints with an n suffix. For example, 1,000 frames in 0.32 s are 64
    // million tween steps, so 5e-9 s each, shown as 5n.
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same loop with the ease read from each struct, as a library must.
struct PlainEased {
    float start, change, elapsed, duration;
    float* target;
    tb::Ease ease;
};

void BM_BaselineLoopEaseFromData(benchmark::State& state) {
    std::vector<float> values(kCount, 0.0f);
    std::vector<PlainEased> tweens(kCount);
    for (int i = 0; i < kCount; ++i) tweens[i] = {0.0f, 1.0f, 0.0f, 1e6f, &values[i], tb::Ease::OutQuad};
    for (auto _ : state) {
        for (PlainEased& t : tweens) {
            t.elapsed += kDt;
            const float e = tb::EvaluateEase(t.ease, t.elapsed / t.duration);
            *t.target = t.start + t.change * e;
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TweenerUpdate(benchmark::State& state) {
    tb::Tweener tw;
    std::vector<float> values(kCount, 0.0f);
    for (int i = 0; i < kCount; ++i) {
        float* v = &values[i];
        tw.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1e6f);
    }
    tw.Update(kDt);  // starts them all
    // Read after the first Update, so allocations from creating and starting the tweens stay out
    // of the per-frame figure.
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        tw.Update(kDt);
        benchmark::ClobberMemory();
    }
    // Taken before the counters are filled in, because adding entries to that map allocates too.
    const std::size_t allocations = tb::bench::Allocations() - before;
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// The same count of 3-float tweens: vectors take the general path, for comparison.
struct Vec3 {
    float x = 0, y = 0, z = 0;
};

void BM_TweenerUpdateVector3(benchmark::State& state) {
    tb::Tweener tw;
    std::vector<Vec3> values(kCount);
    for (int i = 0; i < kCount; ++i) {
        Vec3* v = &values[i];
        tw.To([v] { return *v; }, [v](const Vec3& x) { *v = x; }, Vec3{1.0f, 2.0f, 3.0f}, 1e6f);
    }
    tw.Update(kDt);
    for (auto _ : state) {
        tw.Update(kDt);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Start a tween and let it end: the cost of a start in the steady state.
void BM_TweenStart(benchmark::State& state) {
    tb::Tweener tw;
    float value = 0;
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        // Starting 1,000 tweens per iteration spreads the overhead of pausing the timer thinly
        // over the starts. The clearing below runs with the timer stopped, so the figure covers To
        // alone.
        for (int i = 0; i < kBatch; ++i) tw.To([&] { return value; }, [&](float x) { value = x; }, 1.0f, 1.0f);
        state.PauseTiming();
        tw.KillAll();
        tw.Update(kDt);
        state.ResumeTiming();
    }
    state.counters["ns_per_start"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Steady stream: every frame some tweens finish and as many start.
void BM_SteadyStream(benchmark::State& state) {
    tb::Tweener tw;
    std::vector<float> values(kCount, 0.0f);
    int next = 0;
    // Targets are taken in turn and wrap after 64,000 starts. At 34 starts a frame that is about
    // 1,880 frames, far beyond the 30 frames a 0.5 s tween lasts, so no two live tweens write the
    // same float.
    auto start = [&] {
        float* v = &values[next++ % kCount];
        tw.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f);
    };
    for (int i = 0; i < 1000; ++i) start();
    // 34 starts a frame times 30 frames of life keeps about 1,020 tweens running, close to the
    // 1,000 of the opening burst. The 120 frames span four lifetimes, so that burst has ended
    // before counting begins.
    for (int f = 0; f < 120; ++f) {
        tw.Update(kDt);
        for (int i = 0; i < 34; ++i) start();
    }
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        tw.Update(kDt);
        for (int i = 0; i < 34; ++i) start();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(tb::bench::Allocations() - before) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_BaselineLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineLoopEaseFromData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenerUpdateVector3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyStream)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
