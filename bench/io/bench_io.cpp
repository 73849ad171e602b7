// File digests, downloads and hot updates, each beside its baseline run in the
// same process on the same data: md5sum for Md5file, curl for a download from
// the same loopback server, and files per second plus peak memory for a hot
// update of many small files.
#include "bench/support/HotUpdateRun.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "engine/web/WebRequest.h"
#include "src/io/CUtility.h"
#include "tests/engine/web/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace tb;

namespace {

// Built on the first call and then shared, so every caller gets the same folder. The process id in
// the name keeps two runs at the same time apart, and main removes the whole tree at the end.
fs::path Dir() {
    static const fs::path d = [] {
        auto p = fs::temp_directory_path() / ("tb_bench_io_" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

// Filled while the benchmarks run and read by main afterwards. A benchmark that a filter leaves
// out has no entry here.
std::map<std::string, double>& SecondsPerIteration() {
    static std::map<std::string, double> m;
    return m;
}

// Written once, on first use and before the callers' timed loops, so both digest runs read the
// same 256 MiB. The stream closes as the lambda returns, which puts all the data in the file
// before a caller gets the path.
const fs::path& BigFile() {
    static const fs::path p = [] {
        const fs::path f = Dir() / "big256.bin";
        std::ofstream out(f, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (int i = 0; i < 256; ++i) {
            // Changes one byte in 64. At k = 0 block 1 gets 31 and block 2 gets 62; as 31 is odd,
            // i * 31 modulo 256 differs for each i below 256, so no two blocks are alike.
            for (std::size_t k = 0; k < block.size(); k += 64) block[k] = static_cast<char>(i * 31 + k);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        return f;
    }();
    return p;
}

// One gigabyte made up on the fly, so neither side reads a disk.
test::LoopbackServer& Server() {
    // Never deleted, so no destructor stops the server during static teardown; it lives until the
    // process ends.
    static test::LoopbackServer* s = [] {
        auto* server = new test::LoopbackServer();
        server->server().set_logger(nullptr);
        server->server().Get("/gig", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(std::size_t(1) << 30, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         static const std::string chunk(1 << 16, 'g');
                                         (void)offset;
                                         // Sends at most 64 KiB a call, and the library calls
                                         // again until the announced length is out: 16384 calls
                                         // for the gigabyte. The offset can be ignored because
                                         // every byte is the same.
                                         sink.write(chunk.data(), std::min(length, chunk.size()));
                                         return true;
                                     });
        });
        fs::create_directories(Dir() / "www");
        server->Mount("/", Dir() / "www");
        server->Start();
        return server;
    }();
    return *s;
}

// Call it after the loop, when state.iterations() is final. `seconds` is the total over all
// iterations, while `bytes` is for one: 10 s over 5 iterations is stored as 2 s.
void Record(benchmark::State& state, const std::string& name, double seconds, std::int64_t bytes) {
    SecondsPerIteration()[name] = seconds / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes * state.iterations());
}

double Seconds(auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Md5file(benchmark::State& state) {
    const auto& f = BigFile();
    double total = 0;
    for (auto _ : state) total += Seconds([&] { benchmark::DoNotOptimize(CUtility::Md5file(f.string())); });
    Record(state, "Md5file", total, static_cast<std::int64_t>(fs::file_size(f)));
}

// The time includes starting a shell and the md5sum process, not just the hashing.
void BM_md5sum_baseline(benchmark::State& state) {
    const auto& f = BigFile();
    const std::string cmd = "md5sum " + f.string() + " > /dev/null";
    double total = 0;
    for (auto _ : state) total += Seconds([&] { benchmark::DoNotOptimize(std::system(cmd.c_str())); });
    Record(state, "md5sum", total, static_cast<std::int64_t>(fs::file_size(f)));
}

void BM_WebRequest_1GB(benchmark::State& state) {
    const std::string url = Server().url("/gig");
    double total = 0;
    for (auto _ : state) {
        total += Seconds([&] {
            WebRequestOptions o;
            // Discards the body as curl's -o /dev/null does, so neither side pays for writing a
            // file.
            o.saveTo = "/dev/null";
            auto r = WebRequest::Get(url, o);
            r->WaitBlocking(600);
            if (!r->error().empty()) state.SkipWithError(r->error().c_str());
        });
    }
    // Has to match the length that /gig announces, since the size is not taken from the transfer.
    Record(state, "WebRequest", total, std::int64_t(1) << 30);
}

void BM_curl_1GB_baseline(benchmark::State& state) {
    const std::string cmd = "curl -s -o /dev/null " + Server().url("/gig");
    double total = 0;
    for (auto _ : state) total += Seconds([&] { benchmark::DoNotOptimize(std::system(cmd.c_str())); });
    Record(state, "curl", total, std::int64_t(1) << 30);
}

// Reads the high-water mark of the whole process, so memory used by earlier benchmarks counts too.
// std::stol skips the leading blanks and stops at the unit; without such a line the result is 0.
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A real hot update (list compare, verified downloads, commit) stepped frame by frame.
void HotUpdate(benchmark::State& state, int files, std::size_t size) {
    // The size in the names, as in hot4096 and control4096.txt, keeps the two variants apart under
    // the same www folder.
    const std::string tag = std::to_string(size);
    tb::bench::WriteManyFiles(Dir() / "www" / ("hot" + tag), files, size);
    auto& server = Server();
    WriteFileAtomic(Dir() / "www" / ("control" + tag + ".txt"),
                    "1.3.0,0\n1.3.0,0\n" + server.url("/hot" + tag) + "\n-\ns\ns\n");
    PlatformConfig pc;
    pc.persistentDataPath = Dir() / "persistent";
    Platform platform(pc);
    double total = 0;
    for (auto _ : state) {
        const auto run = tb::bench::RunHotUpdate(Dir() / "persistent", server.url("/control" + tag + ".txt"));
        // The benchmark is registered with UseManualTime, so each iteration has to report its own
        // time; only what RunHotUpdate measured counts.
        state.SetIterationTime(run.seconds);
        total += run.seconds;
        if (!run.ok) {
            state.SkipWithError("hot update failed");
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
    }
    SecondsPerIteration()["hot" + tag] = total / static_cast<double>(state.iterations());
    // Already a rate, so the counter needs no flag: 2000 files over 2 iterations in 4 s gives
    // 1000.
    state.counters["files_per_second"] = benchmark::Counter(static_cast<double>(files) * state.iterations() / total);
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024;
}

void BM_HotUpdate_2000x4KB(benchmark::State& state) { HotUpdate(state, 2000, 4096); }
// The same number of files, 16 times the bytes: peak memory should not follow.
void BM_HotUpdate_2000x64KB(benchmark::State& state) { HotUpdate(state, 2000, 65536); }

// Wall time throughout: the baselines run in child processes.
BENCHMARK(BM_Md5file)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_md5sum_baseline)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_WebRequest_1GB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_curl_1GB_baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// The fixed count keeps the library from choosing its own number of repeats for these long runs.
BENCHMARK(BM_HotUpdate_2000x4KB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_HotUpdate_2000x64KB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& s = SecondsPerIteration();
    // Both sides handle the same number of bytes, so the throughput ratio is the inverse of the
    // time ratio: 0.5 s against a baseline of 0.4 s prints 0.80, and above 1 ours is faster. The
    // count checks come first because operator[] would insert a missing name.
    auto ratio = [&](const char* ours, const char* base) {
        if (s.count(ours) && s.count(base) && s[ours] > 0)
            std::printf("%-12s throughput / %-8s throughput = %.2f\n", ours, base, s[base] / s[ours]);
    };
    ratio("Md5file", "md5sum");
    ratio("WebRequest", "curl");
    benchmark::Shutdown();
    std::error_code ec;
    // With the error code overload, a failed removal does not throw at the end of the run.
    fs::remove_all(Dir(), ec);
    return 0;
}
