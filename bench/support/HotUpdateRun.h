#pragma once
// A real hot update for benchmarks: the version check, the list compare, the
// verified downloads and the commit, stepped frame by frame at a fixed time per
// frame with the web pacing the start-up flow uses.
#include "engine/loop/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "engine/web/WebPacing.h"
#include "src/boot/CHotUpdateMgr.h"
#include "src/boot/RootCheck.h"
#include "src/io/BootEnv.h"
#include "src/io/CUtility.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace tb::bench {

// `count` files of `size` bytes under `dir`/d, each with its own content, and
// their files.txt; written once (an existing list is taken as it is).
inline void WriteManyFiles(const std::filesystem::path& dir, int count, std::size_t size) {
    if (std::filesystem::exists(dir / "files.txt")) return;
    std::filesystem::create_directories(dir / "d");
    std::string list;
    for (int i = 0; i < count; ++i) {
        const std::string name = "d/f" + std::to_string(i) + ".bin";
        std::string bytes(size, static_cast<char>('a' + i % 26));
        bytes.replace(0, std::to_string(i).size(), std::to_string(i));
        WriteFileAtomic(dir / name, bytes);
        list += name + "|" + CUtility::Md5(bytes) + "|" + std::to_string(size) + "\n";
    }
    WriteFileAtomic(dir / "files.txt", list);
}

struct HotUpdateTimes {
    bool ok = false;
    double seconds = 0;          // the whole update, from the version check to the callback
    double commitSeconds = 0;    // the frame that put the files in place
    [[nodiscard]] double downloadSeconds() const { return seconds - commitSeconds; }
};

// Updates a fresh asset root under `data` (a Platform must be current) from
// version 1.2.0 to the 1.3.0 the control file at `controlUrl` announces.
inline HotUpdateTimes RunHotUpdate(const std::filesystem::path& data, const std::string& controlUrl,
                                   int parallelDownloads = 1) {
    std::filesystem::remove_all(data / "tamblern");
    BootEnv env;
    env.assetRoot = (data / "tamblern").string() + "/";
    env.stagingRoot = (data / "staging").string() + "/";
    env.controlFileUrl = [controlUrl] { return controlUrl; };
    env.parallelDownloads = parallelDownloads;
    std::filesystem::create_directories(env.assetRoot);
    WriteFileAtomic(env.assetRoot + "version.txt", "1.2.0");
    SetBootEnv(env);
    EngineOptions eo;
    eo.fixedFrameTime = 1.0 / 60;
    Engine engine(eo);
    InstallWebPacing(engine);  // as the start-up flow runs it: frames wait on the transfers
    int code = -100;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    auto frameStart = t0;
    CHotUpdateMgr::Instance()->StartCheckUpdate([&](int c) {
        if (c == 1) CHotUpdateMgr::Instance()->StartRequestServerFileInfo([&](int d) { if (d != 0) code = d; }, true);
        else code = c;
    });
    while (code == -100) {
        frameStart = Clock::now();
        engine.Tick();
    }
    const auto t1 = Clock::now();
    HotUpdateTimes times;
    times.seconds = std::chrono::duration<double>(t1 - t0).count();
    times.commitSeconds = std::chrono::duration<double>(t1 - frameStart).count();
    engine.Shutdown();
    times.ok = code == 1 && CheckAssetRoot(env.assetRoot, "1.3.0").ok();
    ClearBootEnv();
    return times;
}

} // namespace tb::bench
