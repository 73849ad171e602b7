#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tb {

namespace {

// About 100 ms for the limiter to let go after a loud passage.
constexpr float kLimiterRelease = 0.1f * kMixRate;

// Sums `n` frames of one or two channels with constant gains. Kept apart from the ramp so
// the compiler can vectorise the common case.
void MixSteady(const float* __restrict a, const float* __restrict b, float* __restrict left,
               float* __restrict right, int n, float gl, float gr) noexcept {
    for (int i = 0; i < n; ++i) {
        left[i] += a[i] * gl;
        right[i] += b[i] * gr;
    }
}

// The gain of each frame is computed from the ramp's start, not carried from frame to frame,
// so this loop vectorises too.
void MixRamp(const float* __restrict a, const float* __restrict b, float* __restrict left, float* __restrict right,
             int n, float& gl, float& gr, float dl, float dr) noexcept {
    const float l0 = gl, r0 = gr;
    for (int i = 0; i < n; ++i) {
        left[i] += a[i] * (l0 + dl * float(i));
        right[i] += b[i] * (r0 + dr * float(i));
    }
    gl = l0 + dl * float(n);
    gr = r0 + dr * float(n);
}

} // namespace

Mixer::Mixer(int maxVoices, std::size_t queueCapacity)
    : m_maxVoices(maxVoices), m_commands(queueCapacity), m_voices(std::make_unique<Voice[]>(std::size_t(maxVoices))),
      m_published(std::make_unique<Published[]>(std::size_t(maxVoices))),
      m_active(std::make_unique<std::uint32_t[]>(std::size_t(maxVoices))) {}

Mixer::~Mixer() = default;

void Mixer::RampTo(Voice& v, float left, float right) noexcept {
    v.tl = left;
    v.tr = right;
    v.dl = (left - v.gl) / float(kRampFrames);
    v.dr = (right - v.gr) / float(kRampFrames);
    v.rampLeft = kRampFrames;
}

void Mixer::Activate(std::uint32_t slot) noexcept {
    Voice& v = m_voices[slot];
    if (v.activeIndex >= 0) return;
    v.activeIndex = m_activeCount;
    m_active[std::size_t(m_activeCount++)] = slot;
}

void Mixer::End(std::uint32_t slot) noexcept {
    Voice& v = m_voices[slot];
    if (v.activeIndex >= 0) {
        const std::uint32_t moved = m_active[std::size_t(--m_activeCount)];
        m_active[std::size_t(v.activeIndex)] = moved;
        m_voices[moved].activeIndex = v.activeIndex;
        v.activeIndex = -1;
    }
    v.state = State::Idle;
    v.left = v.right = nullptr;
    m_published[slot].position.store(0, std::memory_order_relaxed);
    m_published[slot].ended.store(v.generation, std::memory_order_release);
}

void Mixer::Apply(const MixCommand& c) noexcept {
    if (c.slot >= std::uint32_t(m_maxVoices)) return;
    Voice& v = m_voices[c.slot];
    if (c.type == MixCommand::Type::Start) {
        if (c.pcm == nullptr) return;
        v.left = c.pcm->Channel(0);
        v.right = c.pcm->Channel(1);
        v.frames = c.pcm->frames;
        v.pos = std::clamp<std::int64_t>(c.position, 0, v.frames);
        v.generation = c.generation;
        v.loop = c.loop;
        v.gl = v.gr = 0;  // every start fades in
        v.wl = c.gainLeft;
        v.wr = c.gainRight;
        RampTo(v, v.wl, v.wr);
        v.state = State::Playing;
        m_published[c.slot].position.store(v.pos, std::memory_order_relaxed);
        Activate(c.slot);
        return;
    }
    // Anything else must name the voice's current generation: a late command for a voice
    // that already ended (and whose slot may be playing something new) does nothing.
    if (v.state == State::Idle || v.generation != c.generation) return;
    switch (c.type) {
    case MixCommand::Type::Stop:
        if (v.state == State::Paused) {
            End(c.slot);
            return;
        }
        v.state = State::Stopping;
        RampTo(v, 0, 0);
        break;
    case MixCommand::Type::Pause:
        if (v.state != State::Playing) return;
        v.state = State::Pausing;
        RampTo(v, 0, 0);
        break;
    case MixCommand::Type::Resume:
        if (v.state != State::Paused && v.state != State::Pausing) return;
        v.state = State::Playing;
        RampTo(v, v.wl, v.wr);
        Activate(c.slot);
        break;
    case MixCommand::Type::SetGains:
        v.wl = c.gainLeft;
        v.wr = c.gainRight;
        if (v.state == State::Playing) RampTo(v, v.wl, v.wr);
        break;
    case MixCommand::Type::SetLoop: v.loop = c.loop; break;
    case MixCommand::Type::Seek:
        v.pos = std::clamp<std::int64_t>(c.position, 0, v.frames);
        m_published[c.slot].position.store(v.pos, std::memory_order_relaxed);
        break;
    case MixCommand::Type::Start: break;
    }
}

