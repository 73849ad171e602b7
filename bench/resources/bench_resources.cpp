// Bundle loading through CResourceMgr, each beside a baseline run in the same process:
//  - synchronous open + load of one asset from a 200-bundle set with 3 dependency levels,
//    cold (the bundle and its dependencies are read from disk) against reading the same
//    files with fread, and warm (already open) against the bundle's own cached lookup;
//  - 100 background opens asked for in one frame: frames until all complete and the main
//    thread's time per frame, against opening the same 100 bundles synchronously.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundleManifest.h"
#include "engine/bundle/Decode.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "src/core/CAppConst.h"
#include "src/resources/CResourceMgr.h"

namespace {

using namespace tb;
using Clock = std::chrono::steady_clock;

void WriteBundle(const std::string& path, const BundleWriter& w) {
    std::string error;
    const auto bytes = w.Build(error);
    if (!error.empty()) throw std::runtime_error(error);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::vector<std::uint8_t> Noise(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        b = static_cast<std::uint8_t>(seed);
    }
    return out;
}

// A data folder with a 200-bundle set (20 + 60 + 120 on three levels, each above needing
// two below) and 100 independent 256 KB bundles, a running engine and the manager.
class World {
public:
    // Real-time frames for the background opens: deterministic frames wait for reads.
    explicit World(bool realTime = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamblern-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        m_dir = pattern;
        Log::SetConsoleEnabled(false);
        PlatformConfig config;
        config.persistentDataPath = m_dir / "data";
        config.dataPath = m_dir / "install";
        m_platform = std::make_unique<Platform>(config);
        EngineOptions options;
        if (!realTime) options.fixedFrameTime = 1.0 / 60;
        m_engine = std::make_unique<Engine>(options);
        const std::string root = CAppConst::AssetBundleRootPath();

        std::vector<std::uint8_t> rgba(32 * 32 * 4, 200);
        const auto png = EncodePng(32, 32, rgba);
        BundleManifest::List direct;
        auto add = [&](const std::string& name, std::vector<std::string> deps) {
            BundleWriter w(name);
            for (int i = 0; i < 8; ++i) {
                const std::string text(1024, static_cast<char>('a' + i));
                w.Add("t" + std::to_string(i), AssetKind::TextAsset, {text.begin(), text.end()});
            }
            w.Add("img", AssetKind::Texture, png);
            WriteBundle(root + name, w);
            direct.emplace_back(name, std::move(deps));
        };
        for (int i = 0; i < 20; ++i) add("l0/b" + std::to_string(i) + ".bundle", {});
        for (int i = 0; i < 60; ++i)
            add("l1/b" + std::to_string(i) + ".bundle",
                {"l0/b" + std::to_string(i % 20) + ".bundle", "l0/b" + std::to_string((i + 7) % 20) + ".bundle"});
        for (int i = 0; i < 120; ++i) {
            top.push_back("l2/b" + std::to_string(i) + ".bundle");
            add(top.back(), {"l1/b" + std::to_string(i % 60) + ".bundle", "l1/b" + std::to_string((i + 13) % 60) + ".bundle"});
        }
        for (int i = 0; i < 100; ++i) {
            big.push_back("big/b" + std::to_string(i) + ".bundle");
            BundleWriter w(big.back());
            for (int k = 0; k < 4; ++k)
                w.Add("d" + std::to_string(k), AssetKind::Bytes, Noise(64 * 1024, static_cast<std::uint32_t>(i * 7 + k + 1)));
            WriteBundle(root + big.back(), w);
            direct.emplace_back(big.back(), std::vector<std::string>{});
        }
        auto manifest = BundleManifest::FromDirect(direct);
        BundleWriter mw{std::string(kManifestBundleName)};
        const std::string doc = manifest.manifest->ToJson().dump();
        mw.Add(std::string(kManifestAssetName), AssetKind::Manifest, {doc.begin(), doc.end()});
        WriteBundle(root + std::string(kManifestBundleName), mw);
        mgr = CResourceMgr::Instance();
        mgr->Init();
    }
    ~World() {
        m_engine.reset();
        m_platform.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Closes whatever was released: the unload pass and the frame after it.
    void Settle() {
        m_engine->Tick();
        m_engine->Tick();
    }
    void Tick() { m_engine->Tick(); }

    CResourceMgr* mgr = nullptr;
    std::vector<std::string> top;
    std::vector<std::string> big;

private:
    std::filesystem::path m_dir;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<Engine> m_engine;
};

// Baseline of the cold load: fread of the same files (the bundle and its dependencies).
void BM_ColdBaseline_FreadSameFiles(benchmark::State& state) {
    World w;
    const std::string root = CAppConst::AssetBundleRootPath();
    std::vector<char> buffer(1 << 20);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& name = w.top[i++ % w.top.size()];
        std::vector<std::string> files = w.mgr->abManifest()->GetAllDependencies(name);
        files.push_back(name);
        for (const auto& f : files) {
            std::FILE* fp = std::fopen((root + f).c_str(), "rb");
            std::size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), fp)) > 0) benchmark::DoNotOptimize(buffer.data());
            std::fclose(fp);
        }
    }
}

