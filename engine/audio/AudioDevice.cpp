/*
 * Implements the places a mix can go, behind the factory functions at the end. The null, capture
 * and WAV devices share a base in which Advance and the audio thread take turns: the caller
 * publishes a frame count, the thread renders that many frames, and the caller then gets them
 * through Consume. Because Advance waits for each pass, the shared buffer and count need no lock.
 * The SDL device renders from SDL's callback instead and shares only an atomic mixer pointer with
 * it.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tb {

namespace {

// The audio thread of a clocked device sleeps until the frame clock asks for frames, mixes
// them into a buffer made in advance and wakes the main thread again.
class ClockedDevice : public AudioDevice {
public:
    // The most frames one pass can mix, a quarter of a second; Advance splits longer requests, so
    // the buffer never has to grow.
    static constexpr std::int64_t kChunk = kMixRate / 4;

    ClockedDevice() : m_buffer(std::size_t(kChunk) * kMixChannels) {}
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    ~ClockedDevice() override { ClockedDevice::Stop(); }

    [[nodiscard]] bool clocked() const noexcept override { return true; }

    void Start(Mixer& mixer) override {
        if (m_thread.joinable()) return;
        m_mixer = &mixer;
        m_thread = std::thread([this] { Run(); });
    }

    void Stop() override {
        if (!m_thread.joinable()) return;
        // The flag is set before the request count goes up: the new count wakes the thread, which
        // must then find the flag set.
        m_quit.store(true, std::memory_order_release);
        m_request.fetch_add(1, std::memory_order_release);
        m_request.notify_one();
        m_thread.join();
    }

    // Blocks until the frames are mixed and consumed. A request of 2.5 chunks takes passes of 1, 1
    // and 0.5 chunks; zero or less makes one empty pass. Without a running thread it returns at
    // once, as nothing would end the wait below.
    void Advance(std::int64_t frames) override {
        if (!m_thread.joinable()) return;
        // Runs at least once: a pass of no frames still hands the mixer its commands.
        do {
            const std::int64_t n = std::clamp<std::int64_t>(frames, 0, kChunk);
            m_frames = std::size_t(n);
            // This increment publishes m_frames to the audio thread, so the count must be written
            // first. The thread stores seq in m_done once the pass is rendered.
            const std::uint32_t seq = m_request.fetch_add(1, std::memory_order_acq_rel) + 1;
            m_request.notify_one();
            for (std::uint32_t done = m_done.load(std::memory_order_acquire); done != seq;
                 done = m_done.load(std::memory_order_acquire))
                m_done.wait(done, std::memory_order_acquire);
            // The audio thread is waiting again, so the buffer is this thread's until the next
            // request.
            if (n > 0) Consume(m_buffer.data(), m_frames);
            frames -= n;
        } while (frames > 0);
    }

protected:
    // Main thread: the frames just mixed.
    virtual void Consume(const float* /*interleaved*/, std::size_t /*frames*/) {}

private:
    void Run() {
        // Matches m_request's initial value, so a request made before the thread gets here ends
        // the first wait at once and is not lost.
        std::uint32_t seen = 0;
        for (;;) {
            m_request.wait(seen, std::memory_order_acquire);
            seen = m_request.load(std::memory_order_acquire);
            if (m_quit.load(std::memory_order_acquire)) return;
            m_mixer->Render(m_buffer.data(), m_frames);
            m_done.store(seen, std::memory_order_release);
            m_done.notify_one();
        }
    }

    Mixer* m_mixer = nullptr;
    std::vector<float> m_buffer;
    std::size_t m_frames = 0;
    std::atomic<std::uint32_t> m_request{0};
    std::atomic<std::uint32_t> m_done{0};
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

class NullDevice final : public ClockedDevice {
public:
    [[nodiscard]] const char* name() const noexcept override { return "null"; }
};

class CaptureDevice final : public ClockedDevice {
public:
    explicit CaptureDevice(std::function<void(std::span<const float>)> sink) : m_sink(std::move(sink)) {}
    [[nodiscard]] const char* name() const noexcept override { return "capture"; }

protected:
    // The span points into the shared buffer, which the next pass overwrites; a sink that keeps
    // samples must copy them.
    void Consume(const float* interleaved, std::size_t frames) override {
        if (m_sink) m_sink(std::span<const float>(interleaved, frames * kMixChannels));
    }

private:
    std::function<void(std::span<const float>)> m_sink;
};

