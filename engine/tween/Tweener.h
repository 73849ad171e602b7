#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tween/Ease.h"

namespace tb {

enum class LoopType : std::uint8_t {
    Restart = 0,      // each loop starts again from the start value
    Yoyo = 1,         // every other loop plays backwards
    Incremental = 2,  // each loop continues from where the last one ended
};

// How a tween turns its four working floats into a value.
enum class TweenValueKind : std::uint8_t {
    Float1, Float2, Float3, Float4,
    Int,       // one float, rounded to the nearest integer before it is set
    Rotation,  // a quaternion (x, y, z, w), interpolated the shortest way
    Sequence,  // no value of its own: drives its children
};

// What a tween reads and writes. `Get` and `Set` return false when the target
// is gone; the tween then ends quietly, without its completion callback.
template <class A>
concept TweenAccessor = requires(A& a, float* out, const float* in) {
    { a.Get(out) } -> std::same_as<bool>;
    { a.Set(in) } -> std::same_as<bool>;
};

// Value types a getter/setter tween can move: float, int, std::array<float, N>
// and anything shaped like a vector (x, y[, z[, w]]) or a colour (r, g, b, a).
template <class T> struct TweenValueTraits;

template <> struct TweenValueTraits<float> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float1;
    static void Write(float v, float* out) noexcept { out[0] = v; }
    static float Read(const float* in) noexcept { return in[0]; }
};

template <> struct TweenValueTraits<int> {
    static constexpr TweenValueKind kKind = TweenValueKind::Int;
    static void Write(int v, float* out) noexcept { out[0] = static_cast<float>(v); }
    static int Read(const float* in) noexcept { return static_cast<int>(std::lround(in[0])); }
};

template <std::size_t N>
    requires(N >= 1 && N <= 4)
struct TweenValueTraits<std::array<float, N>> {
    static constexpr TweenValueKind kKind = static_cast<TweenValueKind>(N - 1);
    static void Write(const std::array<float, N>& v, float* out) noexcept {
        for (std::size_t i = 0; i < N; ++i) out[i] = v[i];
    }
    static std::array<float, N> Read(const float* in) noexcept {
        std::array<float, N> v{};
        for (std::size_t i = 0; i < N; ++i) v[i] = in[i];
        return v;
    }
};

template <class T>
concept ColourShaped = requires(T c) {
    c.r; c.g; c.b; c.a;
} && std::is_default_constructible_v<T>;

template <class T>
concept Vector4Shaped = requires(T v) { v.x; v.y; v.z; v.w; } && std::is_default_constructible_v<T>;
template <class T>
concept Vector3Shaped = requires(T v) { v.x; v.y; v.z; } && !Vector4Shaped<T> && std::is_default_constructible_v<T>;
template <class T>
concept Vector2Shaped = requires(T v) { v.x; v.y; } && !Vector3Shaped<T> && !Vector4Shaped<T> &&
                        std::is_default_constructible_v<T>;

template <ColourShaped T> struct TweenValueTraits<T> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float4;
    static void Write(const T& c, float* out) noexcept {
        out[0] = static_cast<float>(c.r); out[1] = static_cast<float>(c.g);
        out[2] = static_cast<float>(c.b); out[3] = static_cast<float>(c.a);
    }
    static T Read(const float* in) noexcept {
        T c{};
        c.r = in[0]; c.g = in[1]; c.b = in[2]; c.a = in[3];
        return c;
    }
};

template <Vector4Shaped T> struct TweenValueTraits<T> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float4;
    static void Write(const T& v, float* out) noexcept {
        out[0] = static_cast<float>(v.x); out[1] = static_cast<float>(v.y);
        out[2] = static_cast<float>(v.z); out[3] = static_cast<float>(v.w);
    }
    static T Read(const float* in) noexcept {
        T v{};
        v.x = in[0]; v.y = in[1]; v.z = in[2]; v.w = in[3];
        return v;
    }
};

template <Vector3Shaped T> struct TweenValueTraits<T> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float3;
    static void Write(const T& v, float* out) noexcept {
        out[0] = static_cast<float>(v.x); out[1] = static_cast<float>(v.y); out[2] = static_cast<float>(v.z);
    }
    static T Read(const float* in) noexcept {
        T v{};
        v.x = in[0]; v.y = in[1]; v.z = in[2];
        return v;
    }
};

