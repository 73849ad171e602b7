// A large hot update resumed: a 256 MB file whose first transfer the server cuts
// at half, then the game's next start. What it measures is the bytes fetched in
// all against the file's size (goal: at most 1.05), beside two baselines run in
// the same process on the same file: the update uninterrupted, and the same cut
// with a server that ignores ranges (the file starts over).
#include "bench/support/HotUpdateRun.h"
#include "engine/log/Log.h"
#include "tests/engine/web/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace tb;

namespace {

constexpr std::int64_t kSize = std::int64_t(256) << 20;

fs::path Dir() {
    static const fs::path d = [] {
        auto p = fs::temp_directory_path() / ("tb_bench_resume_" + std::to_string(::getpid()));
        fs::create_directories(p / "www" / "hot");
        fs::create_directories(p / "content");  // outside the static mount, so ServeFile answers
        return p;
    }();
    return d;
}

test::FileServing& Serving() {
    static test::FileServing serving;
    return serving;
}

test::LoopbackServer& Server() {
    static test::LoopbackServer* s = [] {
        auto* server = new test::LoopbackServer();
        server->server().set_logger(nullptr);
        Serving().chunkBytes = 1 << 20;
        server->server().Get(R"(/hot/big.bin)", [](const httplib::Request& req, httplib::Response& res) {
            test::ServeFile(req, res, Dir() / "content" / "big.bin", Serving());
        });
        server->Mount("/", Dir() / "www");
        server->Start();
        return server;
    }();
    return *s;
}

// The server's content: the file, its list and the control file.
void Publish() {
    if (fs::exists(Dir() / "www" / "hot" / "files.txt")) return;
    {
        std::ofstream out(Dir() / "content" / "big.bin", std::ios::binary);
        std::string block(1 << 20, '\0');
        for (int i = 0; i < kSize >> 20; ++i) {
            for (std::size_t k = 0; k < block.size(); k += 61) block[k] = static_cast<char>(i * 131 + k);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    WriteFileAtomic(Dir() / "www" / "hot" / "files.txt",
                    "big.bin|" + CUtility::Md5file((Dir() / "content" / "big.bin").string()) + "|" +
                        std::to_string(kSize) + "\n");
    WriteFileAtomic(Dir() / "www" / "control.txt",
                    "1.3.0,0\n1.3.0,0\n" + Server().url("/hot") + "\n-\ns\ns\n");
}

std::map<std::string, double>& SecondsPerIteration() {
    static std::map<std::string, double> m;
    return m;
}

std::map<std::string, double>& FetchedPerFileSize() {
    static std::map<std::string, double> m;
    return m;
}

enum class Cut { None, AtHalf, AtHalfRangesIgnored };

void Update(benchmark::State& state, const char* name, Cut cut) {
    Publish();
    auto& serving = Serving();
    const fs::path data = Dir() / "persistent";
    PlatformConfig pc;
    pc.persistentDataPath = data;
    Platform platform(pc);
    const std::string control = Server().url("/control.txt");
    std::int64_t fetched = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        serving.sent = 0;
        serving.ranges = cut != Cut::AtHalfRangesIgnored;
        serving.cutAfter = cut == Cut::None ? -1 : kSize / 2;
        state.ResumeTiming();
        // The cut run fails and leaves the root as it was; the next start goes on.
        const auto first = bench::RunHotUpdate(data, control);
        serving.cutAfter = -1;
        const auto next = cut == Cut::None ? first : bench::RunHotUpdate(data, control);
        seconds += first.seconds + (cut == Cut::None ? 0 : next.seconds);
        if (first.ok == (cut != Cut::None) || !next.ok) {
            state.SkipWithError("the update did not go as planned");
            break;
        }
        fetched += serving.sent;
    }
    const auto n = static_cast<double>(state.iterations());
    SecondsPerIteration()[name] = seconds / n;
    FetchedPerFileSize()[name] = static_cast<double>(fetched) / n / static_cast<double>(kSize);
    state.counters["fetched_per_file_size"] = FetchedPerFileSize()[name];
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

void BM_Update256MB_Uninterrupted_baseline(benchmark::State& s) { Update(s, "uninterrupted", Cut::None); }
void BM_Update256MB_CutAtHalfThenResumed(benchmark::State& s) { Update(s, "resumed", Cut::AtHalf); }
void BM_Update256MB_CutAtHalfRangesIgnored_baseline(benchmark::State& s) { Update(s, "started over", Cut::AtHalfRangesIgnored); }

BENCHMARK(BM_Update256MB_Uninterrupted_baseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Update256MB_CutAtHalfThenResumed)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Update256MB_CutAtHalfRangesIgnored_baseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& s = SecondsPerIteration();
    for (const auto& [name, ratio] : FetchedPerFileSize())
        std::printf("%-13s bytes fetched / file size = %.4f\n", name.c_str(), ratio);
    for (const char* other : {"resumed", "started over"})
        if (s.count(other) && s.count("uninterrupted") && s["uninterrupted"] > 0)
            std::printf("%-13s seconds / uninterrupted seconds = %.2f\n", other, s[other] / s["uninterrupted"]);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    return 0;
}
