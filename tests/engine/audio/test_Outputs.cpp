// What leaves the mixer: the WAV file output, the same samples on every fixed-step run,
// and an audio thread that never allocates.
#include "tests/engine/audio/AudioFixture.h"

#include "engine/audio/Mixer.h"
#include "engine/bundle/Decode.h"
#include "tests/engine/bundle/Fixtures.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
// Heap allocations made on threads that asked to be watched.
thread_local bool t_watched = false;
std::atomic<std::size_t> g_watchedAllocations{0};
} // namespace

// The replacements pair malloc with free; GCC cannot see that through them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (t_watched) g_watchedAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tb::test {
namespace {

TEST(AudioOutputs, TheWavFileHoldsTheWholeMixOnceFinished) {
    TempDir dir;
    const auto path = dir / "mix.wav";
    std::string error;
    {
        Engine engine(EngineOptions{.fixedFrameTime = 0.05});
        AudioSystem& sys = AudioSystem::Open(engine, MakeWavFileDevice(path, error));
        auto* s = Node::Create("s")->AddComponent<AudioSource>();
        s->SetClip(Dc(0.5f, 10.0));
        s->Play();
        for (int i = 0; i < 20; ++i) engine.Tick();
        EXPECT_FALSE(std::filesystem::exists(path));  // written beside it until finished
        EXPECT_EQ(sys.Finish(), "");
    }
    const DecodedAudio wav = DecodeWav(ReadBytes(path));
    ASSERT_EQ(wav.error, "");
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frequency, kMixRate);
    ASSERT_EQ(wav.samples.size(), std::size_t(kMixRate * 2));  // 20 frames of 0.05 s
    EXPECT_NEAR(wav.samples.back(), 0.5f, 1e-4);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AudioOutputs, AnUnfinishedOrUnwritableFileLeavesNothingBehind) {
    TempDir dir;
    std::string error;
    {
        Engine engine(EngineOptions{.fixedFrameTime = 0.05});
        AudioSystem::Open(engine, MakeWavFileDevice(dir / "cut.wav", error));
        engine.Tick();
    }  // the run ends without finishing the file
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(MakeWavFileDevice(dir / "no-such-folder" / "mix.wav", error), nullptr);
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

std::vector<float> Scene() {
    std::vector<float> mix;
    Engine engine(EngineOptions{.fixedFrameTime = 1.0 / 30});
    AudioSystem::Open(engine, MakeCaptureDevice([&](std::span<const float> s) { mix.insert(mix.end(), s.begin(), s.end()); }));
    Node::Create("ear")->AddComponent<AudioListener>();
    auto* a = Node::Create("a")->AddComponent<AudioSource>();
    a->SetClip(Sine(440, 1.0, 22050));
    a->SetSpatialBlend(1);
    a->SetLoop(true);
    a->Play();
    auto* b = Node::Create("b")->AddComponent<AudioSource>();
    b->SetClip(Sine(660, 0.3, 44100));
    for (int i = 0; i < 40; ++i) {
        a->transform().SetPosition({float(i) - 20, 0, 2});
        if (i % 10 == 3) b->Play();
        engine.Tick();
    }
    return mix;
}

TEST(AudioOutputs, AFixedStepRunMixesTheSameSamplesEveryTime) {
    const auto first = Scene();
    EXPECT_EQ(first.size(), std::size_t(40 * 1600 * 2));
    EXPECT_EQ(first, Scene());
}

TEST(AudioOutputs, TheSystemDeviceMixesOnItsOwnThreadInRealTime) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's silent driver: no sound card needed
    std::string error;
    auto device = MakeSystemDevice(error);
    ::unsetenv("SDL_AUDIODRIVER");
    if (!device) GTEST_SKIP() << "SDL has no audio driver here: " << error;
    Engine engine(EngineOptions{.fixedFrameTime = 1.0 / 60});
    AudioSystem& sys = AudioSystem::Open(engine, std::move(device));
    auto* s = Node::Create("s")->AddComponent<AudioSource>();
    s->SetClip(Dc(0.5f, 0.05));
    s->Play();
    // The device pulls at its own pace: wait, within a bound, for the clip to be mixed out.
    for (int i = 0; i < 1000 && s->isPlaying(); ++i) {
        engine.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(s->isPlaying());
    EXPECT_GE(sys.mixer().renderedFrames(), 2400);
    EXPECT_EQ(sys.clockFrames(), 0);  // not driven by the frame clock
}

TEST(AudioOutputs, TheAudioThreadNeverAllocates) {
    Mixer mixer;
    auto pcm = PrepareForMix(1, kMixRate, Sine(500, 0.05)->Samples());
    std::atomic<bool> done{false};
    std::atomic<std::size_t> rendered{0};
    std::thread audio([&] {
        t_watched = true;
        std::vector<float> out(512 * 2);  // the device's buffer, made before the watch counts
        g_watchedAllocations = 0;
        while (!done.load()) {
            mixer.Render(out.data(), 512);
            rendered.fetch_add(1);
        }
        t_watched = false;
    });
    // Meanwhile the main thread starts, moves, stops and reuses voices.
    std::uint32_t generation = 1;
    for (int round = 0; round < 200; ++round) {
        for (std::uint32_t slot = 0; slot < 64; ++slot) {
            MixCommand c;
            c.slot = slot;
            c.generation = generation;
            c.type = round % 2 == 0 ? MixCommand::Type::Start : MixCommand::Type::SetGains;
            c.pcm = pcm.get();
            c.loop = slot % 3 == 0;
            c.gainLeft = 0.1f;
            c.gainRight = 0.05f * float(round % 7);
            while (!mixer.Send(c)) std::this_thread::yield();
        }
        if (round % 2 == 1) ++generation;
        const std::size_t seen = rendered.load();
        while (rendered.load() < seen + 1) std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_EQ(g_watchedAllocations.load(), 0u);
    EXPECT_GT(rendered.load(), 200u);
}

} // namespace
} // namespace tb::test
