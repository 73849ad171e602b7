// A many-file hot update over a high-latency link: 2,000 files of 4 KB from a
// loopback server that answers every request 50 ms late (and serves many at
// once), fetched one after another (the baseline) and 8 at a time. Reports the
// seconds of each, the download and commit parts, and the speed-up.
#include "bench/support/HotUpdateRun.h"
#include "engine/log/Log.h"
#include "tests/engine/web/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace fs = std::filesystem;
using namespace tb;

namespace {

constexpr int kFiles = 2000;
constexpr std::size_t kSize = 4096;
constexpr std::chrono::milliseconds kLatency{50};

fs::path Dir() {
    static const fs::path d = [] {
        auto p = fs::temp_directory_path() / ("tb_bench_hotupdate_" + std::to_string(::getpid()));
        fs::create_directories(p / "www");
        return p;
    }();
    return d;
}

test::LoopbackServer& Server() {
    static test::LoopbackServer* s = [] {
        auto* server = new test::LoopbackServer();
        server->Mount("/", Dir() / "www");
        server->SetDelay(kLatency);
        server->Start();
        return server;
    }();
    return *s;
}

std::map<int, bench::HotUpdateTimes>& Runs() {
    static std::map<int, bench::HotUpdateTimes> m;
    return m;
}

void BM_HotUpdate_2000x4KB_Latency50ms(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    bench::WriteManyFiles(Dir() / "www" / "hot", kFiles, kSize);
    auto& server = Server();
    WriteFileAtomic(Dir() / "www" / "control.txt", "1.3.0,0\n1.3.0,0\n" + server.url("/hot") + "\n-\ns\ns\n");
    PlatformConfig pc;
    pc.persistentDataPath = Dir() / "persistent";
    Platform platform(pc);
    bench::HotUpdateTimes sum;
    for (auto _ : state) {
        server.clearRequests();
        const auto run = bench::RunHotUpdate(Dir() / "persistent", server.url("/control.txt"), width);
        state.SetIterationTime(run.seconds);
        if (!run.ok) {
            state.SkipWithError("hot update failed");
            return;
        }
        sum.seconds += run.seconds;
        sum.commitSeconds += run.commitSeconds;
    }
    const auto n = static_cast<double>(state.iterations());
    sum.seconds /= n;
    sum.commitSeconds /= n;
    Runs()[width] = sum;
    state.counters["download_s"] = sum.downloadSeconds();
    state.counters["commit_s"] = sum.commitSeconds;
    state.counters["connections"] = static_cast<double>(server.connections());
    state.counters["most_at_once"] = server.mostAtOnce();
}

// The baseline is the one-at-a-time order (parallelDownloads 1). Wall time: the
// work is waiting on the server.
BENCHMARK(BM_HotUpdate_2000x4KB_Latency50ms)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& runs = Runs();
    for (const auto& [width, t] : runs)
        std::printf("parallelDownloads %d: %.2f s (download %.2f s, commit %.2f s)\n", width, t.seconds,
                    t.downloadSeconds(), t.commitSeconds);
    if (runs.count(1) && runs.count(8) && runs[8].seconds > 0)
        std::printf("parallelDownloads 8 is %.2fx faster than 1 (goal: 6x)\n", runs[1].seconds / runs[8].seconds);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    return 0;
}
