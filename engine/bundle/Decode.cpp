/*
 * Converts between encoded media and plain arrays: PNG to and from RGBA bytes through libpng, WAV
 * and Ogg Vorbis to interleaved floats in the range -1 to 1, and floats back to 16-bit WAV.
 * DecodeAudio looks at the first four bytes and hands over to DecodeWav or DecodeOgg, and the Ogg
 * path reads its input through the MemoryReader callbacks, because vorbisfile expects something
 * like a file. Decoders report failure in the result's error field, encoders of images by an empty
 * vector. Sizes are compared with the limits in the header before the output grows to match them.
 */
#include "engine/bundle/Decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <png.h>
#include <vorbis/vorbisfile.h>

namespace tb {

bool LooksLikePng(std::span<const std::uint8_t> bytes) noexcept {
    static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSig, 8) == 0;
}

// Uses libpng's simplified interface, which works in two steps: the first reads the header, the
// second the pixels. The image struct must be zeroed and given its version before the first call,
// and is released on each way out after that call.
DecodedImage DecodePng(std::span<const std::uint8_t> bytes) {
    DecodedImage out;
    if (!LooksLikePng(bytes)) {
        out.error = "not a PNG image";
        return out;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = std::string("PNG header: ") + image.message;
        png_image_free(&image);
        return out;
    }
    // Checked between the two steps, before the pixel buffer is allocated. Both limits matter:
    // 16384x4096 is exactly 67108864 pixels and passes, while 16384x16384 keeps to the side limit
    // but has four times too many pixels. The product is taken in 64 bits so it cannot wrap.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        std::uint64_t{image.width} * image.height > kMaxImagePixels) {
        out.error = "PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " out of range";
        png_image_free(&image);
        return out;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it. With
    // RGBA, libpng converts grey, palette and 16-bit images too, so callers see four bytes per
    // pixel whatever the file held.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        out.error = std::string("PNG data: ") + image.message;
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    png_image_free(&image);
    return out;
}

// The buffer must match the size exactly: a 2x3 image needs 24 bytes, and anything else returns
// empty.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Called twice: with no buffer libpng only reports the size it needs, then the second call
    // fills the buffer and sets `size` to the bytes used, to which the vector is cut.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {

// Assembled byte by byte as little-endian, so it depends neither on the machine's byte order nor
// on alignment: 44 AC 00 00 in hex gives 44100.
std::uint32_t U32(const std::uint8_t* p) noexcept {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) noexcept { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Builds a result with no samples, so assigning it over a partly decoded sound also discards what
// had been decoded.
DecodedAudio Fail(std::string why) {
    DecodedAudio out;
    out.error = std::move(why);
    return out;
}

} // namespace

// Walks the RIFF chunks first and judges the format only afterwards, so the order of the chunks
// does not matter and unknown ones are skipped. If a chunk type occurs twice, the later one
// counts.
DecodedAudio DecodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail("not a WAV file");
    // Chunks are read up to the RIFF size or the end of the bytes, whichever is first.
    const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{U32(bytes.data() + 4)} + 8);
    int format = 0, channels = 0, frequency = 0, bits = 0, blockAlign = 0;
    bool haveFmt = false;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        const std::size_t body = at + 8;
        // The loop condition ensures `body` is not beyond `end`, so the subtraction cannot wrap,
        // and a huge stored size is caught here before it is used.
        if (size > end - body) return Fail("WAV chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail("WAV format chunk too short");
            const std::uint8_t* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            // Capped while still unsigned, so the value fits an int.
            frequency = static_cast<int>(std::min<std::uint32_t>(U32(f + 4), 1'000'000));
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
            if (format == 0xFFFE) {
                if (size < 40) return Fail("WAV extensible format chunk too short");
                // The first two bytes of the GUID hold the ordinary format code, so the checks
                // below need no special case.
                format = U16(f + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.subspan(body, size);
            haveData = true;
        }
        // Chunks are padded to an even length, and the pad byte is not part of the stored size: a
        // chunk of 5 bytes advances by 6. If the pad is missing at the end of the file, `at`
        // passes `end` and the loop simply stops.
        at = body + size + (size & 1);
    }
    if (!haveFmt) return Fail("WAV without a format chunk");
    if (!haveData) return Fail("WAV without a data chunk");
    if (channels < 1 || channels > 8) return Fail("WAV channel count " + std::to_string(channels) + " unsupported");
    if (frequency < 1) return Fail("WAV sample rate is 0");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt)
        return Fail("WAV encoding " + std::to_string(format) + "/" + std::to_string(bits) + " bits unsupported");
    const int bytesPer = bits / 8;
    // The sample loop steps by bytesPer alone, so the stored block size has to agree with tightly
    // packed samples, such as 4 for 16-bit stereo.
    if (blockAlign != bytesPer * channels) return Fail("WAV block size does not match its format");
    const std::size_t count = data.size() / static_cast<std::size_t>(bytesPer);
    if (count > kMaxAudioSamples) return Fail("WAV too long");
    // Rounds down to whole frames. Ten data bytes of 16-bit stereo hold 5 samples, so 2 frames are
    // kept and the fifth sample is dropped.
    const std::size_t frames = count / static_cast<std::size_t>(channels);

    DecodedAudio out;
    out.channels = channels;
    out.frequency = frequency;
    out.samples.resize(frames * static_cast<std::size_t>(channels));
    const std::uint8_t* p = data.data();
    for (float& s : out.samples) {
        switch (bits) {
        // 8-bit WAV is unsigned with silence at 128, unlike the wider formats, which are signed.
        case 8: s = (static_cast<float>(p[0]) - 128.0f) / 128.0f; break;
        case 16: s = static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f; break;
        case 24: {
            std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
            // Extends the sign from 24 to 32 bits: FFFFFF in hex is 16777215, and taking away
            // 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            s = static_cast<float>(v) / 8388608.0f;
            break;
        }
        default:
            if (flt) {
                const std::uint32_t raw = U32(p);
                float f;
                std::memcpy(&f, &raw, 4);
                // Float files may hold NaN or infinity, which become silence; std::clamp would let
                // a NaN through.
                s = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
            } else {
                s = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) / 2147483648.0);
            }
        }
        p += bytesPer;
    }
    return out;
}

