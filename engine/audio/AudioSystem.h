#pragma once
// The main thread's side of audio: one per engine, made on first use with the null device
// and driven by the frame loop. It hands out voice slots and sends the mixer its commands,
// prepares clips once for mixing, keeps the playing sources' gains in step with the
// listener every frame, and at the end of each frame has a clocked device mix exactly the
// frames that frame's time covers.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Spatial.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tb {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;

// A voice handed out by the system; the generation tells a reused slot from the old one.
struct VoiceId {
    std::uint32_t slot = ~0u;
    std::uint32_t generation = 0;
    explicit operator bool() const noexcept { return generation != 0; }
};

class AudioSystem {
public:
    // The current engine's system, made (null device) and attached to the engine on first use.
    [[nodiscard]] static AudioSystem& Current();
    // The current engine's system if it has one.
    [[nodiscard]] static AudioSystem* TryCurrent() noexcept;
    // Gives the engine's system `device` (replacing any earlier one), started at once.
    static AudioSystem& Open(Engine& engine, std::unique_ptr<AudioDevice> device);

    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Voices. Play returns an empty id when every slot is busy (a warning, once).
    [[nodiscard]] VoiceId Play(std::shared_ptr<const MixPcm> pcm, bool loop, StereoGain gain, std::int64_t startFrame = 0);
    void Stop(VoiceId v);
    void Pause(VoiceId v);
    void Resume(VoiceId v);
    void SetGain(VoiceId v, StereoGain gain);
    void SetLoop(VoiceId v, bool loop);
    void Seek(VoiceId v, std::int64_t frame);
    // Still sounding (paused voices too): not stopped and not run to its end.
    [[nodiscard]] bool IsAlive(VoiceId v) const noexcept;
    // Frame of the clip at the mix rate.
    [[nodiscard]] std::int64_t Position(VoiceId v) const noexcept;
    [[nodiscard]] int busyVoices() const noexcept { return int(m_busy.size()); }

    // The clip made ready for mixing, once per clip; null for a null or destroyed clip.
    [[nodiscard]] std::shared_ptr<const MixPcm> Prepare(const std::shared_ptr<AudioClip>& clip);

    // Sources register while they play, listeners while enabled (the last enabled one hears).
    void AddPlaying(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    [[nodiscard]] ListenerPose listenerPose() const;

    // The frame loop's calls (also callable from tests driving a system by hand).
    void BeginFrame();                  // ended voices come back; queued commands go out
    void UpdateSources();               // every playing source's gains for the listener
    void EndFrame(double seconds);      // a clocked device mixes `seconds` more

    [[nodiscard]] Mixer& mixer() noexcept { return *m_mixer; }
    [[nodiscard]] AudioDevice& device() noexcept { return *m_device; }
    [[nodiscard]] std::int64_t clockFrames() const noexcept { return m_clockFrames; }
    // Finishes the device's output (the WAV file); the error text, empty when all is well.
    [[nodiscard]] std::string Finish();

private:
    struct Slot {
        std::shared_ptr<const MixPcm> pcm;
        std::uint32_t generation = 0;
        bool busy = false;
        bool released = false;            // stopped by the main thread, waiting for the end
        std::int64_t pendingPosition = -1;
        std::int64_t pendingAt = 0;       // renderedFrames() when the position was set
    };
    void Send(const MixCommand& c);
    void Flush();
    void Reclaim();
    [[nodiscard]] const Slot* Live(VoiceId v) const noexcept;

    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<AudioDevice> m_device;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::vector<std::uint32_t> m_busy;
    std::vector<MixCommand> m_backlog;
    std::vector<Handle<AudioSource>> m_playing;
    std::vector<Handle<AudioListener>> m_listeners;
    struct CacheEntry {
        std::weak_ptr<const AudioClip> clip;
        std::shared_ptr<const MixPcm> pcm;
    };
    std::unordered_map<const AudioClip*, CacheEntry> m_cache;
    double m_clockSeconds = 0;
    std::int64_t m_clockFrames = 0;
    bool m_warnedFull = false;
};

} // namespace tb