template <Vector2Shaped T> struct TweenValueTraits<T> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float2;
    static void Write(const T& v, float* out) noexcept {
        out[0] = static_cast<float>(v.x); out[1] = static_cast<float>(v.y);
    }
    static T Read(const float* in) noexcept {
        T v{};
        v.x = in[0]; v.y = in[1];
        return v;
    }
};

template <class T>
concept TweenValue = requires { TweenValueTraits<T>::kKind; };

class Tweener;

// A weak handle to a tween or a sequence. Every operation on a tween that has
// ended (completed and killed, or killed) does nothing, and IsActive() says false.
class Tween {
public:
    Tween() = default;

    [[nodiscard]] bool IsActive() const noexcept;
    [[nodiscard]] bool IsPlaying() const noexcept;
    [[nodiscard]] bool IsComplete() const noexcept;
    [[nodiscard]] explicit operator bool() const noexcept { return IsActive(); }

    // Settings; call them before the tween starts (in the same frame it was made).
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);
    Tween& SetDelay(float seconds);
    // count -1 loops for ever; 0 and 1 both play once.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetAutoKill(bool autoKill);
    // Identity used by Tweener::KillTarget.
    Tween& SetTarget(const void* target);
    // Starts at the given end value (set at once) and plays back to the current value.
    Tween& From();

    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);

    // Ends the tween; with `complete` it first jumps to the end and completes.
    void Kill(bool complete = false);
    // Jumps to the end and completes (then ends, unless auto-kill is off).
    void Complete();
    void Pause();
    void Play();
    // Back to the start, playing again (needs auto-kill off to outlive completion).
    void Restart();

    [[nodiscard]] float Elapsed() const noexcept;   // seconds played, delay included
    [[nodiscard]] float Duration(bool includeLoops = true) const noexcept;
    [[nodiscard]] int CompletedLoops() const noexcept;
    [[nodiscard]] const void* Target() const noexcept;

    [[nodiscard]] Tweener* Owner() const noexcept { return m_Owner; }
    [[nodiscard]] std::uint64_t Id() const noexcept { return (std::uint64_t{m_Generation} << 32) | m_Slot; }
    friend bool operator==(const Tween& a, const Tween& b) noexcept {
        return a.m_Owner == b.m_Owner && a.m_Slot == b.m_Slot && a.m_Generation == b.m_Generation;
    }

protected:
    friend class Tweener;
    Tween(Tweener* owner, std::uint32_t slot, std::uint32_t generation) noexcept
        : m_Owner(owner), m_Slot(slot), m_Generation(generation) {}

    Tweener* m_Owner = nullptr;
    std::uint32_t m_Slot = 0;
    std::uint32_t m_Generation = 0;
};

// A timeline of tweens, intervals and callbacks, itself a tween. Tweens placed in
// a sequence belong to it (they play, loop and end with it); an endless child
// plays one loop there.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& Append(Tween tween);                 // after everything placed so far
    Sequence& Join(Tween tween);                   // at the start of the last placed tween
    Sequence& Insert(float at, Tween tween);       // at a time
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    friend class Tweener;
    using Tween::Tween;
};

// The tween library: owns every tween, advances them once per frame in creation
// order. Records are pooled, so a steady stream of tweens allocates nothing.
class Tweener {
public:
    Tweener();
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // The instance the engine loop advances every frame on scaled time.
    [[nodiscard]] static Tweener& Main();

    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;

    // A tween of any value through a getter and a setter. The getter returns the
    // value (or std::optional of it, empty when the target is gone); the setter
    // takes it and may return false when the target is gone.
    template <TweenValue T, class G, class S>
    Tween To(G getter, S setter, const T& end, float duration);

    // A tween through an accessor object (see TweenAccessor); `end` holds as many
    // floats as `kind` needs (a quaternion for Rotation).
    template <TweenAccessor A>
    Tween ToAccessor(A accessor, TweenValueKind kind, const float* end, float duration,
                     const void* target = nullptr);