void BM_ColdLoadResSync(benchmark::State& state) {
    World w;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& name = w.top[i++ % w.top.size()];
        auto asset = w.mgr->LoadResSync<TextAsset>(name, "t3");
        benchmark::DoNotOptimize(asset.get());
        state.PauseTiming();
        w.mgr->UnloadAssetBundle(name);
        asset.reset();
        w.Settle();
        state.ResumeTiming();
    }
}

// One bundle file opened and checked, beside reading its bytes.
void BM_OpenOneBundleFile(benchmark::State& state) {
    World w;
    const std::string path = CAppConst::AssetBundleRootPath() + "l0/b0.bundle";
    for (auto _ : state) benchmark::DoNotOptimize(Bundle::OpenFile(path).bundle.get());
}

// The same bundle checked from memory: the container's own cost without the file system.
void BM_OpenOneBundleFromMemory(benchmark::State& state) {
    World w;
    const std::string text = ReadFile(CAppConst::AssetBundleRootPath() + "l0/b0.bundle");
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    for (auto _ : state) benchmark::DoNotOptimize(Bundle::OpenMemory(bytes, "b0").bundle.get());
}

// Baseline of the warm load: the open bundle's own lookup of an asset it already made.
void BM_WarmBaseline_BundleCachedLoad(benchmark::State& state) {
    World w;
    auto bundle = w.mgr->LoadAssetBundle(w.top[0]);
    (void)bundle->LoadAsset("t3", AssetKind::TextAsset);
    for (auto _ : state) benchmark::DoNotOptimize(bundle->LoadAsset("t3", AssetKind::TextAsset).get());
}

void BM_WarmLoadResSync(benchmark::State& state) {
    World w;
    (void)w.mgr->LoadAssetBundle(w.top[0]);  // kept open
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.mgr->LoadResSync<TextAsset>(w.top[0], "t3").get());
        w.mgr->UnloadAssetBundle(w.top[0]);
    }
}

// Baseline of the background opens: the same 100 bundles opened on the main thread.
void BM_Open100Baseline_SyncOnMainThread(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        for (const auto& name : w.big) benchmark::DoNotOptimize(w.mgr->LoadAssetBundle(name).get());
        state.PauseTiming();
        for (const auto& name : w.big) w.mgr->UnloadAssetBundle(name);
        w.Settle();
        state.ResumeTiming();
    }
}

// 100 requests in one frame; frames are paced at 60 per second while the readers work.
void BM_Open100Async(benchmark::State& state) {
    World w(true);
    const std::string root = CAppConst::AssetBundleRootPath();
    double frames = 0, mainSeconds = 0, worstFrame = 0;
    for (auto _ : state) {
        int done = 0;
        for (const auto& name : w.big) {
            auto info = std::make_shared<CLoadInfo>();
            info->assetBundleName = name;
            info->assetBundlePath = root + name;
            info->loadCompleted = [&done](const std::string&, const std::shared_ptr<Bundle>&, const std::any&) { ++done; };
            (void)w.mgr->LoadResAsync(info);
        }
        auto next = Clock::now();
        while (done < static_cast<int>(w.big.size())) {
            const auto start = Clock::now();
            w.Tick();
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            mainSeconds += spent;
            worstFrame = std::max(worstFrame, spent);
            frames += 1;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        state.PauseTiming();
        for (const auto& name : w.big) w.mgr->UnloadAssetBundle(name);
        w.Settle();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames_until_all_done"] = frames / n;
    state.counters["main_us_per_frame"] = 1e6 * mainSeconds / frames;
    state.counters["worst_frame_us"] = 1e6 * worstFrame;
    state.counters["readers"] = BundleReaderThreads();
}

BENCHMARK(BM_ColdBaseline_FreadSameFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdLoadResSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenOneBundleFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenOneBundleFromMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmBaseline_BundleCachedLoad);
BENCHMARK(BM_WarmLoadResSync);
BENCHMARK(BM_Open100Baseline_SyncOnMainThread)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open100Async)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
