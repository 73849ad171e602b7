#pragma once
// Clips as the mixer reads them: at the mix rate, mono or stereo, one channel after the
// other. A clip is made ready once (resampled with libsamplerate when its rate differs)
// and shared by every voice that plays it, so the audio thread only ever sums samples.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tb {

inline constexpr int kMixRate = 48000;

struct MixPcm {
    int channels = 0;          // 1 or 2
    std::int64_t frames = 0;   // at kMixRate
    int sourceRate = 0;        // the clip's own rate
    std::vector<float> data;   // channel c starts at c * frames

    [[nodiscard]] const float* Channel(int c) const noexcept {
        return data.data() + (channels == 2 ? c : 0) * frames;
    }
};

// `interleaved` holds frames of `channels` samples at `frequency`. More than two channels
// fold into stereo. Throws std::invalid_argument for a layout it cannot read and
// std::runtime_error when the resampler fails.
[[nodiscard]] std::shared_ptr<const MixPcm> PrepareForMix(int channels, int frequency, std::span<const float> interleaved);

} // namespace tb
