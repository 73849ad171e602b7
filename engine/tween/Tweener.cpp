/*
 * Stores and advances tweens and sequences, and implements the handles that control them. A handle
 * is a slot and a generation, and its methods have no effect once that record has ended. Update
 * walks m_Runs once per frame: plain values in progress are stepped in batches from compact
 * copies, and the rest go through Advance, which uses ApplyAt for values and SequenceGoto for
 * sequences. Ended records wait in m_Released until no walk or callback is active, then their
 * slots return to m_Free.
 */
#include "engine/tween/Tweener.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace tb {
namespace {

// The full length of an endless tween, so that a test against it does not report the end.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

int Dimensions(TweenValueKind kind) noexcept {
    switch (kind) {
    case TweenValueKind::Float1:
    case TweenValueKind::Int: return 1;
    case TweenValueKind::Float2: return 2;
    case TweenValueKind::Float3: return 3;
    case TweenValueKind::Float4:
    case TweenValueKind::Rotation: return 4;
    // A sequence has no value of its own. Zero keeps Begin from reading the end array, which
    // NewSequence passes as null.
    case TweenValueKind::Sequence: return 0;
    }
    return 0;
}

// The comparison is false for NaN as well, so negative and NaN times both become 0.
float Sanitize(float seconds) noexcept { return seconds > 0.0f ? seconds : 0.0f; }

// Spherical interpolation of unit quaternions; `t` may leave [0, 1] for eases
// that overshoot.
void Slerp(const float* a, const float* b, float t, float* out) noexcept {
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // Rounding can push the dot product of unit quaternions just past 1, where acos gives NaN.
    dot = std::clamp(dot, -1.0f, 1.0f);
    float wa, wb;
    // For nearly equal rotations sin(theta) approaches 0 and the division below would lose its
    // meaning. Linear weights are close enough there, and the result is normalised afterwards.
    if (dot > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(dot);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    float len = 0.0f;
    for (int i = 0; i < 4; ++i) {
        out[i] = wa * a[i] + wb * b[i];
        len += out[i] * out[i];
    }
    len = std::sqrt(len);
    if (len > 0.0f)
        for (int i = 0; i < 4; ++i) out[i] /= len;
}

// Incremental rotation loops: each loop turns on by the whole turn of one loop
// (end relative to start), applied `loops` times over the loop's own rotation.
void TurnOn(const float* start, const float* end, std::int64_t loops, float* v) noexcept {
    const Quaternion a{start[0], start[1], start[2], start[3]};
    const Quaternion b{end[0], end[1], end[2], end[3]};
    Quaternion turn = Quaternion::Normalize(b * Quaternion::Inverse(a));
    // A quaternion and its negation are the same rotation. The one with w at or above 0 has a half
    // angle of at most 90 degrees, so each loop repeats the shorter turn.
    if (turn.w < 0) turn = {-turn.x, -turn.y, -turn.z, -turn.w};
    const float half = std::acos(std::clamp(turn.w, -1.0f, 1.0f));
    const float s = std::sin(half);
    if (s < 1e-6f) return;  // no turn to repeat
    // Raising the turn to a power multiplies its half angle. A loop of 90 degrees has a half angle
    // of 45; two loops make it 90, which is a turn of 180.
    const double angle = static_cast<double>(half) * static_cast<double>(loops);
    const float k = static_cast<float>(std::sin(angle)) / s;
    const Quaternion power{turn.x * k, turn.y * k, turn.z * k, static_cast<float>(std::cos(angle))};
    const Quaternion r = Quaternion::Normalize(power * Quaternion{v[0], v[1], v[2], v[3]});
    v[0] = r.x;
    v[1] = r.y;
    v[2] = r.z;
    v[3] = r.w;
}

} // namespace

// ---------------------------------------------------------------- handles

bool Tween::IsActive() const noexcept { return m_Owner && m_Owner->Resolve(*this); }

// A tween waiting out its delay counts as playing, since just the flags are looked at.
bool Tween::IsPlaying() const noexcept {
    const auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr;
    return c && (c->flags & Tweener::kPlaying) && !(c->flags & Tweener::kCompleted);
}

// Once auto kill has ended a completed tween its handle no longer resolves, and this returns false
// again.
bool Tween::IsComplete() const noexcept {
    const auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr;
    return c && (c->flags & Tweener::kCompleted);
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    // Edit, unlike Resolve, first takes the tween back from its running record. That record has
    // its own copy of the ease, delay and duration and would carry on with the old ones.
    if (auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr) {
        c->ease = ease == Ease::Unset ? m_Owner->defaultEase : ease;
        c->overshoot = overshoot;
        c->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr) c->delay = Sanitize(seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr) {
        // Inside a sequence an endless child plays one loop.
        if (count < 0) count = (c->flags & Tweener::kNested) ? 1 : -1;
        c->loops = count == 0 ? 1 : count;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    // Resolve is enough here: the flag is kept in the core alone and is read when the tween
    // completes.
    if (auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr) {
        if (autoKill) c->flags |= Tweener::kAutoKill;
        else c->flags &= ~Tweener::kAutoKill;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (m_Owner && m_Owner->Resolve(*this)) m_Owner->ColdAt(m_Slot).target = target;
    return *this;
}

// Swaps the roles of the given end and the current value, and starts the tween on the spot instead
// of after its delay. It has no effect on a sequence or on a tween that has already started.
Tween& Tween::From() {
    auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr;
    if (!c || c->kind == TweenValueKind::Sequence || (c->flags & Tweener::kStarted)) return *this;
    float current[4] = {};
    const std::uint32_t generation = c->generation;
    if (!m_Owner->CallGet(*c, current)) {
        if (m_Owner->Live(m_Slot, generation)) m_Owner->KillSlot(m_Slot);
        return *this;
    }
    // The getter runs outside code that may have ended this tween, so the record is checked again
    // before it is written.
    if (!m_Owner->Live(m_Slot, generation)) return *this;
    // The given end becomes the start; the current value becomes the end.
    float given[4];
    // Until the start, `change` still holds the given end. With the object at 2 and an end of 10,
    // start becomes 10 and change becomes -8.
    std::copy(std::begin(c->change), std::end(c->change), given);
    std::copy(std::begin(given), std::end(given), c->start);
    if (c->kind == TweenValueKind::Rotation) {
        const float dot = given[0] * current[0] + given[1] * current[1] + given[2] * current[2] + given[3] * current[3];
        // For rotations `change` holds the end quaternion itself, not a difference. It is negated
        // when it lies in the other hemisphere, so that Slerp takes the shorter arc.
        for (int i = 0; i < 4; ++i) c->change[i] = dot < 0.0f ? -current[i] : current[i];
    } else {
        for (int i = 0; i < 4; ++i) c->change[i] = current[i] - given[i];
    }
    c->flags |= Tweener::kStarted;
    // The start value is written at once, so the object already shows it during the delay.
    if (!m_Owner->CallSet(*c, c->start) && m_Owner->Live(m_Slot, generation)) m_Owner->KillSlot(m_Slot);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (m_Owner && m_Owner->Resolve(*this)) m_Owner->ColdAt(m_Slot).onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    // A tween with an update callback may not run from a record. Edit takes it out, and the flag
    // set here keeps Promote from putting it back.
    if (auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr) {
        if (callback) c->flags |= Tweener::kHasUpdate;
        else c->flags &= ~Tweener::kHasUpdate;
        m_Owner->ColdAt(m_Slot).onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr) {
        if (callback) c->flags |= Tweener::kHasStep;
        else c->flags &= ~Tweener::kHasStep;
        m_Owner->ColdAt(m_Slot).onStepComplete = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr;
    if (!c || (c->flags & Tweener::kNested)) return;  // a sequence owns its children
    // The completion callback may overwrite or destroy this handle: work from a copy.
    Tweener* const owner = m_Owner;
    const auto slot = m_Slot;
    const auto generation = m_Generation;
    if (complete) {
        owner->CompleteSlot(slot);
        // With auto kill on, CompleteSlot has already ended the tween, and the slot may even
        // belong to another one by now.
        if (!owner->Live(slot, generation)) return;
    }
    owner->KillSlot(slot);
}

void Tween::Complete() {
    auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr;
    if (!c || (c->flags & Tweener::kNested)) return;
    m_Owner->CompleteSlot(m_Slot);
}

void Tween::Pause() {
    // Without kPlaying, Promote leaves the tween on the general path, where Advance checks the
    // flag; a record left running would not notice the change.
    if (auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr) c->flags &= ~Tweener::kPlaying;
}

void Tween::Play() {
    if (auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr) c->flags |= Tweener::kPlaying;
}

void Tween::Restart() {
    auto* c = m_Owner ? m_Owner->Edit(*this) : nullptr;
    if (!c || (c->flags & Tweener::kNested)) return;
    // Elapsed time includes the delay, so the delay is waited out again. The start value captured
    // the first time is kept.
    c->elapsed = 0;
    c->loopsDone = 0;
    c->flags &= ~Tweener::kCompleted;
    c->flags |= Tweener::kPlaying;
    if (c->kind == TweenValueKind::Sequence) {
        m_Owner->RewindChildren(m_Slot);
        // -1 means before the beginning, so callbacks placed at time 0 become due again; 0 would
        // skip them.
        m_Owner->ColdAt(m_Slot).seqLocal = -1;
    } else if (c->flags & Tweener::kStarted) {
        m_Owner->ApplyAt(m_Slot, 0.0, false);
    }
}

float Tween::Elapsed() const noexcept {
    const auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr;
    if (!c) return 0.0f;
    // While the tween runs from a record the core's time is out of date until Settle copies it
    // back. The result includes the delay.
    return static_cast<float>((c->flags & Tweener::kRunning) ? m_Owner->m_Runs[c->run].elapsed : c->elapsed);
}

// The delay is not counted: a 2 s tween with 3 loops and a delay of 1 s reports 2, or 6 with
// loops.
float Tween::Duration(bool includeLoops) const noexcept {
    const auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr;
    if (!c) return 0.0f;
    const double one = c->kind == TweenValueKind::Sequence ? m_Owner->SequenceLength(m_Slot) : c->duration;
    if (!includeLoops) return static_cast<float>(one);
    if (c->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(one * c->loops);
}

int Tween::CompletedLoops() const noexcept {
    const auto* c = m_Owner ? m_Owner->Resolve(*this) : nullptr;
    return c ? c->loopsDone : 0;
}

const void* Tween::Target() const noexcept {
    return m_Owner && m_Owner->Resolve(*this) ? m_Owner->ColdAt(m_Slot).target : nullptr;
}

Sequence& Sequence::Append(Tween tween) {
    if (m_Owner && m_Owner->Resolve(*this)) m_Owner->AppendTo(m_Slot, m_Owner->SequenceLength(m_Slot), tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    // Appending A (1 s) and B (2 s), then joining C (3 s), places A at 0 and both B and C at 1,
    // for a length of 4.
    if (m_Owner && m_Owner->Resolve(*this)) m_Owner->AppendTo(m_Slot, m_Owner->ColdAt(m_Slot).lastPlaced, tween);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    if (m_Owner && m_Owner->Resolve(*this)) m_Owner->AppendTo(m_Slot, Sanitize(at), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (m_Owner && m_Owner->Resolve(*this)) {
        auto& cold = m_Owner->ColdAt(m_Slot);
        const double at = m_Owner->SequenceLength(m_Slot) + Sanitize(seconds);
        // An entry with neither a tween nor a callback just marks a time and so stretches
        // SequenceLength. lastPlaced stays, so a later Join still goes beside the last tween and
        // not after the gap.
        cold.entries.push_back({at, Tweener::kNone, {}});
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (m_Owner && m_Owner->Resolve(*this)) {
        auto& cold = m_Owner->ColdAt(m_Slot);
        const double by = Sanitize(seconds);
        for (auto& e : cold.entries) e.at += by;
        // Shifted with the entries, so that a following Join still starts together with the tween
        // placed last.
        cold.lastPlaced += by;
        // The marker gives a sequence without other entries its length too.
        cold.entries.insert(cold.entries.begin(), Tweener::Entry{by, Tweener::kNone, {}});
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (m_Owner && m_Owner->Resolve(*this) && callback) {
        const double at = m_Owner->SequenceLength(m_Slot);
        m_Owner->ColdAt(m_Slot).entries.push_back({at, Tweener::kNone, std::move(callback)});
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (m_Owner && m_Owner->Resolve(*this) && callback)
        m_Owner->ColdAt(m_Slot).entries.push_back({Sanitize(at), Tweener::kNone, std::move(callback)});
    return *this;
}

// ---------------------------------------------------------------- library

Tweener::Tweener() = default;

Tweener::~Tweener() {
    // No callback runs from here on: records are destroyed with their chunks.
    for (std::uint32_t s = 0; s < m_NextFresh; ++s) {
        Core& c = CoreAt(s);
        // Slots already released have null ops, so their accessors are not destroyed twice.
        if (c.ops) c.ops->destroy(c.accessor);
        c.ops = nullptr;
    }
}

Tweener& Tweener::Main() {
    // Never destroyed: records held by other statics may still end their tweens at exit.
    static Tweener* instance = new Tweener();
    return *instance;
}

void Tweener::SetErrorHandler(std::function<void(const char*)> handler) { m_OnError = std::move(handler); }

void Tweener::Report(const char* what) {
    if (m_OnError) {
        try {
            // If the handler itself throws, control falls through to stderr and nothing leaves
            // this method.
            m_OnError(what);
            return;
        } catch (...) {
        }
    }
    std::fprintf(stderr, "[error] tween callback failed: %s\n", what);
}

// What a callback or accessor throws is reported and counts as failure; it never leaves the library.
template <class F>
bool Tweener::Guarded(F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report("unknown error");
    }
    return false;
}

Tweener::Core* Tweener::Resolve(const Tween& t) noexcept {
    // The slot check keeps CoreAt within the chunks handed out so far, and the generation check
    // turns away handles to an earlier tween in a reused slot.
    if (t.m_Owner != this || t.m_Slot >= m_NextFresh) return nullptr;
    Core& c = CoreAt(t.m_Slot);
    return c.generation == t.m_Generation && (c.flags & kAlive) ? &c : nullptr;
}

const Tweener::Core* Tweener::Resolve(const Tween& t) const noexcept {
    return const_cast<Tweener*>(this)->Resolve(t);
}

bool Tweener::Live(std::uint32_t slot, std::uint32_t generation) const noexcept {
    const Core& c = CoreAt(slot);
    return c.generation == generation && (c.flags & kAlive);
}

// Reuses the slot freed last before opening a fresh one. Chunks are held by pointer, so adding one
// does not move existing records; much of this code keeps a Core reference across callbacks and
// depends on that.
std::uint32_t Tweener::AllocateSlot() {
    if (!m_Free.empty()) {
        const std::uint32_t s = m_Free.back();
        m_Free.pop_back();
        return s;
    }
    if (m_NextFresh == m_Chunks.size() * kChunkSize) m_Chunks.push_back(std::make_unique<Chunk>());
    return m_NextFresh++;
}

// Resets what a reused slot carries over, except the generation, which must survive because it is
// what makes old handles fail. The caller allocates the slot first.
Tween Tweener::Begin(std::uint32_t slot, TweenValueKind kind, const float* end, float duration, const void* target) {
    Core& c = CoreAt(slot);
    c.elapsed = 0;
    c.delay = 0;
    c.duration = Sanitize(duration);
    std::fill(std::begin(c.start), std::end(c.start), 0.0f);
    std::fill(std::begin(c.change), std::end(c.change), 0.0f);
    // Until the tween starts, `change` holds the end value.
    for (int i = 0; i < Dimensions(kind); ++i) c.change[i] = end[i];
    c.loops = 1;
    c.loopsDone = 0;
    c.parent = kNone;
    c.flags = kAlive | kPlaying | kInActiveList | (defaultAutoKill ? kAutoKill : 0);
    c.ease = defaultEase == Ease::Unset ? Ease::OutQuad : defaultEase;
    c.kind = kind;
    c.loopType = LoopType::Restart;
    c.overshoot = kDefaultOvershoot;
    c.period = kDefaultPeriod;
    Cold& cold = ColdAt(slot);
    cold.target = target;
    cold.lastPlaced = 0;
    cold.seqDuration = 0;
    cold.seqLocal = -1;
    // The walk holds pointers into m_Runs: tweens made during it wait until it ends.
    if (m_Updating) {
        m_Arrivals.push_back(slot);
    } else {
        m_Runs.push_back(Run{.slot = slot});
    }
    // Counts live tweens that are not inside a sequence. AppendTo and KillSlot take it down again.
    ++m_LiveTop;
    return Tween(this, slot, c.generation);
}

Sequence Tweener::NewSequence() {
    const std::uint32_t slot = AllocateSlot();
    CoreAt(slot).ops = nullptr;
    const Tween t = Begin(slot, TweenValueKind::Sequence, nullptr, 0.0f, nullptr);
    return Sequence(this, slot, t.m_Generation);
}

void Tweener::AppendTo(std::uint32_t seq, double at, Tween child) {
    Core* c = Edit(child);
    // Quietly refuses an ended tween, one of another library, the sequence itself and a tween that
    // already has a parent, since two parents would both drive its time.
    if (!c || child.m_Slot == seq || (c->flags & kNested)) return;
    // A sequence cannot hold one of its own ancestors.
    for (std::uint32_t p = CoreAt(seq).parent; p != kNone; p = CoreAt(p).parent)
        if (p == child.m_Slot) return;
    c->flags |= kNested;
    c->parent = seq;
    // An endless child would leave the sequence without a finite length.
    if (c->loops < 0) c->loops = 1;
    c->elapsed = 0;
    --m_LiveTop;
    Cold& cold = ColdAt(seq);
    cold.entries.push_back({at, child.m_Slot, {}});
    cold.lastPlaced = at;
    // An unstarted sequence gets its length in StartValue. Once started it works from the stored
    // length, which has to follow the new child.
    if (CoreAt(seq).flags & kStarted) cold.seqDuration = SequenceLength(seq);
}

// The delay counts once, not per loop: a delay of 1 s and 3 loops of 2 s give 7. An endless tween
// is measured as one loop.
double Tweener::FullDuration(std::uint32_t slot) const noexcept {
    const Core& c = CoreAt(slot);
    const double one = c.kind == TweenValueKind::Sequence ? SequenceLength(slot) : c.duration;
    const int loops = c.loops < 0 ? 1 : c.loops;
    return c.delay + one * loops;
}

double Tweener::SequenceLength(std::uint32_t slot) const noexcept {
    double length = 0;
    for (const Entry& e : ColdAt(slot).entries) {
        double end = e.at;
        // The length is the latest end, not a sum. A child that has ended still holds its start
        // time but adds no duration.
        if (e.slot != kNone && (CoreAt(e.slot).flags & kAlive)) end += FullDuration(e.slot);
        length = std::max(length, end);
    }
    return length;
}

void Tweener::Call(std::function<void()>& fn) {
    if (!fn) return;
    // Flush frees nothing while the depth is above 0, so a callback that kills its own tween is
    // not destroyed while it runs.
    ++m_CallDepth;
    Guarded([&] {
        fn();
        return true;
    });
    --m_CallDepth;
}

bool Tweener::CallGet(Core& c, float* out) {
    // Missing ops and a thrown exception both come out as false, which callers treat like a target
    // that is gone.
    if (!c.ops) return false;
    ++m_CallDepth;
    const bool ok = Guarded([&] { return c.ops->get(c.accessor, out); });
    --m_CallDepth;
    return ok;
}

inline bool Tweener::CallSet(Core& c, const float* in) {
    if (!c.ops) return false;
    ++m_CallDepth;
    const bool ok = Guarded([&] { return c.ops->set(c.accessor, in); });
    --m_CallDepth;
    return ok;
}

bool Tweener::StartValue(std::uint32_t slot) {
    Core& c = CoreAt(slot);
    if (c.kind == TweenValueKind::Sequence) {
        // Set before the children are touched; they capture their own start values later, each
        // when the timeline first reaches it.
        c.flags |= kStarted;
        Cold& cold = ColdAt(slot);
        // Timeline order; entries placed at the same time keep the order they were placed in.
        std::stable_sort(cold.entries.begin(), cold.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.at < b.at; });
        cold.seqDuration = SequenceLength(slot);
        return true;
    }
    float current[4] = {};
    const std::uint32_t generation = c.generation;
    // Two different failures: the target is gone, or the getter ended this tween. Callers tell
    // them apart with Live before killing the slot.
    if (!CallGet(c, current) || !Live(slot, generation)) return false;
    if (c.kind == TweenValueKind::Rotation) {
        // Shortest way: end in the same hemisphere as the start.
        const float dot = current[0] * c.change[0] + current[1] * c.change[1] + current[2] * c.change[2] +
                          current[3] * c.change[3];
        if (dot < 0.0f)
            for (float& v : c.change) v = -v;
    } else {
        // From here on `change` is a difference and no longer the end: at 3 with an end of 10 it
        // goes from 10 to 7. This must happen just once, which kStarted ensures.
        for (int i = 0; i < 4; ++i) c.change[i] -= current[i];
    }
    std::copy(std::begin(current), std::end(current), c.start);
    c.flags |= kStarted;
    return true;
}

// Sets the value for `position` seconds along the tween (delay included).
// False when the target is gone.
bool Tweener::ApplyAt(std::uint32_t slot, double position, bool fireCallbacks) {
    Core& c = CoreAt(slot);
    const std::uint32_t generation = c.generation;
    double p = position - c.delay;
    if (p < 0) {
        // During the delay an unstarted tween leaves the object alone, while one that was
        // restarted or rewound shows its start value.
        if (!(c.flags & kStarted)) return true;
        p = 0;
    }
    if (!(c.flags & kStarted) && !StartValue(slot)) return false;
    std::int64_t loopIndex;
    float fraction;
    const double full = c.loops < 0 ? kInfinity : static_cast<double>(c.duration) * c.loops;
    std::int32_t done;
    // A tween without duration goes straight to its end, which also avoids dividing by zero below.
    if (c.duration <= 0.0f || p >= full) {
        loopIndex = c.loops < 0 ? 0 : c.loops - 1;
        fraction = 1.0f;
        // An endless tween without duration has no loop number to work out, so each call counts as
        // one more loop.
        done = c.loops < 0 ? c.loopsDone + 1 : c.loops;
    } else {
        // With a duration of 2, time 5 gives loop 2 at fraction 0.5 with 2 loops done. Time 4
        // falls on a boundary and becomes loop 1 at fraction 1, also with 2 done.
        const double q = p / c.duration;
        loopIndex = static_cast<std::int64_t>(q);
        fraction = static_cast<float>(q - static_cast<double>(loopIndex));
        if (fraction == 0.0f && loopIndex > 0) {
            // Exactly on a loop boundary: show the end of the loop just finished.
            --loopIndex;
            fraction = 1.0f;
        }
        done = static_cast<std::int32_t>(std::min<std::int64_t>(
            fraction == 1.0f ? loopIndex + 1 : loopIndex, std::numeric_limits<std::int32_t>::max()));
    }
    // Mirrored before easing, so the way back retraces the curve of the way out.
    if (c.loopType == LoopType::Yoyo && (loopIndex & 1)) fraction = 1.0f - fraction;
    const float e = EvaluateEase(c.ease, fraction, c.overshoot, c.period);
    float v[4];
    if (c.kind == TweenValueKind::Rotation) {
        Slerp(c.start, c.change, e, v);
        if (c.loopType == LoopType::Incremental && loopIndex > 0) TurnOn(c.start, c.change, loopIndex, v);
    } else {
        // Incremental loops add whole changes: with change 10, halfway through the third loop and
        // linear, k is 2.5 and the value lies 25 past the start.
        const float k = c.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) + e : e;
        for (int i = 0; i < 4; ++i) v[i] = c.start[i] + c.change[i] * k;
    }
    if (!CallSet(c, v)) return false;
    // True although the tween has ended: its target was there, and callers check Live for
    // themselves.
    if (!Live(slot, generation)) return true;
    if (done > c.loopsDone) {
        c.loopsDone = done;
        // A step that crosses several loops of a plain value fires this once, with loopsDone
        // already at the new count.
        if (fireCallbacks && (c.flags & kHasStep)) {
            Call(ColdAt(slot).onStepComplete);
            if (!Live(slot, generation)) return true;
        }
    } else if (done < c.loopsDone) {
        c.loopsDone = done;
    }
    if (fireCallbacks && (c.flags & kHasUpdate)) Call(ColdAt(slot).onUpdate);
    return true;
}

void Tweener::Advance(std::uint32_t slot, double dt) {
    Core& c = CoreAt(slot);
    // Children are left out because their parent sets their time, and completed tweens because
    // they would complete again.
    if ((c.flags & (kAlive | kPlaying | kNested | kCompleted)) != (kAlive | kPlaying)) return;
    c.elapsed += dt;
    const double p = c.elapsed - c.delay;
    if (p < 0) return;
    const std::uint32_t generation = c.generation;
    if (c.kind == TweenValueKind::Sequence) {
        if (!(c.flags & kStarted)) StartValue(slot);
        // SequenceGoto takes the time without the delay; ApplyAt below takes it with the delay and
        // subtracts it itself.
        SequenceGoto(slot, p, true);
        if (!Live(slot, generation)) return;
        // Read after the step, because a callback may have appended a child and lengthened the
        // sequence.
        const double full = c.loops < 0 ? kInfinity : ColdAt(slot).seqDuration * c.loops;
        if (p < full) return;
    } else {
        if (!(c.flags & kStarted) && !StartValue(slot)) {
            if (Live(slot, generation)) KillSlot(slot);
            return;
        }
        if (!ApplyAt(slot, c.elapsed, true)) {
            if (Live(slot, generation)) KillSlot(slot);  // the target is gone: end quietly
            return;
        }
        if (!Live(slot, generation)) return;
        const double full = c.loops < 0 ? kInfinity : static_cast<double>(c.duration) * c.loops;
        if (p < full && !(c.duration <= 0.0f && c.loops >= 0)) return;
    }
    // A callback during the step may have called Complete, which has then fired onComplete
    // already.
    if (!Live(slot, generation) || (c.flags & kCompleted)) return;
    // Set before the callback, so that calling Complete inside it cannot fire it a second time.
    c.flags |= kCompleted;
    Call(ColdAt(slot).onComplete);
    if (Live(slot, generation) && (c.flags & kAutoKill)) KillSlot(slot);
}

void Tweener::SequenceGoto(std::uint32_t slot, double p, bool fireCallbacks) {
    Core& c = CoreAt(slot);
    Cold& cold = ColdAt(slot);
    const std::uint32_t generation = c.generation;
    const double length = cold.seqDuration;
    if (length <= 0) {
        // With no length there is nothing to divide by. Going from -1 to 0 fires the callbacks at
        // time 0 on the first call, and later calls find them passed.
        SequenceLocal(slot, cold.seqLocal, 0, fireCallbacks);
        if (Live(slot, generation)) {
            cold.seqLocal = 0;
            if (c.loops >= 0) c.loopsDone = c.loops;
        }
        return;
    }
    const double full = c.loops < 0 ? kInfinity : length * c.loops;
    std::int64_t targetLoop;
    double targetLocal;
    if (p >= full) {
        targetLoop = c.loops - 1;
        targetLocal = length;
    } else {
        // With a length of 3 and 2 loops, time 4 is loop 1 at 1 s. Time 3 would be loop 1 at 0 and
        // is turned into loop 0 at 3, so the end of a loop is shown before the next begins.
        targetLoop = static_cast<std::int64_t>(p / length);
        targetLocal = p - static_cast<double>(targetLoop) * length;
        if (targetLocal == 0 && targetLoop > 0) {
            // Exactly on a loop boundary: the loop just finished shows its end.
            --targetLoop;
            targetLocal = length;
        }
    }
    // Finish every loop this step crosses (bounded: a frame crosses few loops).
    int guard = 0;
    while (c.loopsDone < targetLoop && guard++ < 1000) {
        // Each crossed loop is played to its end instead of being jumped over, so its callbacks
        // and final values are not lost. With a length of 1, going from 0.5 to 2.25 plays the rest
        // of loop 0, all of loop 1 and a quarter of loop 2.
        SequenceLocal(slot, cold.seqLocal, length, fireCallbacks);
        if (!Live(slot, generation)) return;
        ++c.loopsDone;
        if (fireCallbacks && (c.flags & kHasStep)) {
            Call(cold.onStepComplete);
            if (!Live(slot, generation)) return;
        }
        if (c.loopType == LoopType::Yoyo) {
            cold.seqLocal = 0;  // the next loop runs the other way from where this one ended
        } else {
            // Children past their end would otherwise stay there while the next loop waits to
            // reach them.
            RewindChildren(slot);
            cold.seqLocal = -1;
        }
    }
    SequenceLocal(slot, cold.seqLocal, targetLocal, fireCallbacks);
    if (!Live(slot, generation)) return;
    cold.seqLocal = targetLocal;
    if (p >= full) c.loopsDone = c.loops;
    if (fireCallbacks && (c.flags & kHasUpdate)) Call(cold.onUpdate);
}

// Moves the current loop of a sequence from progress `from` to `to` (seconds
// into the loop; -1 before it began). Yoyo loops of odd index run backwards.
void Tweener::SequenceLocal(std::uint32_t slot, double from, double to, bool fireCallbacks) {
    Core& c = CoreAt(slot);
    const std::uint32_t generation = c.generation;
    const double length = ColdAt(slot).seqDuration;
    const bool backwards = c.loopType == LoopType::Yoyo && (c.loopsDone & 1);
    // Turns loop progress into timeline positions: with a length of 4, going from 1 to 1.5 in a
    // backward loop runs from 3 down to 2.5.
    const double qFrom = backwards ? length - std::max(from, 0.0) : from;
    const double qTo = backwards ? length - to : to;
    const std::size_t n = ColdAt(slot).entries.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Backward loops visit later entries first, so where two children drive the same value the
        // earlier one writes last.
        const std::size_t i = backwards ? n - 1 - k : k;
        // Fetched anew in each round, since a callback may append an entry and move the array.
        // Entries added that way lie beyond n and wait for the next call.
        auto& entries = ColdAt(slot).entries;
        if (i >= entries.size()) break;
        const double at = entries[i].at;
        const std::uint32_t child = entries[i].slot;
        if (child == kNone) {
            // The range leaves out its start and includes its end, so a callback on the border of
            // two steps fires once. A start of -1 lets time 0 in.
            if (fireCallbacks && !backwards && entries[i].callback && qFrom < at && at <= qTo) {
                // Copied so the callback may change the sequence while it runs.
                std::function<void()> fn = entries[i].callback;
                Call(fn);
                if (!Live(slot, generation)) return;
            }
            continue;
        }
        Core& ch = CoreAt(child);
        if (!(ch.flags & kAlive)) continue;
        const std::uint32_t childGen = ch.generation;
        const double full = FullDuration(child);
        // A child whose end has been passed is placed exactly at its end, however large the step.
        const double pos = std::clamp(qTo - at, 0.0, full);
        if (qTo < at && !(ch.flags & kStarted) && ch.elapsed == 0) continue;  // not reached yet
        // A finished child is not written again; otherwise it would overwrite a later child that
        // animates the same value. Nested sequences are still visited.
        if (pos == ch.elapsed && (ch.flags & kStarted) && ch.kind != TweenValueKind::Sequence) continue;
        const double previous = ch.elapsed;
        ch.elapsed = pos;
        if (ch.kind == TweenValueKind::Sequence) {
            const double p = pos - ch.delay;
            if (p < 0 && !(ch.flags & kStarted)) continue;
            if (!(ch.flags & kStarted)) StartValue(child);
            SequenceGoto(child, std::max(p, 0.0), fireCallbacks);
        } else if (!ApplyAt(child, pos, fireCallbacks)) {
            // A child whose target is gone ends alone, and the sequence goes on with the others.
            if (Live(child, childGen)) KillSlot(child);
            if (!Live(slot, generation)) return;
            continue;
        }
        if (!Live(slot, generation)) return;
        // Only the step that reaches the end completes a child, which the time before the step
        // shows. Backward loops do not complete children.
        if (Live(child, childGen) && pos >= full && previous < full && !(ch.flags & kCompleted) && !backwards) {
            ch.flags |= kCompleted;
            if (fireCallbacks) {
                Call(ColdAt(child).onComplete);
                if (!Live(slot, generation)) return;
            }
        }
    }
}

// Back to the start of a loop: children return to their start values, last first.
void Tweener::RewindChildren(std::uint32_t slot) {
    auto& entries = ColdAt(slot).entries;
    // If A moves a value from 0 to 5 and B then moves it on to 9, B first puts back 5 and A then
    // puts back 0. The other order would leave 5.
    for (std::size_t k = entries.size(); k-- > 0;) {
        const std::uint32_t child = entries[k].slot;
        if (child == kNone) continue;
        Core& ch = CoreAt(child);
        if (!(ch.flags & kAlive)) continue;
        // kStarted stays set, so the children replay from the start values they captured in their
        // first loop.
        ch.flags &= ~kCompleted;
        if (ch.kind == TweenValueKind::Sequence) {
            RewindChildren(child);
            ColdAt(child).seqLocal = -1;
        } else if (ch.flags & kStarted) {
            const std::uint32_t childGen = ch.generation;
            if (!ApplyAt(child, 0.0, false) && Live(child, childGen)) KillSlot(child);
        }
        ch.elapsed = 0;
        ch.loopsDone = 0;
    }
}

void Tweener::CompleteSlot(std::uint32_t slot) {
    Settle(slot);
    Core& c = CoreAt(slot);
    const std::uint32_t generation = c.generation;
    // A tween kept after completion does not fire its callbacks again; at most it is ended now.
    if (c.flags & kCompleted) {
        if (c.flags & kAutoKill) KillSlot(slot);
        return;
    }
    if (!(c.flags & kStarted) && !StartValue(slot)) {
        if (Live(slot, generation)) KillSlot(slot);
        return;
    }
    if (!Live(slot, generation)) return;
    // With 2 loops done the count becomes 3, so the tween finishes at the end of the third.
    if (c.loops < 0) c.loops = c.loopsDone + 1;  // an endless tween completes its current loop
    if (c.kind == TweenValueKind::Sequence) {
        const double full = ColdAt(slot).seqDuration * c.loops;
        c.elapsed = c.delay + full;
        SequenceGoto(slot, full, true);
    } else {
        c.elapsed = FullDuration(slot);
        if (!ApplyAt(slot, c.elapsed, true)) {
            if (Live(slot, generation)) KillSlot(slot);
            return;
        }
    }
    if (!Live(slot, generation) || (c.flags & kCompleted)) return;
    c.flags |= kCompleted;
    Call(ColdAt(slot).onComplete);
    if (Live(slot, generation) && (c.flags & kAutoKill)) KillSlot(slot);
}

// Ends a tween and, for a sequence, its children, without calling onComplete. Handles fail at
// once, while the memory is freed later by Flush.
void Tweener::KillSlot(std::uint32_t slot) {
    Settle(slot);
    Core& c = CoreAt(slot);
    if (!(c.flags & kAlive)) return;
    c.flags &= ~kAlive;
    // The new generation is what makes existing handles stale, even before the slot is reused.
    ++c.generation;
    if (!(c.flags & kNested)) --m_LiveTop;
    if (c.kind == TweenValueKind::Sequence) {
        auto& entries = ColdAt(slot).entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].slot != kNone) KillSlot(entries[i].slot);
    }
    // A slot still listed in m_Runs or m_Arrivals is queued by the walk when it drops the entry.
    // Freeing it now would let a new tween take it and be listed twice. kQueued keeps a slot from
    // being queued again.
    if (!(c.flags & kInActiveList) && !(c.flags & kQueued)) {
        c.flags |= kQueued;
        m_Released.push_back(slot);
    }
    Flush();
}

// Frees ended records once no callback of theirs can still be running.
void Tweener::Flush() {
    // Releasing can destroy callbacks whose captures end further tweens and come back here.
    // m_Flushing makes those calls return, and the loop already running picks up what they queued.
    if (m_CallDepth > 0 || m_Updating || m_Flushing) return;
    m_Flushing = true;
    while (!m_Released.empty()) {
        const std::uint32_t slot = m_Released.back();
        m_Released.pop_back();
        Release(slot);
    }
    m_Flushing = false;
}

void Tweener::Release(std::uint32_t slot) noexcept {
    Core& c = CoreAt(slot);
    if (c.ops) c.ops->destroy(c.accessor);
    c.ops = nullptr;
    c.flags = 0;
    Cold& cold = ColdAt(slot);
    // Moved out first: destroying a callback may run code that ends other tweens.
    auto onComplete = std::move(cold.onComplete);
    auto onUpdate = std::move(cold.onUpdate);
    auto onStep = std::move(cold.onStepComplete);
    cold.onComplete = nullptr;
    cold.onUpdate = nullptr;
    cold.onStepComplete = nullptr;
    cold.entries.clear();
    cold.target = nullptr;
    // The callbacks moved out above are destroyed on return, when the record is already empty and
    // free, so code run by their destructors may even take this slot.
    m_Free.push_back(slot);
}

// ---------------------------------------------------------------- running records

Tweener::Core* Tweener::Edit(const Tween& t) noexcept {
    Core* c = Resolve(t);
    if (c) Settle(t.m_Slot);
    return c;
}

void Tweener::Settle(std::uint32_t slot) noexcept {
    Core& c = CoreAt(slot);
    if (!(c.flags & kRunning)) return;
    Run& r = m_Runs[c.run];
    // While kRunning is set the record has the current time and accessor state, and the core's
    // copies are old.
    c.elapsed = r.elapsed;
    std::memcpy(c.accessor, r.accessor, sizeof r.accessor);  // the setter may keep state
    // Null ops send this entry down the general path in Update; the slot stays listed.
    r.ops = nullptr;
    c.flags &= ~kRunning;
}

// After a general step: a started top-level tween of a plain value, in its only loop and
// without per-step callbacks, runs from its record until it finishes or is changed.
void Tweener::Promote(std::size_t index) noexcept {
    Run& r = m_Runs[index];
    Core& c = CoreAt(r.slot);
    constexpr std::uint16_t kMask = kAlive | kPlaying | kStarted | kNested | kCompleted | kHasUpdate | kHasStep;
    if ((c.flags & kMask) != (kAlive | kPlaying | kStarted) || c.loops != 1 ||
        c.kind > TweenValueKind::Int || !c.ops || !c.ops->step ||
        c.elapsed < c.delay)
        return;
    r.elapsed = c.elapsed;
    r.delay = c.delay;
    r.duration = c.duration;
    r.start = c.start[0];
    r.change = c.change[0];
    r.ease = c.ease;
    r.dims = static_cast<std::uint8_t>(Dimensions(c.kind));
    std::memcpy(r.accessor, c.accessor, sizeof r.accessor);
    r.ops = c.ops;
    // Settle finds the record by this index, so whatever moves records has to update it.
    c.run = static_cast<std::uint32_t>(index);
    c.flags |= kRunning;
}

// Drops the holes, keeping the order; a running tween learns where its record went.
void Tweener::Compact() noexcept {
    std::size_t w = 0;
    for (std::size_t i = 0; i < m_Runs.size(); ++i) {
        if (m_Runs[i].slot == kNone) continue;
        if (w != i) {
            m_Runs[w] = m_Runs[i];
            // Entries without ops need no update: their index is written when Promote next takes
            // them.
            if (m_Runs[w].ops) CoreAt(m_Runs[w].slot).run = static_cast<std::uint32_t>(w);
        }
        ++w;
    }
    m_Runs.resize(w);
    m_Holes = 0;
}

void Tweener::Update(float dt) {
    if (m_Updating) return;  // a callback cannot advance the library from inside a step
    m_Updating = true;
    // A negative or NaN step counts as 0, so time does not run backwards, though values are still
    // applied.
    const double step = dt > 0.0f ? dt : 0.0;
    // The list keeps its size during the walk: new tweens go to m_Arrivals and ended ones leave
    // holes. That keeps n and the record pointers given to step valid.
    const std::size_t n = m_Runs.size();
    constexpr std::uint16_t kFastMask = kAlive | kPlaying | kStarted | kNested | kCompleted | kHasUpdate | kHasStep;
    std::size_t i = 0;
    while (i < n) {
        if (const AccessorOps* ops = m_Runs[i].ops) {
            // Steps a stretch of records from here on and returns how many it handled; 0 means the
            // first one needs the general path.
            const std::size_t k = ops->step(*this, &m_Runs[i], n - i, step);
            if (k > 0) {
                i += k;
                continue;
            }
            Settle(m_Runs[i].slot);  // it ends in this step: the general path
        }
        const std::uint32_t slot = m_Runs[i].slot;
        if (slot == kNone) {
            ++i;
            continue;
        }
        Core& c = CoreAt(slot);
        bool handled = false;
        // A plain value in progress that cannot run from a record (a vector, or an
        // accessor too large or not trivially copyable).
        if ((c.flags & kFastMask) == (kAlive | kPlaying | kStarted) && c.loops == 1 &&
            c.kind <= TweenValueKind::Int) {
            const float p = static_cast<float>(c.elapsed + step - c.delay);
            // The end itself is left to Advance, which handles completion, and so is the delay. A
            // duration of 0 does not pass the test either, so the division below is sound.
            if (p >= 0.0f && p < c.duration) {
                c.elapsed += step;
                const float e = EvaluateEase(c.ease, p / c.duration, c.overshoot, c.period);
                alignas(16) float v[4];
                for (int k = 0; k < 4; ++k) v[k] = c.start[k] + c.change[k] * e;
                // Inside the walk releases wait for its end anyway, so no call depth here.
                // A failed setter (or a gone target) ends the tween quietly.
                if (!Guarded([&] { return c.ops->set(c.accessor, v); })) KillSlot(slot);
                handled = true;
            }
        }
        if (!handled) Advance(slot, step);
        // A completed tween without auto kill stays listed, so Restart needs only to reset it.
        // Ended and nested ones leave the list.
        if ((c.flags & (kAlive | kNested)) == kAlive) {
            Promote(i);
        } else {
            m_Runs[i].slot = kNone;
            ++m_Holes;
            // From now on KillSlot may queue this slot itself, which matters for a child that ends
            // after leaving the list.
            c.flags &= ~kInActiveList;
            if (!(c.flags & kAlive) && !(c.flags & kQueued)) {
                c.flags |= kQueued;
                m_Released.push_back(slot);
            }
        }
        ++i;
    }
    // Tweens made by callbacks during the walk play from the next frame.
    for (const std::uint32_t slot : m_Arrivals) {
        m_Runs.push_back(Run{.slot = slot});
    }
    m_Arrivals.clear();
    // Holes go in bulk: dropping each at once would move every record behind it.
    if (m_Holes >= 64 && m_Holes * 4 >= m_Runs.size()) Compact();
    // Must come before Flush, which does nothing while this is set.
    m_Updating = false;
    Flush();
}

// Ends the top-level tweens `match` picks. Releases wait for the end of the walk, so slots are
// not reused under it.
template <class Match>
int Tweener::KillWhere(bool complete, Match match) {
    int killed = 0;
    const auto visit = [&](std::uint32_t slot) {
        if (slot == kNone) return;
        const Core& c = CoreAt(slot);
        // Children are skipped: they end with their parent and cannot be taken out of it one by
        // one.
        if ((c.flags & (kAlive | kNested)) != kAlive || !match(slot)) return;
        const std::uint32_t generation = c.generation;
        if (complete) CompleteSlot(slot);
        // CompleteSlot has already ended a tween with auto kill on; it still counts as killed.
        if (Live(slot, generation)) KillSlot(slot);
        ++killed;
    };
    // Callbacks may add tweens while this runs: only those there at the start are visited,
    // including the ones made earlier in this frame's walk (still waiting in m_Arrivals).
    const std::size_t runs = m_Runs.size();
    const std::size_t arrivals = m_Arrivals.size();
    // Holds releases back for the whole pass, which may run outside Update where nothing else
    // would.
    ++m_CallDepth;
    // Goes by index because a completion callback outside Update may add to m_Runs and move its
    // storage.
    for (std::size_t i = 0; i < runs && i < m_Runs.size(); ++i) visit(m_Runs[i].slot);
    for (std::size_t i = 0; i < arrivals && i < m_Arrivals.size(); ++i) visit(m_Arrivals[i]);
    --m_CallDepth;
    Flush();
    return killed;
}

int Tweener::KillAll(bool complete) {
    return KillWhere(complete, [](std::uint32_t) { return true; });
}

int Tweener::KillTarget(const void* target, bool complete) {
    // Null would otherwise match each tween without a target, among them sequences that were not
    // given one.
    if (!target) return 0;
    return KillWhere(complete, [&](std::uint32_t slot) { return ColdAt(slot).target == target; });
}

int Tweener::CountTarget(const void* target) const noexcept {
    int count = 0;
    const auto counts = [&](std::uint32_t slot) {
        if (slot == kNone) return false;
        const Core& c = CoreAt(slot);
        return (c.flags & (kAlive | kNested)) == kAlive && target && ColdAt(slot).target == target;
    };
    for (const Run& r : m_Runs) count += counts(r.slot);
    // Tweens made during the current walk are listed here until it ends, so m_Runs alone would
    // miss them.
    for (const std::uint32_t slot : m_Arrivals) count += counts(slot);
    return count;
}

// Includes paused tweens and completed ones kept without auto kill; a sequence counts as one,
// whatever it holds.
int Tweener::ActiveCount() const noexcept { return static_cast<int>(m_LiveTop); }

} // namespace tb