namespace {

// The read position over bytes owned by the caller. MemSeek and MemRead both keep `pos` at or
// below the size, which the subtraction in MemRead relies on.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Follows fread: returns the number of whole items copied, fewer near the end and 0 once nothing
// is left, which vorbisfile takes as the end of the file.
std::size_t MemRead(void* ptr, std::size_t size, std::size_t nmemb, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const std::size_t want = std::min(nmemb, (r->bytes.size() - r->pos) / size);
    std::memcpy(ptr, r->bytes.data() + r->pos, want * size);
    r->pos += want * size;
    return want;
}

// Follows fseek, with -1 for a refused move that leaves the position alone. The position just
// behind the last byte is allowed, since vorbisfile seeks to the end to learn the length.
int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(r->bytes.size());
    else if (whence != SEEK_SET) return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
    r->pos = static_cast<std::size_t>(target);
    return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

} // namespace

DecodedAudio DecodeOgg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Fail("not an Ogg file");
    MemoryReader reader{bytes};
    // No close callback, because the bytes belong to the caller. `vf` keeps a pointer to `reader`,
    // which therefore has to live until ov_clear.
    const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) < 0) return Fail("not a readable Ogg Vorbis stream");
    DecodedAudio out;
    const vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate < 1) {
        ov_clear(&vf);
        return Fail("Ogg Vorbis stream with an unsupported layout");
    }
    out.channels = info->channels;
    out.frequency = static_cast<int>(std::min<long>(info->rate, 1'000'000));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&vf, &pcm, 4096, &section);
        if (frames == 0) break;
        // Negative values report a gap or broken data. Either one fails the whole sound instead of
        // returning it with a hole; the break still reaches ov_clear.
        if (frames < 0) {
            out = Fail("Ogg Vorbis data is damaged");
            break;
        }
        // An Ogg file may chain several streams with different layouts. The channel count is
        // compared on each pass, before pcm is indexed by out.channels.
        const vorbis_info* now = ov_info(&vf, section);
        if (now == nullptr || now->channels != out.channels) {
            out = Fail("Ogg Vorbis stream changes its channel count");
            break;
        }
        if (out.samples.size() + static_cast<std::size_t>(frames) * static_cast<std::size_t>(out.channels) > kMaxAudioSamples) {
            out = Fail("Ogg Vorbis stream too long");
            break;
        }
        // vorbisfile delivers one array per channel, pcm[channel][frame]; this interleaves them.
        // Lossy decoding can overshoot full scale, hence the clamp.
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(std::clamp(pcm[c][i], -1.0f, 1.0f));
    }
    ov_clear(&vf);
    return out;
}

DecodedAudio DecodeAudio(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes);
    return Fail("sound is neither WAV nor Ogg Vorbis");
}

std::vector<std::uint8_t> EncodeWav16(int channels, int frequency, std::span<const float> samples) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own field: 36 header bytes plus the data. Two
    // samples give 40, in a file of 48 bytes.
    put32(36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(frequency));
    put32(static_cast<std::uint32_t>(frequency * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataSize);
    for (float s : samples) {
        // Scales by 32767 so that 1.0 still fits 16 bits. DecodeWav divides by 32768, so a
        // full-scale 1.0 comes back as about 0.99997.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(static_cast<std::uint16_t>(v));
    }
    return out;
}

} // namespace tb
