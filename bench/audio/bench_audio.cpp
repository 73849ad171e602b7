// The mixer with 64 voices of Ogg-decoded clips (22.05, 44.1 and 48 kHz, mono and stereo,
// all placed in 3D and moving) against a plain gain sum of the same samples, in the same
// process. Each iteration mixes one second of 48 kHz stereo in device-sized callbacks, so
// the iterations per second are the real-time factor. Allocations during the mixing are
// counted (they must be zero).
#include "bench/support/AllocationCount.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Spatial.h"
#include "engine/bundle/Decode.h"
#include "tests/engine/bundle/Fixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tb;

constexpr int kVoices = 64;
constexpr int kCallback = 512;       // frames per device callback
constexpr int kFrameClock = 800;     // a 60 Hz frame: new gains for every voice

const std::vector<std::shared_ptr<const MixPcm>>& Clips() {
    static const auto clips = [] {
        std::vector<std::shared_ptr<const MixPcm>> out;
        const int rates[] = {22050, 44100, 48000, 32000};
        for (int i = 0; i < 8; ++i) {
            const DecodedAudio pcm = DecodeOgg(test::SineOgg(1 + i % 2, rates[i % 4], 2.0));
            out.push_back(PrepareForMix(pcm.channels, pcm.frequency, pcm.samples));
        }
        return out;
    }();
    return clips;
}

// Gains of voice v at frame clock step `step`: each voice circles the listener.
StereoGain GainOf(int v, int step) {
    const float angle = 0.01f * float(step) + 0.3f * float(v);
    const Vector3 at{6 * std::cos(angle), 0, 6 * std::sin(angle)};
    return SpatialGain(0.8f, 1.0f, at, {}, AudioRolloffMode::Linear, 1, 30, {});
}

void BM_Mixer64Voices(benchmark::State& state) {
    Mixer mixer;
    const auto& clips = Clips();
    for (int v = 0; v < kVoices; ++v) {
        MixCommand c;
        c.type = MixCommand::Type::Start;
        c.slot = std::uint32_t(v);
        c.generation = 1;
        c.pcm = clips[std::size_t(v) % clips.size()].get();
        c.loop = true;
        c.position = v * 997;
        const StereoGain g = GainOf(v, 0);
        c.gainLeft = g.left;
        c.gainRight = g.right;
        (void)mixer.Send(c);
    }
    // Gains are the main thread's work: made before the timing, sent during it.
    std::vector<StereoGain> gains(std::size_t(kVoices) * 60);
    for (int s = 0; s < 60; ++s)
        for (int v = 0; v < kVoices; ++v) gains[std::size_t(s * kVoices + v)] = GainOf(v, s);
    std::vector<float> out(std::size_t(kCallback) * kMixChannels);
    const std::size_t before = bench::Allocations();
    for (auto _ : state) {
        int sinceGains = 0, step = 0;
        for (int done = 0; done < kMixRate; done += kCallback) {
            const int n = std::min(kCallback, kMixRate - done);
            mixer.Render(out.data(), std::size_t(n));
            sinceGains += n;
            if (sinceGains >= kFrameClock) {
                sinceGains -= kFrameClock;
                step = (step + 1) % 60;
                for (int v = 0; v < kVoices; ++v) {
                    MixCommand c;
                    c.type = MixCommand::Type::SetGains;
                    c.slot = std::uint32_t(v);
                    c.generation = 1;
                    c.gainLeft = gains[std::size_t(step * kVoices + v)].left;
                    c.gainRight = gains[std::size_t(step * kVoices + v)].right;
                    (void)mixer.Send(c);
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocations"] = double(bench::Allocations() - before);
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor: the same samples summed with fixed gains into the same callbacks.
void BM_BaselineGainSum(benchmark::State& state) {
    const auto& clips = Clips();
    std::vector<float> left(kCallback), right(kCallback), out(std::size_t(kCallback) * kMixChannels);
    std::vector<std::int64_t> pos(kVoices);
    for (int v = 0; v < kVoices; ++v) pos[std::size_t(v)] = v * 997;
    for (auto _ : state) {
        for (int done = 0; done < kMixRate; done += kCallback) {
            const int n = std::min(kCallback, kMixRate - done);
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v) {
                const MixPcm& pcm = *clips[std::size_t(v) % clips.size()];
                const float gl = 0.5f, gr = 0.4f;
                std::int64_t& p = pos[std::size_t(v)];
                for (int i = 0; i < n;) {
                    if (p >= pcm.frames) p = 0;
                    const int chunk = int(std::min<std::int64_t>(n - i, pcm.frames - p));
                    const float* __restrict a = pcm.Channel(0) + p;
                    const float* __restrict b = pcm.Channel(1) + p;
                    float* __restrict l = left.data() + i;
                    float* __restrict r = right.data() + i;
                    for (int k = 0; k < chunk; ++k) {
                        l[k] += a[k] * gl;
                        r[k] += b[k] * gr;
                    }
                    p += chunk;
                    i += chunk;
                }
            }
            for (int i = 0; i < n; ++i) {
                out[std::size_t(2 * i)] = left[std::size_t(i)];
                out[std::size_t(2 * i + 1)] = right[std::size_t(i)];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// What playing a clip of another rate costs once, before any voice uses it: 2 s of
// 44.1 kHz stereo to the mix rate (libsamplerate's fastest sinc).
void BM_PrepareClip44k(benchmark::State& state) {
    const DecodedAudio pcm = DecodeOgg(test::SineOgg(2, 44100, 2.0));
    for (auto _ : state) benchmark::DoNotOptimize(PrepareForMix(pcm.channels, pcm.frequency, pcm.samples));
    state.counters["clip_seconds_per_s"] = benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BaselineGainSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixer64Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareClip44k)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
