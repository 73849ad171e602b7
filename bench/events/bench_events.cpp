// BroadcastEvent to 1,000 handlers beside a loop of 1,000 std::function calls with the
// same callable and argument.
#include "src/events/CEventMgr.h"

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

constexpr int kHandlers = 1000;

void BM_StdFunctionLoop(benchmark::State& state) {
    long sum = 0;
    std::vector<tb::EventCallback> calls;
    // The body matches the handlers registered in the broadcast case, so the difference between
    // the two results is the cost of dispatch.
    for (int i = 0; i < kHandlers; ++i) calls.emplace_back([&sum](const tb::ObjectArray&) { ++sum; });
    const tb::ObjectArray none;
    for (auto _ : state) {
        for (auto& f : calls) f(none);
        // Makes the sum observable in each iteration, so the compiler cannot drop the calls or
        // fold them together.
        benchmark::DoNotOptimize(sum);
    }
    // Inverted rate: 1,000 handlers called in 2 us show as 2n for each.
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * kHandlers,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BroadcastEvent(benchmark::State& state) {
    tb::Log::SetConsoleEnabled(false);
    tb::Engine engine{tb::EngineOptions{.fixedFrameTime = 0.02}};
    tb::CEventMgr& mgr = *tb::CEventMgr::Instance();
    long sum = 0;
    // All handlers share one event id, so a single broadcast reaches the 1,000 of them. The id
    // must be the same in the loop below, or the broadcast would miss them.
    for (int i = 0; i < kHandlers; ++i) mgr.RegisterEvent(7, [&sum](const tb::ObjectArray&) { ++sum; }, {});
    for (auto _ : state) {
        mgr.BroadcastEvent(7, false, {});
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * kHandlers,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_StdFunctionLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadcastEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