bool Mixer::MixVoice(std::uint32_t slot, float* left, float* right, int frames) noexcept {
    Voice& v = m_voices[slot];
    int done = 0;
    while (done < frames) {
        if (v.pos >= v.frames) {
            if (!v.loop || v.frames == 0) {
                End(slot);
                return false;
            }
            v.pos = 0;
        }
        const int chunk = int(std::min<std::int64_t>(frames - done, v.frames - v.pos));
        const float* a = v.left + v.pos;
        const float* b = v.right + v.pos;
        int ramp = std::min(chunk, v.rampLeft);
        if (ramp > 0) {
            MixRamp(a, b, left + done, right + done, ramp, v.gl, v.gr, v.dl, v.dr);
            v.rampLeft -= ramp;
            if (v.rampLeft == 0) {
                v.gl = v.tl;
                v.gr = v.tr;
                if (v.state == State::Stopping) {
                    v.pos += ramp;
                    End(slot);
                    return false;
                }
                if (v.state == State::Pausing) {
                    v.pos += ramp;
                    v.state = State::Paused;
                    // Out of the active list: a paused voice costs nothing until resumed.
                    const std::uint32_t moved = m_active[std::size_t(--m_activeCount)];
                    m_active[std::size_t(v.activeIndex)] = moved;
                    m_voices[moved].activeIndex = v.activeIndex;
                    v.activeIndex = -1;
                    m_published[slot].position.store(v.pos, std::memory_order_relaxed);
                    return false;
                }
            }
        }
        if (chunk > ramp && (v.gl != 0 || v.gr != 0))
            MixSteady(a + ramp, b + ramp, left + done + ramp, right + done + ramp, chunk - ramp, v.gl, v.gr);
        v.pos += chunk;
        done += chunk;
    }
    // A clip that ran out ends now, not a block later: its source stops playing in step.
    if (v.pos >= v.frames && !v.loop) {
        End(slot);
        return false;
    }
    m_published[slot].position.store(v.pos, std::memory_order_relaxed);
    return true;
}

void Mixer::Limit(float* out, int frames) noexcept {
    float peak = 0;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::max(std::fabs(m_left[i]), std::fabs(m_right[i])));
    m_limiterEnvelope = std::max(peak, m_limiterEnvelope * std::exp(-float(frames) / kLimiterRelease));
    const float target = m_limiterEnvelope > kLimiterCeiling ? kLimiterCeiling / m_limiterEnvelope : 1.0f;
    if (target == 1.0f && m_limiterGain == 1.0f) {
        // Below the ceiling the bus passes untouched.
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = m_left[i];
            out[2 * i + 1] = m_right[i];
        }
        return;
    }
    // The gain glides across the block (no step); what a late peak still pushes over the
    // ceiling is clamped.
    float g = m_limiterGain;
    const float step = (target - g) / float(frames);
    for (int i = 0; i < frames; ++i) {
        g += step;
        out[2 * i] = std::clamp(m_left[i] * g, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(m_right[i] * g, -1.0f, 1.0f);
    }
    m_limiterGain = std::fabs(target - 1.0f) < 1e-6f ? 1.0f : target;
}

void Mixer::Render(float* out, std::size_t frames) noexcept {
    if (frames == 0) {
        MixCommand c;
        while (m_commands.TryPop(c)) Apply(c);
        return;
    }
    std::size_t done = 0;
    while (done < frames) {
        const int n = int(std::min<std::size_t>(kMixBlock, frames - done));
        MixCommand c;
        while (m_commands.TryPop(c)) Apply(c);
        std::memset(m_left, 0, sizeof(float) * std::size_t(n));
        std::memset(m_right, 0, sizeof(float) * std::size_t(n));
        // Walked from the end: a voice that ends swaps the last one into its place.
        for (int i = m_activeCount - 1; i >= 0; --i) {
            if (i >= m_activeCount) continue;
            MixVoice(m_active[std::size_t(i)], m_left, m_right, n);
        }
        Limit(out + 2 * done, n);
        done += std::size_t(n);
    }
    m_limiterGainOut.store(m_limiterGain, std::memory_order_relaxed);
    m_rendered.fetch_add(std::int64_t(frames), std::memory_order_release);
}

} // namespace tb
