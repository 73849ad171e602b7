/*
 * Keeps the main thread's table of voices in step with a mixer that runs on another thread. Play
 * takes a free slot and sends a Start command; later calls check the voice id before sending
 * theirs, and a slot comes back once the mixer reports its voice ended. Open ties this to the
 * frame loop: BeginFrame reclaims slots and sends waiting commands, UpdateSources refreshes gains,
 * and EndFrame has a clocked device mix the elapsed time. Commands must reach the mixer in the
 * order they were made, which Send and Flush ensure through the backlog.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/bundle/Asset.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

struct Attachment {
    Engine* engine = nullptr;
    // The engine's frame hooks own the system; it goes when they go or are replaced.
    std::weak_ptr<AudioSystem> system;
    // Used to take the hooks off the engine when Open replaces a system that is still alive.
    int hooks[3] = {0, 0, 0};
};

Attachment& Attached() {
    static Attachment a;
    return a;
}

// A command for one voice, named by its slot and generation.
MixCommand VoiceCommand(MixCommand::Type type, VoiceId v) {
    MixCommand c;
    c.type = type;
    c.slot = v.slot;
    c.generation = v.generation;
    return c;
}

} // namespace

AudioSystem* AudioSystem::TryCurrent() noexcept {
    Attachment& a = Attached();
    Engine* e = Engine::TryCurrent();
    if (e == nullptr || a.engine != e) return nullptr;
    // The temporary share ends here; the pointer stays good for as long as the hooks hold theirs.
    return a.system.lock().get();
}

AudioSystem& AudioSystem::Current() {
    if (AudioSystem* s = TryCurrent()) return *s;
    return Open(Engine::Current(), MakeNullDevice());
}

AudioSystem& AudioSystem::Open(Engine& engine, std::unique_ptr<AudioDevice> device) {
    Attachment& a = Attached();
    if (a.engine == &engine && !a.system.expired())
        for (int id : a.hooks) engine.RemoveFrameHook(id);
    auto system = std::make_shared<AudioSystem>(std::move(device));
    a.engine = &engine;
    a.system = system;
    a.hooks[0] = engine.AddFrameHook(FramePhase::Input, [system] { system->BeginFrame(); }, -90);
    // After scripts' late work, so every move of the frame is heard in it.
    a.hooks[1] = engine.AddFrameHook(FramePhase::LateUpdate, [system] { system->UpdateSources(); }, 1000);
    a.hooks[2] = engine.AddFrameHook(
        FramePhase::EndOfFrame, [system] { system->EndFrame(Engine::Current().time().unscaledDeltaTime); }, 2000);
    return *system;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : m_mixer(std::make_unique<Mixer>()), m_device(std::move(device)) {
    m_slots.resize(std::size_t(m_mixer->maxVoices()));
    m_free.reserve(m_slots.size());
    // Filled from the highest index down, so that pop_back hands out slot 0 first.
    for (std::size_t i = m_slots.size(); i > 0; --i) m_free.push_back(std::uint32_t(i - 1));
    m_busy.reserve(m_slots.size());
    m_device->Start(*m_mixer);
}

// The device may be rendering from m_mixer, so it is stopped before any member is destroyed.
AudioSystem::~AudioSystem() { m_device->Stop(); }

void AudioSystem::Send(const MixCommand& c) {
    // Once a command waits, later ones wait behind it even if the queue has room again; otherwise
    // a Stop could overtake its own Start.
    if (!m_backlog.empty() || !m_mixer->Send(c)) m_backlog.push_back(c);
}

void AudioSystem::Flush() {
    std::size_t sent = 0;
    while (sent < m_backlog.size() && m_mixer->Send(m_backlog[sent])) ++sent;
    m_backlog.erase(m_backlog.begin(), m_backlog.begin() + std::ptrdiff_t(sent));
}

void AudioSystem::Reclaim() {
    // Runs backwards because a removal moves the last entry into the gap, and that entry has then
    // been checked already. With slots 4, 7 and 9 busy and 7 ended, 9 takes 7's place.
    for (std::size_t i = m_busy.size(); i > 0; --i) {
        const std::uint32_t index = m_busy[i - 1];
        Slot& s = m_slots[index];
        if (m_mixer->EndedGeneration(index) != s.generation) continue;
        s.busy = false;
        s.released = false;
        s.pendingPosition = -1;
        // The mixer holds only a raw pointer to this data, so the slot's share is kept until the
        // mixer reports the voice ended.
        s.pcm.reset();
        m_free.push_back(index);
        m_busy[i - 1] = m_busy.back();
        m_busy.pop_back();
    }
}

VoiceId AudioSystem::Play(std::shared_ptr<const MixPcm> pcm, bool loop, StereoGain gain, std::int64_t startFrame) {
    if (!pcm) return {};
    if (m_free.empty()) {
        if (!m_warnedFull)
            Log::Warning("audio: all " + std::to_string(m_mixer->maxVoices()) + " voices are playing; a sound was dropped");
        m_warnedFull = true;
        return {};
    }
    const std::uint32_t index = m_free.back();
    m_free.pop_back();
    Slot& s = m_slots[index];
    s.busy = true;
    s.released = false;
    // Ids from the slot's earlier uses stop matching. The first use gives 1, as generation 0 marks
    // an empty VoiceId.
    ++s.generation;
    s.pcm = std::move(pcm);
    s.pendingPosition = std::clamp<std::int64_t>(startFrame, 0, s.pcm->frames);
    s.pendingAt = m_mixer->renderedFrames();
    m_busy.push_back(index);
    MixCommand c = VoiceCommand(MixCommand::Type::Start, {index, s.generation});
    c.pcm = s.pcm.get();
    c.loop = loop;
    c.position = s.pendingPosition;
    c.gainLeft = gain.left;
    c.gainRight = gain.right;
    Send(c);
    return {index, s.generation};
}

// Returns the slot only while v names a sounding voice. A stopped voice fails at once though its
// slot stays busy, and the mixer's ended generation catches one that ran out since the last
// Reclaim.
const AudioSystem::Slot* AudioSystem::Live(VoiceId v) const noexcept {
    if (!v || v.slot >= m_slots.size()) return nullptr;
    const Slot& s = m_slots[v.slot];
    if (!s.busy || s.released || s.generation != v.generation) return nullptr;
    if (m_mixer->EndedGeneration(v.slot) == v.generation) return nullptr;
    return &s;
}

bool AudioSystem::IsAlive(VoiceId v) const noexcept { return Live(v) != nullptr; }

std::int64_t AudioSystem::Position(VoiceId v) const noexcept {
    const Slot* s = Live(v);
    if (s == nullptr) return 0;
    // Until the mixer renders further, its own position does not show the latest start or seek, so
    // the requested one is reported.
    if (s->pendingPosition >= 0 && m_mixer->renderedFrames() == s->pendingAt) return s->pendingPosition;
    return m_mixer->Position(v.slot);
}

void AudioSystem::Stop(VoiceId v) {
    if (Live(v) == nullptr) return;
    m_slots[v.slot].released = true;
    Send(VoiceCommand(MixCommand::Type::Stop, v));
}

void AudioSystem::Pause(VoiceId v) {
    if (Live(v) == nullptr) return;
    Send(VoiceCommand(MixCommand::Type::Pause, v));
}

void AudioSystem::Resume(VoiceId v) {
    if (Live(v) == nullptr) return;
    Send(VoiceCommand(MixCommand::Type::Resume, v));
}

void AudioSystem::SetGain(VoiceId v, StereoGain gain) {
    if (Live(v) == nullptr) return;
    MixCommand c = VoiceCommand(MixCommand::Type::SetGains, v);
    c.gainLeft = gain.left;
    c.gainRight = gain.right;
    Send(c);
}

void AudioSystem::SetLoop(VoiceId v, bool loop) {
    if (Live(v) == nullptr) return;
    MixCommand c = VoiceCommand(MixCommand::Type::SetLoop, v);
    c.loop = loop;
    Send(c);
}

void AudioSystem::Seek(VoiceId v, std::int64_t frame) {
    if (Live(v) == nullptr) return;
    Slot& s = m_slots[v.slot];
    s.pendingPosition = std::clamp<std::int64_t>(frame, 0, s.pcm->frames);
    s.pendingAt = m_mixer->renderedFrames();
    MixCommand c = VoiceCommand(MixCommand::Type::Seek, v);
    c.position = s.pendingPosition;
    Send(c);
}

std::shared_ptr<const MixPcm> AudioSystem::Prepare(const std::shared_ptr<AudioClip>& clip) {
    if (IsNullAsset(clip)) return nullptr;
    if (auto it = m_cache.find(clip.get()); it != m_cache.end()) {
        // The map is keyed by address, which a new clip can take over after an old one is freed.
        // The old weak pointer then fails to lock and the clip is prepared afresh.
        if (auto same = it->second.clip.lock(); same && same.get() == clip.get()) return it->second.pcm;
    }
    // Entries are swept only on a miss. Voices still playing a dropped entry keep its data through
    // their slot's share.
    std::erase_if(m_cache, [](const auto& e) {
        auto c = e.second.clip.lock();
        return !c || c->IsDestroyed();
    });
    auto pcm = PrepareForMix(clip->Channels(), clip->Frequency(), clip->Samples());
    m_cache[clip.get()] = {std::static_pointer_cast<const AudioClip>(clip), pcm};
    return pcm;
}

void AudioSystem::AddPlaying(AudioSource& source) {
    // A source played again before UpdateSources dropped it is still listed; a second entry would
    // update it twice a frame.
    if (source.m_listed) return;
    source.m_listed = true;
    m_playing.emplace_back(&source);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Adding again moves the listener to the end, where listenerPose looks first. Enable A, then
    // B, and B hears; disable B and A hears again.
    RemoveListener(listener);
    m_listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(m_listeners, [&](const Handle<AudioListener>& h) { return h.get() == &listener || !h; });
}

ListenerPose AudioSystem::listenerPose() const {
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it) {
        AudioListener* l = it->get();
        if (l == nullptr || !l->isActiveAndEnabled()) continue;
        return {l->transform().position(), l->transform().right()};
    }
    return {};
}

void AudioSystem::BeginFrame() {
    Reclaim();
    Flush();
}

void AudioSystem::UpdateSources() {
    const ListenerPose pose = listenerPose();
    for (std::size_t i = m_playing.size(); i > 0; --i) {
        AudioSource* s = m_playing[i - 1].get();
        if (s != nullptr && s->UpdateOutput(pose)) continue;
        if (s != nullptr) s->m_listed = false;
        m_playing[i - 1] = m_playing.back();
        m_playing.pop_back();
    }
}

void AudioSystem::EndFrame(double seconds) {
    Flush();
    if (!m_device->clocked()) return;
    // Commands beyond the queue's room go out in extra passes of no frames, so a burst of
    // plays is heard in the frame it was made in.
    while (!m_backlog.empty()) {
        m_device->Advance(0);
        Flush();
    }
    m_clockSeconds += std::max(seconds, 0.0);
    // Rounding the running total, not each frame, keeps errors from adding up. At a mix rate of
    // 48000 and 144 frames a second, the targets 333, 667 and 1000 give passes of 333, 334 and
    // 333.
    const auto target = std::int64_t(std::llround(m_clockSeconds * kMixRate));
    m_device->Advance(target - m_clockFrames);
    m_clockFrames = target;
    // Voices that ended in this pass free their slots before the next frame's plays.
    Reclaim();
}

std::string AudioSystem::Finish() { return m_device->Finish(); }

} // namespace tb
