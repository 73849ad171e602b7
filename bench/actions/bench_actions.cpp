// 10,000 running action trees stepped per frame (an endless repeat of a sequence of two
// delays, so every kind of step and the round resets happen), beside a plain loop that
// steps the same timers held in structs.
#include "src/actions/CActionMgr.h"

#include "engine/java/DesktopJavaBridge.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/core/CAppConst.h"

#include "bench/support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kTrees = 10000;
constexpr float kDt = 1.0f / 60.0f;

// One repeating sequence of two delays reduced to its bare state. An index of 0 or 1 selects the
// running delay; 2 means the round is over, and going back to 0 takes a step of its own.
struct PlainTree {
    float delay[2];
    float timer;
    int index;
};

void BM_PlainTimers(benchmark::State& state) {
    std::vector<PlainTree> trees(kTrees, PlainTree{{0.1f, 0.2f}, 0, 0});
    for (auto _ : state) {
        for (auto& t : trees) {
            if (t.index < 2) {
                t.timer += kDt;
                // The timer restarts from zero and drops any excess, so each delay lasts a whole
                // number of steps: 0.2 s at 1/60 s is about 12.
                if (t.delay[t.index] <= t.timer) {
                    ++t.index;
                    t.timer = 0;
                }
            } else {
                t.index = 0;
            }
        }
        benchmark::ClobberMemory();
    }
    // The rate is trees per second and kInvert turns it into seconds per tree, so 10,000 trees
    // stepped in 50 us show as 5n.
    state.counters["ns_per_tree"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTrees,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ActionTrees(benchmark::State& state) {
    tb::Log::SetConsoleEnabled(false);
    tb::DesktopJavaBridge bridge(tb::CAppConst::NATIVE_ACTIVITY);
    tb::JavaBridge::Install(&bridge);
    tb::Engine engine{tb::EngineOptions{.fixedFrameTime = kDt}};
    tb::CActionMgr mgr;
    mgr.Init();
    for (int i = 0; i < kTrees; ++i) {
        auto seq = tb::CSequenceContainer::Allocate();
        seq->Append(tb::CDelayAction::Allocate(0.1f))->Append(tb::CDelayAction::Allocate(0.2f));
        mgr.RunAction(tb::CRepeatForeverContainer::Allocate(seq));
    }
    // Sixty steps are one second, well past the 0.3 s of delays, so what the first round allocates
    // falls before the count is read.
    for (int i = 0; i < 60; ++i) mgr.Update(kDt);  // every tree has gone round once
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) mgr.Update(kDt);
    state.counters["allocs_per_frame"] =
        static_cast<double>(tb::bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["ns_per_tree"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTrees,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The bridge is a local of this function, so the installed pointer has to be cleared before it
    // goes out of scope.
    tb::JavaBridge::Install(nullptr);
}

} // namespace

BENCHMARK(BM_PlainTimers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionTrees)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
