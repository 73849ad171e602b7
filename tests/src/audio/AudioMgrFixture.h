/*
 * Builds a complete small audio setup for one test. The constructor starts the platform and the
 * engine, writes WAV files into a temporary folder, packs them into bundles and only then
 * initialises the resource and audio managers. Tests play sounds through mgr, move time on with
 * Ticks, and check the outcome through Refs, Count, Pool or the samples collected in mix.
 */
#pragma once
// A stepped engine (60 frames a second, the mix captured) with sound and music bundles in
// the asset root, the resource manager and the audio manager initialised:
//   sound_click (a 0.1 s level of 0.25), sound_long (1 s, 1 kHz), sound_tone (1 s, 500 Hz),
//   sound_nothing (has no clip "nothing"), music_a (1 s, 440 Hz at 44.1 kHz), music_b
//   (660 Hz), music_silent (has no clip "silent").
#include "engine/audio/AudioSystem.h"
#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/Decode.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "src/audio/CAudioMgr.h"
#include "src/core/CAppConst.h"
#include "src/pools/CUnityObjectPool.h"
#include "src/resources/CResourceMgr.h"
#include "tests/engine/bundle/Fixtures.h"
#include "tests/src/pools/BridgeScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace tb::test {

// Peaks at 0.5. At 1000 Hz and 48000 samples a second one period is 48 samples, so sample 12 holds
// the first peak. A fractional sample count is cut.
inline std::vector<std::uint8_t> SineWav(double hz, double seconds, int rate) {
    std::vector<float> s(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return EncodeWav16(1, rate, s);
}

class AudioMgrTest : public ::testing::Test {
protected:
    AudioMgrTest() {
        PlatformConfig pc;
        pc.persistentDataPath = dir / "data";
        pc.dataPath = dir / "install";
        platform.emplace(pc);
        engine.emplace(EngineOptions{.fixedFrameTime = 1.0 / 60});
        // The callback writes into mix through this, so mix must outlive the engine; it is
        // declared before the engine for that reason. Samples are interleaved left and right, and
        // one tick adds 800 pairs, or 1600 floats.
        AudioSystem::Open(*engine, MakeCaptureDevice([this](std::span<const float> s) {
            mix.insert(mix.end(), s.begin(), s.end());
        }));
        const auto src = dir / "src";
        WriteBytes(src / "click.wav", EncodeWav16(1, 48000, std::vector<float>(4800, 0.25f)));
        WriteBytes(src / "long.wav", SineWav(1000, 1, 48000));
        WriteBytes(src / "tone.wav", SineWav(500, 1, 48000));
        WriteBytes(src / "a.wav", SineWav(440, 1, 44100));
        WriteBytes(src / "b.wav", SineWav(660, 1, 48000));
        WriteBytes(src / "pack.json", std::string_view(R"({"bundles":[
          {"name":"sound_click","assets":[{"name":"click","kind":"AudioClip","file":"click.wav"}]},
          {"name":"sound_long","assets":[{"name":"long","kind":"AudioClip","file":"long.wav"}]},
          {"name":"sound_tone","assets":[{"name":"tone","kind":"AudioClip","file":"tone.wav"}]},
          {"name":"sound_nothing","assets":[{"name":"other","kind":"AudioClip","file":"click.wav"}]},
          {"name":"music_a","assets":[{"name":"a","kind":"AudioClip","file":"a.wav"}]},
          {"name":"music_b","assets":[{"name":"b","kind":"AudioClip","file":"b.wav"}]},
          {"name":"music_silent","assets":[{"name":"other","kind":"AudioClip","file":"b.wav"}]}]})"));
        const PackReport report = PackContent(src, CAppConst::AssetBundleRootPath());
        // An ASSERT macro returns from its function, which a constructor does not allow, so a
        // failed pack is reported and construction goes on.
        EXPECT_TRUE(report.ok) << report.error;
        CResourceMgr::Instance()->Init();
        mgr = CAudioMgr::Instance();
        mgr->Init();
    }
    ~AudioMgrTest() override {
        // The engine goes before the platform, the reverse of how they were built, while mix,
        // bridge and dir are still alive.
        engine.reset();
        platform.reset();
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine->Tick();
    }
    // Gives 0 both for a bundle that is not loaded and for a loaded one without references; call
    // FindGameAsset to tell them apart.
    [[nodiscard]] int Refs(const std::string& bundle) const {
        const CGameAsset* r = CResourceMgr::Instance()->FindGameAsset(bundle);
        return r ? r->refCount() : 0;
    }
    // Gives -1 when the name has no entry and 0 when the entry remains but its sounds have all
    // been reclaimed.
    [[nodiscard]] int Count(const std::string& name) const {
        auto it = mgr->soundsMap().find(name);
        return it == mgr->soundsMap().end() ? -1 : it->second;
    }
    [[nodiscard]] std::shared_ptr<CUnityObjectPool> Pool() const {
        return CUnityObjectPoolMgr::Instance()->GetPool(CAudioMgr::PoolName);
    }

    TempDir dir;
    BridgeScope bridge;
    std::optional<Platform> platform;
    std::vector<float> mix;
    std::optional<Engine> engine;
    // Borrowed from the singleton; the fixture does not delete it.
    CAudioMgr* mgr = nullptr;
};

} // namespace tb::test
