#pragma once
// Decoders for the file formats bundles carry: PNG images and WAV / Ogg Vorbis sound.
// Every decoder takes untrusted bytes and reports a readable error instead of failing hard.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tb {

// Largest image side and sound length accepted, so a lying header cannot make us
// allocate without bound.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{8192} * 8192;
inline constexpr std::size_t kMaxAudioSamples = std::size_t{48000} * 2 * 60 * 30;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
    std::string error;               // empty on success
};

struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved
    std::string error;
};

[[nodiscard]] bool LooksLikePng(std::span<const std::uint8_t> bytes) noexcept;
[[nodiscard]] DecodedImage DecodePng(std::span<const std::uint8_t> bytes);
// RGBA8 rows top to bottom; empty on failure.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

[[nodiscard]] DecodedAudio DecodeWav(std::span<const std::uint8_t> bytes);
[[nodiscard]] DecodedAudio DecodeOgg(std::span<const std::uint8_t> bytes);
// Picks the decoder by the file's magic bytes.
[[nodiscard]] DecodedAudio DecodeAudio(std::span<const std::uint8_t> bytes);
// 16-bit PCM WAV of interleaved samples; for tools and fixtures.
[[nodiscard]] std::vector<std::uint8_t> EncodeWav16(int channels, int frequency, std::span<const float> samples);

} // namespace tb
