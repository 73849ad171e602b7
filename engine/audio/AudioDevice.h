#pragma once
// Where the mix goes. Clocked devices (the null device and the WAV file) are pulled by the
// frame clock: each frame the audio system asks for exactly the frames that frame's time
// covers, so a fixed-step run mixes the same samples every time. The system's device
// (SDL2) pulls in real time from its own callback thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace tb {

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    [[nodiscard]] virtual const char* name() const noexcept = 0;
    // Render calls may start; `mixer` outlives the device's running.
    virtual void Start(Mixer& mixer) = 0;
    // No Render call runs after this returns. Idempotent.
    virtual void Stop() = 0;
    [[nodiscard]] virtual bool clocked() const noexcept { return false; }
    // Clocked devices: mix `frames` more frames now (on the audio thread) and take them.
    virtual void Advance(std::int64_t /*frames*/) {}
    // Completes the output (a file is closed and put in place); the error text, empty when
    // all went well. Stops the device first.
    [[nodiscard]] virtual std::string Finish() {
        Stop();
        return {};
    }
};

// Mixes and discards: the headless default.
[[nodiscard]] std::unique_ptr<AudioDevice> MakeNullDevice();
// Mixes and hands every frame's mix (interleaved stereo floats) to `sink` on the main
// thread: for tests and tools that look at the mix itself.
[[nodiscard]] std::unique_ptr<AudioDevice> MakeCaptureDevice(std::function<void(std::span<const float>)> sink);
// Mixes into a 16-bit stereo WAV at `path`, written beside it under a temporary name and
// moved into place by Finish, so a run cut short never leaves a torn file there. Null with
// `error` set when the file cannot be created.
[[nodiscard]] std::unique_ptr<AudioDevice> MakeWavFileDevice(const std::filesystem::path& path, std::string& error);
// The machine's audio output through SDL2. Null with `error` set when there is none.
[[nodiscard]] std::unique_ptr<AudioDevice> MakeSystemDevice(std::string& error);

} // namespace tb
