/*
 * Produces scratch folders, files and encoded sample media for the bundle tests. GradientPng and
 * SineOgg build their data in memory and return encoded bytes, which a test can pass to WriteBytes
 * to place them in a TempDir. A folder that can't be made, a failed write or a refused encoder
 * setup throws std::runtime_error.
 */
#include "Fixtures.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

#include "engine/bundle/Decode.h"

namespace tb::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamblern-bundle-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // pattern then holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> GradientPng(int width, int height) {
    std::vector<std::uint8_t> rgba;
    // The casts keep the low eight bits, so x = 26 gives red 260 - 256 = 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10),
                                     static_cast<std::uint8_t>(x + y), 255});
    return EncodePng(width, height, rgba);
}

std::vector<std::uint8_t> SineOgg(int channels, int frequency, double seconds) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, frequency, 0.4f) != 0) throw std::runtime_error("vorbis init");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    std::vector<std::uint8_t> out;
    ogg_page og;
    ogg_packet op;
    // A page points into memory owned by the ogg stream, so its bytes are copied before the stream
    // is used again.
    auto put = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    // The headers must come first and in this order. Flushing after them makes the audio start on
    // a fresh page, as Ogg Vorbis requires.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og) != 0) put(og);
    const long total = static_cast<long>(seconds * frequency);
    long done = 0;
    bool eos = false;
    while (!eos) {
        // For 0.5 s at 44100 Hz, total is 22050: 21 blocks of 1024 and one of 546. Then n is 0,
        // and writing zero samples tells the encoder that the input has ended.
        const long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // done + i counts from the start of the sound, so the phase runs on across block
            // borders.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(done + i) / frequency));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // vi is cleared last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace tb::test