    [[nodiscard]] Sequence NewSequence();

    // One frame: advances every playing tween by `dt` seconds.
    void Update(float dt);

    // Both return how many tweens they ended (sequences count as one).
    int KillAll(bool complete = false);
    int KillTarget(const void* target, bool complete = false);
    // Every live top-level tween with that target, for scripts that pause or query.
    [[nodiscard]] int CountTarget(const void* target) const noexcept;
    // Live tweens and sequences at the top level.
    [[nodiscard]] int ActiveCount() const noexcept;
    // Records held (live or pooled): stops growing once the pool has warmed up.
    [[nodiscard]] std::size_t Capacity() const noexcept { return m_Chunks.size() * kChunkSize; }

    // Where errors raised by callbacks and accessors go (they never leave Update).
    // The default writes one line to standard error.
    void SetErrorHandler(std::function<void(const char* what)> handler);

private:
    friend class Tween;
    friend class Sequence;

    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kChunkShift = 10;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
    static constexpr std::size_t kInlineAccessor = 32;

    struct Run;

    struct AccessorOps {
        bool (*get)(void* self, float* out);
        bool (*set)(void* self, const float* in);
        void (*destroy)(void* self) noexcept;
        // Steps a stretch of running tweens of this accessor type; null for types that
        // cannot be copied into a run record (see Run).
        std::size_t (*step)(Tweener& owner, Run* runs, std::size_t count, double dt);
    };

    template <class A> static bool GetImpl(void* p, float* o) { return static_cast<A*>(p)->Get(o); }
    template <class A> static bool SetImpl(void* p, const float* i) { return static_cast<A*>(p)->Set(i); }
    template <class A> static void DestroyImpl(void* p) noexcept { static_cast<A*>(p)->~A(); }
    template <class A> static bool GetHeap(void* p, float* o) { return (*static_cast<A**>(p))->Get(o); }
    template <class A> static bool SetHeap(void* p, const float* i) { return (*static_cast<A**>(p))->Set(i); }
    template <class A> static void DestroyHeap(void* p) noexcept { delete *static_cast<A**>(p); }
    template <class A> static std::size_t StepRuns(Tweener& owner, Run* runs, std::size_t count, double dt);
    template <class A>
    static constexpr bool kRunsInline = std::is_trivially_copyable_v<A> && sizeof(A) <= 16 && alignof(A) <= 8;
    template <class A>
    static constexpr AccessorOps kInlineOps{&GetImpl<A>, &SetImpl<A>, &DestroyImpl<A>,
                                            kRunsInline<A> ? &StepRuns<A> : nullptr};
    template <class A> static constexpr AccessorOps kHeapOps{&GetHeap<A>, &SetHeap<A>, &DestroyHeap<A>, nullptr};

    enum Flag : std::uint16_t {
        kAlive = 1 << 0,
        kPlaying = 1 << 1,
        kStarted = 1 << 2,      // start value read
        kCompleted = 1 << 3,
        kAutoKill = 1 << 4,
        kNested = 1 << 5,       // owned by a sequence
        kInActiveList = 1 << 6,
        kHasUpdate = 1 << 7,
        kHasStep = 1 << 8,
        kQueued = 1 << 9,       // waiting in the release queue
        kRunning = 1 << 10,     // its run record steps it (see Run)
    };

    // The part of a tween the general path reads every frame: two cache lines.
    struct alignas(64) Core {
        double elapsed = 0;          // seconds played, delay included
        float delay = 0;
        float duration = 0;
        float start[4] = {};
        float change[4] = {};        // end minus start; the end quaternion for rotations
        const AccessorOps* ops = nullptr;
        std::int32_t loops = 1;      // -1: for ever
        std::int32_t loopsDone = 0;
        std::uint32_t generation = 1;
        std::uint32_t parent = kNone;
        std::uint16_t flags = 0;
        Ease ease = Ease::OutQuad;
        TweenValueKind kind = TweenValueKind::Float1;
        LoopType loopType = LoopType::Restart;
        float overshoot = kDefaultOvershoot;
        float period = kDefaultPeriod;
        std::uint32_t run = 0;       // its record in m_Runs while kRunning
        alignas(16) unsigned char accessor[kInlineAccessor];
    };

