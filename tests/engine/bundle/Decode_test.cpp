/*
 * Feeds the WAV, Ogg and PNG decoders with files made in memory. WAV files are assembled field by
 * field by MakeWav, so one sound can be written in several encodings and single header fields can
 * be falsified; the Ogg and PNG inputs come from fixtures and are then cut or altered. Success is
 * an empty error string together with the expected values, and damage must produce an error text
 * without crashing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Fixtures.h"
#include "engine/bundle/Decode.h"

namespace tb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the byte order of WAV files; the 32-bit version below does the same.
void Put16(Bytes& b, unsigned v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A WAV file with the given header fields and raw data; `dataSizeField` lets a case lie.
Bytes MakeWav(unsigned format, unsigned channels, unsigned rate, unsigned bits, const Bytes& data,
              long dataSizeField = -1, bool extensible = false) {
    Bytes fmt;
    // In the extensible form this field holds only a marker, and the real format code moves to the
    // sub-format written further down.
    Put16(fmt, extensible ? 0xFFFE : format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, channels * bits / 8);
    Put16(fmt, bits);
    if (extensible) {
        Put16(fmt, 22);
        Put16(fmt, bits);
        Put32(fmt, 0);
        Put16(fmt, format);  // first two bytes of the sub-format GUID
        fmt.insert(fmt.end(), 14, 0);
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    // The size counts everything after this field: 4 for WAVE, 12 for the LIST chunk with its
    // padding, then the fmt and data chunks with 8 header bytes each. A plain 16-byte fmt and 8
    // bytes of data give 56.
    Put32(out, std::uint32_t(4 + 12 + 8 + fmt.size() + 8 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'});
    Put32(out, 3);  // an odd-sized chunk to skip, with its pad byte
    out.insert(out.end(), {'a', 'b', 'c', 0});
    out.insert(out.end(), {'f', 'm', 't', ' '});
    Put32(out, std::uint32_t(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    // A negative argument means the true size; other values are written as given, without changing
    // the data that follows.
    Put32(out, dataSizeField < 0 ? std::uint32_t(data.size()) : std::uint32_t(dataSizeField));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(DecodeWav, EncodingsDecodeToTheSameSamples) {
    // Two stereo frames: (+0.5, -0.5), (-1.0, 0.0) in every encoding.
    const std::vector<float> want = {0.5f, -0.5f, -1.0f, 0.0f};
    Bytes f32;
    for (float s : want) {
        std::uint32_t raw;
        // Copies the bit pattern of the float, since a conversion would store 0.5 as the integer
        // 0.
        std::memcpy(&raw, &s, 4);
        Put32(f32, raw);
    }
    // 8-bit samples are unsigned with 128 as silence, so 192 is (192 - 128) / 128 = 0.5 and 0 is
    // -1. The wider integers are signed: 0x4000 is 16384 / 32768 = 0.5. Float samples are stored
    // as they are, hence the tolerance of 0.
    struct Case {
        const char* name;
        Bytes wav;
        float tolerance;
    } cases[] = {
        {"8-bit", MakeWav(1, 2, 8000, 8, {192, 64, 0, 128}), 0.01f},
        {"16-bit", MakeWav(1, 2, 8000, 16, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x80, 0x00, 0x00}), 1e-4f},
        {"24-bit", MakeWav(1, 2, 8000, 24, {0, 0, 0x40, 0, 0, 0xC0, 0, 0, 0x80, 0, 0, 0}), 1e-6f},
        {"32-bit", MakeWav(1, 2, 8000, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0, 0, 0, 0, 0x80, 0, 0, 0, 0}), 1e-6f},
        {"float", MakeWav(3, 2, 8000, 32, f32), 0},
        {"extensible 16-bit", MakeWav(1, 2, 8000, 16, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x80, 0x00, 0x00}, -1, true), 1e-4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pcm = DecodeWav(c.wav);
        ASSERT_EQ(pcm.error, "");
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.frequency, 8000);
        ASSERT_EQ(pcm.samples.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(pcm.samples[i], want[i], c.tolerance) << i;
    }
}

TEST(DecodeWav, RefusesDamagedHeaders) {
    const Bytes frames(8, 0);
    Bytes noData = MakeWav(1, 2, 8000, 16, frames);
    // Removes the 8 bytes of samples and the 8-byte chunk header, so the file ends right after the
    // fmt chunk.
    noData.resize(noData.size() - frames.size() - 8);  // cut the data chunk away entirely
    Bytes noFmt = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    Bytes badAlign = MakeWav(1, 2, 8000, 16, frames);
    // The offset adds the RIFF header (12), the LIST chunk (12), the fmt chunk's own header (8)
    // and the 12 bytes of fields before this one. Two 16-bit channels need a block of 4, so 3
    // contradicts the other fields.
    badAlign[12 + 12 + 8 + 12] = 3;  // blockAlign field of the fmt chunk
    struct Case {
        const char* name;
        Bytes wav;
        const char* error;
    } cases[] = {
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"too short", {'R', 'I', 'F', 'F'}, "not a WAV file"},
        {"data size past the end", MakeWav(1, 2, 8000, 16, frames, 1 << 30), "runs past the end"},
        {"no data chunk", noData, "without a data chunk"},
        {"no format chunk", noFmt, "without a format chunk"},
        {"zero channels", MakeWav(1, 0, 8000, 16, frames), "channel count 0"},
        {"ADPCM", MakeWav(2, 2, 8000, 4, frames), "unsupported"},
        {"block size lies", badAlign, "block size"},
        {"zero rate", MakeWav(1, 2, 0, 16, frames), "sample rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pcm = DecodeWav(c.wav);
        EXPECT_NE(pcm.error.find(c.error), std::string::npos) << pcm.error;
        EXPECT_TRUE(pcm.samples.empty());
    }
}

TEST(DecodeOgg, DecodesASineAndRefusesDamage) {
    const Bytes ogg = test::SineOgg(2, 22050, 0.5);
    const auto pcm = DecodeAudio(ogg);
    ASSERT_EQ(pcm.error, "");
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frequency, 22050);
    // The samples of both channels lie in one list, so the length is divided by 2 before the rate.
    EXPECT_NEAR(static_cast<double>(pcm.samples.size()) / 2 / 22050, 0.5, 0.01);
    double energy = 0;
    for (float s : pcm.samples) energy += double(s) * s;
    // A sine of amplitude 0.5 has a mean square of 0.125; lossy coding stays close.
    EXPECT_NEAR(energy / static_cast<double>(pcm.samples.size()), 0.125, 0.02);

    // Truncations and a damaged header page never crash; a cut header is refused.
    for (std::size_t cut = 0; cut < ogg.size(); cut += ogg.size() / 37 + 1) {
        // The step of the loop gives at most 37 prefixes, and its + 1 keeps it above zero for a
        // tiny file.
        const auto partial = DecodeOgg(std::span(ogg).first(cut));
        if (cut < 64) {
            EXPECT_NE(partial.error, "") << cut;
        }
        // Longer prefixes may decode in part or fail; either is accepted as long as they give no
        // more samples than the whole file.
        EXPECT_LE(partial.samples.size(), pcm.samples.size()) << cut;
    }
    Bytes garbled = ogg;
    for (std::size_t i = 30; i < 60; ++i) garbled[i] ^= 0x5A;
    EXPECT_NE(DecodeOgg(garbled).error, "");
}

TEST(DecodePng, RoundTripsAndRefusesGarbage) {
    const Bytes png = test::GradientPng(5, 3);
    const auto img = DecodePng(png);
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    // Pixel (4, 2): rows run top to bottom.
    const std::size_t at = (2 * 5 + 4) * 4;
    // With x * 10, y * 10 and x + y as colours, pixel (4, 2) must hold 40, 20 and 6.
    EXPECT_EQ(img.rgba[at], 40);
    EXPECT_EQ(img.rgba[at + 1], 20);
    EXPECT_EQ(img.rgba[at + 2], 6);

    EXPECT_NE(DecodePng(Bytes{1, 2, 3}).error, "");
    // Cut anywhere before the end marker (an image without only its end marker is whole).
    for (std::size_t cut = 8; cut + 12 < png.size(); cut += 7) EXPECT_NE(DecodePng(std::span(png).first(cut)).error, "") << cut;
    Bytes huge = png;
    // PNG stores the width with its high byte first, at offset 16 after the signature and the
    // chunk's length and type, so this makes it more than two billion. The header's checksum no
    // longer matches either, so the test asks only for some error.
    huge[16] = 0x7F;  // width field: far beyond the largest side accepted
    EXPECT_NE(DecodePng(huge).error, "");
}

} // namespace
} // namespace tb
