#pragma once
// Audio components. A source plays one clip (flat, placed in the world, or a blend of
// both); a listener is the ear placed sources are heard from, usually on the main camera's
// node. Both live on the main thread and talk to the mixer through the audio system.
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Spatial.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace tb {

class AudioClip;

class AudioSource : public Declared<AudioSource> {
public:
    static constexpr const char* TypeName = "AudioSource";
    static void Declare(TypeBuilder<AudioSource>& t);

    [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const noexcept { return m_clip; }
    // A new clip stops what the source was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);

    [[nodiscard]] float volume() const noexcept { return m_volume; }
    void SetVolume(float volume);  // clamped to 0..1
    [[nodiscard]] bool loop() const noexcept { return m_loop; }
    void SetLoop(bool loop);
    [[nodiscard]] float spatialBlend() const noexcept { return m_spatialBlend; }
    void SetSpatialBlend(float blend);  // clamped to 0..1
    [[nodiscard]] AudioRolloffMode rolloffMode() const noexcept { return m_rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) noexcept { m_rolloffMode = mode; }
    // The curve the custom roll-off mode follows (DefaultRolloffCurve until set).
    [[nodiscard]] const std::vector<RolloffKey>& customRolloffCurve() const noexcept { return m_curve; }
    void SetCustomRolloffCurve(std::vector<RolloffKey> curve);

    // Starts the clip from its beginning; does nothing without a clip or on an inactive node.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused.
    [[nodiscard]] bool isPlaying() const noexcept;
    // Playback position in seconds (0 when stopped).
    [[nodiscard]] float time() const noexcept;
    void SetTime(float seconds);

    // The gains the source sounds at now, for `listener`.
    [[nodiscard]] StereoGain GainFor(const ListenerPose& listener) const;
    // Called by the audio system every frame while the source plays; false once it no
    // longer does.
    bool UpdateOutput(const ListenerPose& listener);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool playOnAwake = true;
    bool mute = false;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

private:
    friend class AudioSystem;
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_paused = false;
    float m_spatialBlend = 0.0f;
    AudioRolloffMode m_rolloffMode = AudioRolloffMode::Logarithmic;
    std::vector<RolloffKey> m_curve = DefaultRolloffCurve();
    VoiceId m_voice;
    std::int64_t m_startFrame = 0;  // where the next Play starts (time set while stopped)
    StereoGain m_sent{-1, -1};
    bool m_listed = false;  // in the audio system's list of playing sources
};

class AudioListener : public Declared<AudioListener> {
public:
    static constexpr const char* TypeName = "AudioListener";
    static void Declare(TypeBuilder<AudioListener>& t);
    void OnEnable() override;
    void OnDisable() override;
};

void RegisterAudioEngineTypes();

} // namespace tb
