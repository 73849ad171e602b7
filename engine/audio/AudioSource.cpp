/*
 * Turns a component's settings into commands for one mixer voice. Play asks the audio system for a
 * voice and keeps its id; the system then calls UpdateOutput each frame, which sends the gains
 * when they have changed, until the voice is gone. Volume, mute, blend and position therefore
 * reach a playing voice at that update, while loop, pause and seek are sent at once. A listener
 * only puts itself on the system's list and takes itself off.
 */
#include "engine/audio/AudioSource.h"

#include "engine/bundle/Asset.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tb {

void AudioSource::Declare(TypeBuilder<AudioSource>& t) {
    t.Summary("Plays an audio clip from its node");
    t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume).Doc("Loudness from 0 to 1 (clamped)");
    t.Property("loop", &AudioSource::loop, &AudioSource::SetLoop).Doc("Starts again at the end");
    t.Field("playOnAwake", &AudioSource::playOnAwake).Doc("Plays its clip when the node wakes");
    t.Field("mute", &AudioSource::mute).Doc("Silences it without stopping it");
    t.Property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::SetSpatialBlend).Doc("0 plays flat (2D), 1 fades and pans with distance to the listener (3D)");
    t.Property("rolloffMode", [](const AudioSource& s) { return int(s.rolloffMode()); },
               [](AudioSource& s, int mode) {
                   // Checked before the cast, so a property cannot store a value outside the three
                   // modes.
                   if (mode < 0 || mode > 2)
                       throw std::invalid_argument("rolloffMode must be 0 (Logarithmic), 1 (Linear) or 2 (Custom)");
                   s.SetRolloffMode(AudioRolloffMode(mode));
               }).Doc("How loudness falls with distance: 0 logarithmic, 1 linear, 2 custom curve");
    t.Field("minDistance", &AudioSource::minDistance).Doc("Distance within which it plays at full loudness");
    t.Field("maxDistance", &AudioSource::maxDistance).Doc("Distance beyond which it gets no quieter");
    t.ReadOnly("isPlaying", &AudioSource::isPlaying).Doc("True while its clip plays (paused counts as not playing)");
    t.Property("time", &AudioSource::time, &AudioSource::SetTime).Doc("Position in the clip in seconds");
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    // This also clears a start time that was set for the old clip.
    Stop();
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) { m_volume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    // Sent from here because UpdateOutput carries gains only.
    if (AudioSystem* sys = AudioSystem::TryCurrent()) sys->SetLoop(m_voice, loop);
}

void AudioSource::SetSpatialBlend(float blend) { m_spatialBlend = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::SetCustomRolloffCurve(std::vector<RolloffKey> curve) {
    // Callers may pass the keys in any order; they are kept by rising distance.
    std::ranges::sort(curve, {}, &RolloffKey::distance);
    m_curve = std::move(curve);
}

StereoGain AudioSource::GainFor(const ListenerPose& listener) const {
    if (mute) return {0, 0};
    if (m_spatialBlend == 0.0f) return {m_volume, m_volume};  // flat: where it is does not matter
    return SpatialGain(m_volume, m_spatialBlend, transform().position(), listener, m_rolloffMode, minDistance,
                       maxDistance, m_curve);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Saved first because Stop resets it to 0. This is how a SetTime made while stopped takes
    // effect.
    const std::int64_t start = m_startFrame;
    Stop();
    AudioSystem& sys = AudioSystem::Current();
    auto pcm = sys.Prepare(m_clip);
    if (!pcm) return;
    // Counts as already sent, so the next UpdateOutput sends nothing unless the gains differ by
    // then.
    m_sent = GainFor(sys.listenerPose());
    m_voice = sys.Play(std::move(pcm), m_loop, m_sent, start);
    m_paused = false;
    if (m_voice) sys.AddPlaying(*this);
}

void AudioSource::Stop() {
    m_paused = false;
    m_startFrame = 0;
    if (!m_voice) return;
    if (AudioSystem* sys = AudioSystem::TryCurrent()) sys->Stop(m_voice);
    // The source stays on the system's list until the next UpdateSources finds that it has no live
    // voice.
    m_voice = {};
}

void AudioSource::Pause() {
    AudioSystem* sys = AudioSystem::TryCurrent();
    if (m_paused || sys == nullptr || !sys->IsAlive(m_voice)) return;
    sys->Pause(m_voice);
    m_paused = true;
}

void AudioSource::UnPause() {
    AudioSystem* sys = AudioSystem::TryCurrent();
    if (!m_paused || sys == nullptr) return;
    // Cleared even if the voice has ended meanwhile; Resume ignores an id that is no longer alive.
    m_paused = false;
    sys->Resume(m_voice);
}

bool AudioSource::isPlaying() const noexcept {
    const AudioSystem* sys = AudioSystem::TryCurrent();
    return !m_paused && sys != nullptr && sys->IsAlive(m_voice);
}

float AudioSource::time() const noexcept {
    const AudioSystem* sys = AudioSystem::TryCurrent();
    // Play's call to Stop reset m_startFrame, so a clip that ran to its end reads 0 unless SetTime
    // was called since.
    if (sys == nullptr || !sys->IsAlive(m_voice)) return float(double(m_startFrame) / kMixRate);
    return float(double(sys->Position(m_voice)) / kMixRate);
}

void AudioSource::SetTime(float seconds) {
    // Negative times become 0. At a mix rate of 48000, for example, 1.5 seconds is frame 72000.
    // The upper limit, the clip's length, is applied by the audio system.
    const auto frame = std::int64_t(std::llround(std::max(0.0, double(seconds)) * kMixRate));
    AudioSystem* sys = AudioSystem::TryCurrent();
    if (sys != nullptr && sys->IsAlive(m_voice)) sys->Seek(m_voice, frame);
    else m_startFrame = frame;  // the next Play starts there
}

// A paused voice still counts as alive, so its source stays listed and its gains are current when
// it resumes.
bool AudioSource::UpdateOutput(const ListenerPose& listener) {
    AudioSystem* sys = AudioSystem::TryCurrent();
    if (sys == nullptr || !sys->IsAlive(m_voice)) return false;
    const StereoGain g = GainFor(listener);
    if (g.left != m_sent.left || g.right != m_sent.right) {
        sys->SetGain(m_voice, g);
        m_sent = g;
    }
    return true;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !IsNullAsset(m_clip)) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioListener::Declare(TypeBuilder<AudioListener>& t) {
    t.Summary("The ears of the scene: 3D sources are heard from the enabled listener's node");
}

void AudioListener::OnEnable() { AudioSystem::Current().AddListener(*this); }

void AudioListener::OnDisable() {
    // Unlike Current, TryCurrent does not create a system, so a listener going away during
    // shutdown does not start a new one.
    if (AudioSystem* sys = AudioSystem::TryCurrent()) sys->RemoveListener(*this);
}

void RegisterAudioEngineTypes() {
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioListener>();
}

} // namespace tb