    struct Entry {
        double at = 0;
        std::uint32_t slot = kNone;       // kNone for a callback
        std::function<void()> callback;
    };

    // The rest: callbacks and sequence layout.
    struct Cold {
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
        std::function<void()> onStepComplete;
        const void* target = nullptr;
        std::vector<Entry> entries;
        double lastPlaced = 0;       // start of the last placed tween (for Join)
        double seqDuration = 0;      // one loop of a sequence
        double seqLocal = -1;        // where the current loop of a sequence stands
    };

    struct Chunk {
        Core core[kChunkSize];
        Cold cold[kChunkSize];
    };

    static_assert(sizeof(Core) == 128);

    // One top-level tween in the frame walk, in creation order. Most tweens spend their
    // life as one value in progress; such a tween is "running": a copy of what a step
    // needs, its accessor included, sits here, so a frame walks one dense array and calls
    // setters inlined per accessor type (StepRuns). Anything that changes a running tween
    // settles it first: its elapsed time and accessor go back to its Core, and the walk
    // takes the general path for it until it qualifies again. Rotations, loops, callbacks
    // per step and larger accessors always take the general path.
    struct Run {
        double elapsed = 0;          // authoritative while running
        double delay = 0;            // as the general path widens it
        float duration = 0;
        float start = 0;             // first component; the others, and the shape of
        float change = 0;            // the ease, are read from the Core when used
        std::uint32_t slot = kNone;  // kNone: a hole left by a tween that ended
        Ease ease = Ease::Linear;
        std::uint8_t dims = 1;
        const AccessorOps* ops = nullptr;  // set while running
        alignas(8) unsigned char accessor[16] = {};
    };
    // The walk is bound by the bytes it reads per tween: keep a record to one cache line.
    static_assert(sizeof(Run) == 64);

    Core& CoreAt(std::uint32_t slot) noexcept { return m_Chunks[slot >> kChunkShift]->core[slot & (kChunkSize - 1)]; }
    const Core& CoreAt(std::uint32_t slot) const noexcept {
        return m_Chunks[slot >> kChunkShift]->core[slot & (kChunkSize - 1)];
    }
    Cold& ColdAt(std::uint32_t slot) noexcept { return m_Chunks[slot >> kChunkShift]->cold[slot & (kChunkSize - 1)]; }
    const Cold& ColdAt(std::uint32_t slot) const noexcept {
        return m_Chunks[slot >> kChunkShift]->cold[slot & (kChunkSize - 1)];
    }

    Core* Resolve(const Tween& t) noexcept;
    const Core* Resolve(const Tween& t) const noexcept;
    // Resolve for a change: a running tween is settled first.
    Core* Edit(const Tween& t) noexcept;
    void Settle(std::uint32_t slot) noexcept;
    void Promote(std::size_t index) noexcept;
    void Compact() noexcept;

    std::uint32_t AllocateSlot();
    Tween Begin(std::uint32_t slot, TweenValueKind kind, const float* end, float duration, const void* target);
    void AppendTo(std::uint32_t seq, double at, Tween child);

    // Frame work.
    void Advance(std::uint32_t slot, double dt);
    bool StartValue(std::uint32_t slot);
    bool ApplyAt(std::uint32_t slot, double position, bool fireCallbacks);
    void SequenceGoto(std::uint32_t slot, double position, bool fireCallbacks);
    void SequenceLocal(std::uint32_t slot, double from, double to, bool fireCallbacks);
    void RewindChildren(std::uint32_t slot);
    double FullDuration(std::uint32_t slot) const noexcept;
    double SequenceLength(std::uint32_t slot) const noexcept;

    void CompleteSlot(std::uint32_t slot);
    void KillSlot(std::uint32_t slot);
    template <class Match>
    int KillWhere(bool complete, Match match);
    void Flush();
    void Release(std::uint32_t slot) noexcept;
    void Call(std::function<void()>& fn);
    bool CallGet(Core& c, float* out);
    bool CallSet(Core& c, const float* in);
    void Report(const char* what);
    template <class F>
    bool Guarded(F&& f);
    bool Live(std::uint32_t slot, std::uint32_t generation) const noexcept;

