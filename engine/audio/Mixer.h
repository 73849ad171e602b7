#pragma once
// The real-time mixer: every active voice summed into 48 kHz stereo float frames, gains
// ramped so that starts, stops and volume jumps never click, and a limiter on the master
// bus. Render runs on the audio thread and never locks or allocates; the main thread
// reaches it only through Send (a lock-free queue) and reads back what Render published
// per voice slot (position, end) through atomics.
//
// Voice slots belong to the main thread (AudioSystem hands them out); a slot may be
// given out again only after Render reported the generation that used it as ended.
#include "engine/audio/MixPcm.h"
#include "engine/audio/SpscQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tb {

inline constexpr int kMixChannels = 2;
inline constexpr int kRampFrames = 240;  // 5 ms: every gain change takes this long
inline constexpr int kMixBlock = 256;    // commands are taken between blocks
inline constexpr float kLimiterCeiling = 0.98f;

struct MixCommand {
    enum class Type : std::uint8_t { Start, Stop, Pause, Resume, SetGains, SetLoop, Seek };
    Type type = Type::Start;
    bool loop = false;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    const MixPcm* pcm = nullptr;   // Start: kept alive by the main thread until the voice ended
    std::int64_t position = 0;     // Start, Seek: frame at the mix rate
    float gainLeft = 0, gainRight = 0;
};

class Mixer {
public:
    explicit Mixer(int maxVoices = 4096, std::size_t queueCapacity = 16384);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Main thread. False when the queue is full (the caller keeps the command for later).
    [[nodiscard]] bool Send(const MixCommand& command) noexcept { return m_commands.TryPush(command); }

    // Audio thread: `frames` interleaved stereo frames into `out`.
    void Render(float* out, std::size_t frames) noexcept;

    // Any thread: what Render last published for a slot.
    [[nodiscard]] std::uint32_t EndedGeneration(std::uint32_t slot) const noexcept {
        return m_published[slot].ended.load(std::memory_order_acquire);
    }
    [[nodiscard]] std::int64_t Position(std::uint32_t slot) const noexcept {
        return m_published[slot].position.load(std::memory_order_relaxed);
    }
    [[nodiscard]] int maxVoices() const noexcept { return m_maxVoices; }
    // Frames rendered so far (audio thread's count, published per call).
    [[nodiscard]] std::int64_t renderedFrames() const noexcept { return m_rendered.load(std::memory_order_acquire); }
    // The limiter's gain after the last block (1 when it is not acting).
    [[nodiscard]] float limiterGain() const noexcept { return m_limiterGainOut.load(std::memory_order_relaxed); }

private:
    enum class State : std::uint8_t { Idle, Playing, Pausing, Paused, Stopping };
    struct Voice {
        const float* left = nullptr;
        const float* right = nullptr;  // the same as left for mono
        std::int64_t frames = 0;
        std::int64_t pos = 0;
        float gl = 0, gr = 0;          // now
        float tl = 0, tr = 0;          // where the ramp ends
        float dl = 0, dr = 0;          // per frame
        float wl = 0, wr = 0;          // what the voice should sound at while playing
        int rampLeft = 0;
        std::uint32_t generation = 0;
        int activeIndex = -1;
        State state = State::Idle;
        bool loop = false;
    };
    struct alignas(16) Published {
        std::atomic<std::uint32_t> ended{0};
        std::atomic<std::int64_t> position{0};
    };

    void Apply(const MixCommand& c) noexcept;
    void RampTo(Voice& v, float left, float right) noexcept;
    void Activate(std::uint32_t slot) noexcept;
    void End(std::uint32_t slot) noexcept;
    // Returns false when the voice left the active list.
    bool MixVoice(std::uint32_t slot, float* left, float* right, int frames) noexcept;
    void Limit(float* out, int frames) noexcept;

    int m_maxVoices;
    SpscQueue<MixCommand> m_commands;
    std::unique_ptr<Voice[]> m_voices;
    std::unique_ptr<Published[]> m_published;
    std::unique_ptr<std::uint32_t[]> m_active;
    int m_activeCount = 0;
    alignas(64) float m_left[kMixBlock];
    float m_right[kMixBlock];
    float m_limiterGain = 1.0f;
    float m_limiterEnvelope = 0.0f;
    std::atomic<float> m_limiterGainOut{1.0f};
    std::atomic<std::int64_t> m_rendered{0};
};

} // namespace tb
