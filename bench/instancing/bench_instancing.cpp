// BRGContainer.Update over 100,000 and 1,000,000 agents, beside a baseline that only stores
// the same 112 bytes per agent into the same layout of the same graphics buffer (no
// rotation, no inverse, one thread), and the packing loop on 1 to all threads for the
// speed-up.
//
//   build/default/bench/instancing/bench_instancing
//
// Read: BM_Update/N against BM_StoreOnly/N (goal: at most 1.5x), and BM_PackWorkers/W
// at 1,000,000 agents, W = 1 against W = all (goal: a speed-up of at least 0.6 x W).

#include "src/instancing/BRGContainer.h"
#include "src/instancing/PackBatchBufferJob.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace tb;

void Fill(BRGContainer& g, int count) {
    g.Init(nullptr, nullptr, count, false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-500, 500), s(0.5f, 2);
    for (int i = 0; i < count; ++i) {
        const int id = g.AddAgent({}, {}, {});
        g.SetAgentTransformAnim(id, {pos(rng), 0, pos(rng)}, {0, 0, 1}, {s(rng), s(rng), s(rng)}, {1, 0, 0, 1});
    }
}

void Counters(benchmark::State& state, int count) {
    state.counters["agents"] = count;
}

void BM_StoreOnly(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BRGContainer g;
    Fill(g, count);
    const auto items = g.Agents();
    const InstanceLayout& l = g.Layout();
    GraphicsBuffer upload(GraphicsBuffer::Target::Raw, static_cast<int>(l.totalSize / 4), 4);
    for (auto _ : state) {
        // into the buffer's bytes, as the update writes them
        std::uint8_t* out = upload.BeginWrite(0, l.totalSize).data();
        for (std::size_t k = 0; k < items.size(); ++k) {
            const ItemData& item = items[k];
            // the translation where the matrices keep it; every other byte stored as is
            PackedMatrix m;
            m.c0x = item.scale.x, m.c1y = item.scale.y, m.c2z = item.scale.z;
            m.c3x = item.position.x, m.c3y = item.position.y, m.c3z = item.position.z;
            std::memcpy(out + l.ObjectToWorldAt(k), &m, sizeof m);
            std::memcpy(out + l.WorldToObjectAt(k), &m, sizeof m);
            std::memcpy(out + l.BaseColorAt(k), &item.animaInfo, sizeof item.animaInfo);
        }
        benchmark::ClobberMemory();
    }
    Counters(state, count);
}

void BM_Update(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BRGContainer g;
    Fill(g, count);
    for (auto _ : state) {
        g.Update();
        benchmark::ClobberMemory();
    }
    Counters(state, count);
    state.counters["workers"] = JobSystem::Shared().WorkerCount() + 1;
}

void BM_PackWorkers(benchmark::State& state) {
    constexpr int kCount = 1'000'000;
    // W threads in all: the calling thread takes part in the loop with W - 1 workers;
    // one thread runs the loop alone, without the pool.
    const int threads = static_cast<int>(state.range(0));
    JobSystem jobs(std::max(1, threads - 1));
    BRGContainer g(jobs);
    Fill(g, kCount);
    std::vector<std::uint8_t> buffer(g.Layout().totalSize);
    const PackBatchBufferJob job{g.Agents(), g.Layout(), buffer.data()};
    for (auto _ : state) {
        if (threads == 1) job.Execute(0, kCount);
        else job.Run(jobs);
        benchmark::ClobberMemory();
    }
    Counters(state, kCount);
    state.counters["threads"] = threads;
}

BENCHMARK(BM_StoreOnly)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackWorkers)->DenseRange(1, 2)->Arg(4)->Arg(8)->Arg(JobSystem::DefaultWorkerCount() + 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