    std::vector<std::unique_ptr<Chunk>> m_Chunks;
    std::vector<std::uint32_t> m_Free;       // free slots, most recently freed last
    std::vector<Run> m_Runs;                 // top-level tweens in creation order
    std::vector<std::uint32_t> m_Arrivals;   // made during a walk; join m_Runs after it
    std::size_t m_Holes = 0;
    std::vector<std::uint32_t> m_Released;   // ended, waiting until no callback is running
    int m_CallDepth = 0;
    bool m_Updating = false;
    bool m_Flushing = false;
    std::size_t m_LiveTop = 0;
    std::uint32_t m_NextFresh = 0;
    std::function<void(const char*)> m_OnError;
};

template <class A>
std::size_t Tweener::StepRuns(Tweener& owner, Run* runs, std::size_t count, double dt) {
    const AccessorOps* ops = runs->ops;
    std::size_t i = 0;
    for (; i < count; ++i) {
        Run& r = runs[i];
        // A different accessor type, a hole, or a tween a setter changed: the caller goes on.
        if (r.ops != ops) break;
        // As the general path computes it, so both agree on the frame a tween ends.
        const float p = static_cast<float>(r.elapsed + dt - r.delay);
        if (!(p < r.duration)) break;
        // 0 <= p < duration, so t < 1 without a clamp; 0 still needs one (curves such as
        // in-expo are not exactly 0 there).
        const float t = p / r.duration;
        const auto shape = [&] {
            const Core& c = owner.CoreAt(r.slot);
            return EaseShape{c.overshoot, c.period};
        };
        const float eased = t > 0.0f ? EaseCurve(r.ease, t, shape) : 0.0f;
        float v[4] = {r.start + r.change * eased, 0.0f, 0.0f, 0.0f};
        // A setter of one float reads no more, and the compiler drops this.
        if (r.dims > 1) {
            const Core& c = owner.CoreAt(r.slot);
            for (int k = 1; k < 4; ++k) v[k] = c.start[k] + c.change[k] * eased;
        }
        r.elapsed += dt;
        bool ok;
        try {
            ok = std::launder(reinterpret_cast<A*>(r.accessor))->Set(v);
        } catch (const std::exception& e) {
            owner.Report(e.what());
            ok = false;
        } catch (...) {
            owner.Report("unknown error");
            ok = false;
        }
        if (!ok) owner.KillSlot(r.slot);  // the target is gone: the tween ends quietly
    }
    return i;
}

template <TweenAccessor A>
Tween Tweener::ToAccessor(A accessor, TweenValueKind kind, const float* end, float duration, const void* target) {
    const std::uint32_t slot = AllocateSlot();
    Core& c = CoreAt(slot);
    if constexpr (sizeof(A) <= kInlineAccessor && alignof(A) <= 16 &&
                  std::is_nothrow_move_constructible_v<A>) {
        ::new (static_cast<void*>(c.accessor)) A(std::move(accessor));
        c.ops = &kInlineOps<A>;
    } else {
        ::new (static_cast<void*>(c.accessor)) A*(new A(std::move(accessor)));
        c.ops = &kHeapOps<A>;
    }
    return Begin(slot, kind, end, duration, target);
}

template <TweenValue T, class G, class S>
Tween Tweener::To(G getter, S setter, const T& end, float duration) {
    using Traits = TweenValueTraits<T>;
    struct Accessor {
        G get;
        S set;
        bool Get(float* out) {
            auto v = get();
            if constexpr (requires { v.has_value(); *v; }) {
                if (!v.has_value()) return false;
                Traits::Write(*v, out);
            } else {
                Traits::Write(v, out);
            }
            return true;
        }
        bool Set(const float* in) {
            if constexpr (std::is_same_v<decltype(set(Traits::Read(in))), bool>) {
                return set(Traits::Read(in));
            } else {
                set(Traits::Read(in));
                return true;
            }
        }
    };
    float e[4] = {};
    Traits::Write(end, e);
    return ToAccessor(Accessor{std::move(getter), std::move(setter)}, Traits::kKind, e, duration);
}

} // namespace tb
