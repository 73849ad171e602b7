#pragma once
// An engine stepped at 60 frames a second (800 mixed frames each) whose mix is captured,
// with helpers to make clips and measure the captured channels.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bundle/Asset.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/loop/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace tb::test {

inline constexpr int kFrameSamples = kMixRate / 60;

// A clip of `seconds` at `rate` whose every channel holds f(t).
inline std::shared_ptr<AudioClip> MakeClip(int rate, double seconds, const std::function<float(double)>& f,
                                           int channels = 1) {
    const auto frames = std::size_t(std::llround(seconds * rate));
    std::vector<float> samples(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) samples[i * std::size_t(channels) + std::size_t(c)] = f(double(i) / rate);
    return std::make_shared<AudioClip>("clip", channels, rate, std::move(samples));
}

inline std::shared_ptr<AudioClip> Sine(double hz, double seconds, int rate = kMixRate, float amplitude = 0.5f) {
    return MakeClip(rate, seconds, [=](double t) { return amplitude * float(std::sin(2 * std::numbers::pi * hz * t)); });
}

inline std::shared_ptr<AudioClip> Dc(float value, double seconds) {
    return MakeClip(kMixRate, seconds, [=](double) { return value; });
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        engine_.emplace(EngineOptions{.fixedFrameTime = 1.0 / 60});
        system = &AudioSystem::Open(*engine_, MakeCaptureDevice([this](std::span<const float> s) {
            mix.insert(mix.end(), s.begin(), s.end());
        }));
    }

    AudioSource* Source(std::shared_ptr<AudioClip> clip, Vector3 position = {}) {
        Node* n = Node::Create("source");
        n->transform().SetPosition(position);
        auto* s = n->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(std::move(clip));
        return s;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine_->Tick();
    }

    // Samples of one channel (0 left, 1 right) over [from, to) frames of the mix.
    [[nodiscard]] std::vector<float> Channel(int c, std::size_t from, std::size_t to) const {
        std::vector<float> out;
        for (std::size_t i = from; i < to && 2 * i + 1 < mix.size(); ++i) out.push_back(mix[2 * i + std::size_t(c)]);
        return out;
    }
    [[nodiscard]] double Rms(int c, std::size_t from, std::size_t to) const {
        double sum = 0;
        auto s = Channel(c, from, to);
        for (float v : s) sum += double(v) * v;
        return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
    }
    // The largest change from one sample to the next on either channel over [from, to).
    [[nodiscard]] float MaxStep(std::size_t from, std::size_t to) const {
        float step = 0;
        for (int c = 0; c < 2; ++c) {
            auto s = Channel(c, from, to);
            for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
        }
        return step;
    }

    std::vector<float> mix;  // interleaved stereo, everything mixed so far (outlives the engine)
    std::optional<Engine> engine_;
    AudioSystem* system = nullptr;
};

} // namespace tb::test
