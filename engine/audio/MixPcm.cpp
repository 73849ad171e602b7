/*
 * Turns a clip's interleaved samples into the planar buffer the mixer reads. PrepareForMix checks
 * the layout, folds wide layouts down to stereo, resamples to kMixRate if the rate differs, then
 * splits the channels into one block each. Folding comes first, so the resampler handles two
 * channels at most. Either step can be skipped, so `src` is a view that moves from the caller's
 * samples to whichever buffer was produced last.
 */
#include "engine/audio/MixPcm.h"

#include <samplerate.h>

#include <cmath>
#include <stdexcept>

namespace tb {

namespace {

// Stereo (or mono) interleaved frames of the source: channels past the first two are
// spread evenly over both sides.
std::vector<float> FoldToStereo(int channels, std::span<const float> in) {
    const std::size_t frames = in.size() / std::size_t(channels);
    std::vector<float> out(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* s = in.data() + f * std::size_t(channels);
        float extra = 0;
        for (int c = 2; c < channels; ++c) extra += s[c];
        // Needs channels > 2, or this divides by zero; PrepareForMix calls it only then. With 6
        // channels each of the 4 extras is scaled by 0.125 on both sides.
        extra *= 0.5f / float(channels - 2);
        out[2 * f] = s[0] + extra;
        out[2 * f + 1] = s[1] + extra;
    }
    return out;
}

std::vector<float> Resample(int channels, int frequency, std::span<const float> in) {
    const double ratio = double(kMixRate) / double(frequency);
    const long inFrames = long(in.size() / std::size_t(channels));
    // Rounded up with 64 spare frames: 1000 frames at 24000 Hz give room for 2064.
    const long outCapacity = long(std::ceil(double(inFrames) * ratio)) + 64;
    std::vector<float> out(std::size_t(outCapacity) * std::size_t(channels));
    SRC_DATA d{};
    d.data_in = in.data();
    d.input_frames = inFrames;
    d.data_out = out.data();
    d.output_frames = outCapacity;
    d.src_ratio = ratio;
    d.end_of_input = 1;
    // The fastest sinc converter still keeps the band clean; it matters for long music tracks.
    if (int err = src_simple(&d, SRC_SINC_FASTEST, channels); err != 0)
        throw std::runtime_error(std::string("resampling failed: ") + src_strerror(err));
    // Only the frames actually produced are kept, not the spare room.
    out.resize(std::size_t(d.output_frames_gen) * std::size_t(channels));
    return out;
}

} // namespace

std::shared_ptr<const MixPcm> PrepareForMix(int channels, int frequency, std::span<const float> interleaved) {
    if (channels < 1 || channels > 8) throw std::invalid_argument("clip channel count " + std::to_string(channels) + " unsupported");
    if (frequency < 1) throw std::invalid_argument("clip sample rate is 0");
    std::vector<float> folded;
    // A trailing partial frame is dropped: 7 stereo samples become 6.
    std::span<const float> src = interleaved.first(interleaved.size() - interleaved.size() % std::size_t(channels));
    if (channels > 2) {
        folded = FoldToStereo(channels, src);
        src = folded;
        channels = 2;
    }
    std::vector<float> resampled;
    if (frequency != kMixRate && !src.empty()) {
        resampled = Resample(channels, frequency, src);
        src = resampled;
    }
    auto pcm = std::make_shared<MixPcm>();
    pcm->channels = channels;
    pcm->sourceRate = frequency;
    pcm->frames = std::int64_t(src.size() / std::size_t(channels));
    pcm->data.resize(src.size());
    if (channels == 1) {
        std::copy(src.begin(), src.end(), pcm->data.begin());
    } else {
        // L0 R0 L1 R1 becomes L0 L1 R0 R1, the layout MixPcm::Channel expects.
        float* left = pcm->data.data();
        float* right = left + pcm->frames;
        for (std::int64_t f = 0; f < pcm->frames; ++f) {
            left[f] = src[std::size_t(2 * f)];
            right[f] = src[std::size_t(2 * f + 1)];
        }
    }
    return pcm;
}

} // namespace tb