// Writes the low bytes of v, lowest first, whatever the machine's own byte order: 0x0102 in 2
// bytes gives 02 01.
void PutLe(std::uint8_t* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

class WavFileDevice final : public ClockedDevice {
public:
    // RIFF sizes are 32-bit: the file stops growing a little before 4 GiB.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;

    WavFileDevice(std::filesystem::path path, std::filesystem::path temp, std::FILE* file)
        : m_path(std::move(path)), m_temp(std::move(temp)), m_file(file) {}
    ~WavFileDevice() override {
        ClockedDevice::Stop();
        if (m_file != nullptr) {
            std::fclose(m_file);
            std::error_code ec;
            std::filesystem::remove(m_temp, ec);
        }
    }

    [[nodiscard]] const char* name() const noexcept override { return "wav"; }

    // The header is written last, when the data size is known, over the 44 bytes reserved when the
    // file was made. A later call finds the file closed and returns the same result.
    std::string Finish() override {
        Stop();
        if (m_file == nullptr) return m_error;
        std::array<std::uint8_t, 44> h{};
        const auto data = std::uint32_t(m_dataBytes);
        std::memcpy(h.data(), "RIFF", 4);
        // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus
        // the data. kMaxDataBytes keeps the sum within 32 bits.
        PutLe(h.data() + 4, 36 + data, 4);
        std::memcpy(h.data() + 8, "WAVEfmt ", 8);
        PutLe(h.data() + 16, 16, 4);
        PutLe(h.data() + 20, 1, 2);  // integer PCM
        PutLe(h.data() + 22, kMixChannels, 2);
        PutLe(h.data() + 24, kMixRate, 4);
        PutLe(h.data() + 28, kMixRate * kMixChannels * 2, 4);
        PutLe(h.data() + 32, kMixChannels * 2, 2);
        PutLe(h.data() + 34, 16, 2);
        std::memcpy(h.data() + 36, "data", 4);
        PutLe(h.data() + 40, data, 4);
        // The data is forced to disk before the rename, so the final name is not given to contents
        // still held in memory.
        bool ok = m_error.empty() && std::fseek(m_file, 0, SEEK_SET) == 0 &&
                  std::fwrite(h.data(), 1, h.size(), m_file) == h.size() && std::fflush(m_file) == 0 &&
                  ::fsync(::fileno(m_file)) == 0;
        // fclose stands first so that it runs even when an earlier step failed.
        ok = std::fclose(m_file) == 0 && ok;
        m_file = nullptr;
        std::error_code ec;
        if (ok) std::filesystem::rename(m_temp, m_path, ec);
        if (!ok || ec) {
            std::filesystem::remove(m_temp, ec);
            if (m_error.empty()) m_error = "could not write " + m_path.string();
        }
        return m_error;
    }

protected:
    void Consume(const float* interleaved, std::size_t frames) override {
        if (m_file == nullptr || !m_error.empty()) return;
        const std::size_t samples = frames * kMixChannels;
        if (m_dataBytes + samples * 2 > kMaxDataBytes) {
            m_error = "the mix outgrew a WAV file's 4 GiB; " + m_path.string() + " not written";
            return;
        }
        m_pcm.resize(samples * 2);
        for (std::size_t i = 0; i < samples; ++i) {
            // A sample beyond full scale would not fit 16 bits. After the clamp, 1 becomes 32767,
            // stored as FF 7F, and -1 becomes -32767, stored as 01 80.
            const float s = std::clamp(interleaved[i], -1.0f, 1.0f);
            const auto v = std::uint16_t(std::int16_t(std::lrint(s * 32767.0f)));
            m_pcm[2 * i] = std::uint8_t(v & 0xFF);
            m_pcm[2 * i + 1] = std::uint8_t(v >> 8);
        }
        if (std::fwrite(m_pcm.data(), 1, m_pcm.size(), m_file) != m_pcm.size())
            m_error = "could not write " + m_path.string() + ": " + std::strerror(errno);
        m_dataBytes += m_pcm.size();
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_temp;
    std::FILE* m_file;
    std::uint64_t m_dataBytes = 0;
    std::vector<std::uint8_t> m_pcm;
    // The first failure. Once set, Consume drops further frames and Finish deletes the temporary
    // file instead of renaming it.
    std::string m_error;
};

class SdlDevice final : public AudioDevice {
public:
    ~SdlDevice() override {
        // With no device open there is nothing to close, and a failed Open has already given the
        // audio subsystem back.
        if (m_id == 0) return;
        SdlDevice::Stop();
        SDL_CloseAudioDevice(m_id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    [[nodiscard]] const char* name() const noexcept override { return "device"; }

    // SDL opens the device paused, so the callback first runs after Start. SDL keeps `this`, so
    // the object must not move while the device is open.
    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_F32SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_id == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void Start(Mixer& mixer) override {
        m_mixer.store(&mixer, std::memory_order_release);
        SDL_PauseAudioDevice(m_id, 0);
    }
    void Stop() override {
        SDL_PauseAudioDevice(m_id, 1);
        // Taking the device lock waits for a callback that is running to return.
        SDL_LockAudioDevice(m_id);
        // A callback that runs after this finds no mixer and writes silence.
        m_mixer.store(nullptr, std::memory_order_release);
        SDL_UnlockAudioDevice(m_id);
    }

private:
    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlDevice*>(user);
        const std::size_t frames = std::size_t(len) / (sizeof(float) * kMixChannels);
        if (Mixer* m = self->m_mixer.load(std::memory_order_acquire)) m->Render(reinterpret_cast<float*>(stream), frames);
        else std::memset(stream, 0, std::size_t(len));
    }

    SDL_AudioDeviceID m_id = 0;
    std::atomic<Mixer*> m_mixer{nullptr};
};

} // namespace

std::unique_ptr<AudioDevice> MakeNullDevice() { return std::make_unique<NullDevice>(); }

std::unique_ptr<AudioDevice> MakeCaptureDevice(std::function<void(std::span<const float>)> sink) {
    return std::make_unique<CaptureDevice>(std::move(sink));
}

std::unique_ptr<AudioDevice> MakeWavFileDevice(const std::filesystem::path& path, std::string& error) {
    // mkstemp replaces the X's in place, so pattern then holds the real file name. It lies in the
    // target's directory, which lets Finish rename it without copying.
    std::string pattern = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    std::array<std::uint8_t, 44> placeholder{};
    if (file == nullptr || std::fwrite(placeholder.data(), 1, placeholder.size(), file) != placeholder.size()) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        // fclose also closes fd, so close is needed only when fdopen gave no stream to own it.
        if (file != nullptr) std::fclose(file);
        else ::close(fd);
        ::unlink(pattern.c_str());
        return nullptr;
    }
    return std::make_unique<WavFileDevice>(path, pattern, file);
}

std::unique_ptr<AudioDevice> MakeSystemDevice(std::string& error) {
    auto device = std::make_unique<SdlDevice>();
    if (!device->Open(error)) return nullptr;
    return device;
}

} // namespace tb
