/*
 * Runs coroutines up to their waits and resumes them in two phases per frame. During Resume a
 * thread-local pointer names the scheduler, through which a wait awaiter records on the routine's
 * entry what it waits for. Each phase then resumes the entries whose wait is met, judged by the
 * clock set beforehand. Stopping or finishing only marks an entry; Sweep destroys its coroutine
 * later, because the routine may still be on the call stack.
 */
#include "engine/routine/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace tb {
namespace {
thread_local RoutineScheduler* t_running = nullptr;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& promise = h.promise();
    // A nested routine hands control straight back to its parent, and `current` moves there first
    // so that the parent's next wait is resumed correctly. A root has no parent, so the no-op
    // handle returns control to Resume.
    if (promise.parent) {
        if (promise.entry != nullptr) promise.entry->current = Routine::Handle::from_address(promise.parent.address());
        return promise.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    auto& promise = handle_.promise();
    // The child shares the root's entry, so waits inside it are recorded there. Returning its
    // handle starts it at once, without losing a frame.
    promise.entry = caller.promise().entry;
    promise.parent = caller;
    if (promise.entry != nullptr) promise.entry->current = handle_;
    return handle_;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineEntry* entry = h.promise().entry;
    if (entry == nullptr) return; // not started through a scheduler: stays suspended
    entry->current = h;
    if (auto* scheduler = RoutineScheduler::Running())
        scheduler->NoteWait(*entry, kind, seconds, std::move(until));
}

RoutineScheduler* RoutineScheduler::Running() noexcept { return t_running; }

RoutineScheduler::~RoutineScheduler() {
    // Destroying the root is enough for a child awaited as a temporary: it lives in the awaiting
    // frame and is destroyed with it.
    for (auto& entry : slots_)
        if (entry->root) entry->root.destroy();
}

bool RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) return false;
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->root = routine.release();
    // Must be set before the first resume, since awaiters find the entry through the promise.
    entry->root.promise().entry = entry.get();
    entry->current = entry->root;
    owner.hasRoutines_ = true;
    entry->waitSequence = ++sequence_;
    entry->waitFrame = frame_;
    slots_.push_back(std::move(entry));
    // The reference is to the heap entry, not the vector slot, so it stays valid when the routine
    // starts others and the vector grows.
    RoutineEntry& started = *slots_.back();
    Resume(started);
    // Read before Sweep, which may free the entry. At a depth above 0 the sweep is left to the
    // outer call, as a phase may be indexing slots_.
    bool alive = !started.stopped;
    if (depth_ == 0) Sweep();
    return alive;
}

void RoutineScheduler::NoteWait(RoutineEntry& entry, WaitKind kind, double seconds, std::function<bool()> until) {
    entry.wait = kind;
    entry.until = std::move(until);
    if (kind == WaitKind::ScaledSeconds) entry.resumeAt = scaledNow_ + seconds;
    else if (kind == WaitKind::UnscaledSeconds) entry.resumeAt = unscaledNow_ + seconds;
    entry.waitSequence = ++sequence_;
    entry.waitFrame = frame_;
}

void RoutineScheduler::Resume(RoutineEntry& entry) {
    entry.wait = WaitKind::None;
    entry.running = true;
    // A routine may start another one, so the outer scheduler pointer is put back afterwards.
    auto* previous = t_running;
    t_running = this;
    ++depth_;
    entry.current.resume();
    --depth_;
    t_running = previous;
    entry.running = false;
    if (entry.root.done()) Finish(entry);
}

void RoutineScheduler::Finish(RoutineEntry& entry) {
    if (entry.stopped) return;
    // An error in a nested routine is rethrown in its parent, so only one that nobody caught
    // reaches the root and is logged.
    if (auto error = entry.root.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Failure("routine ended by an exception", e);
        } catch (...) {
            Log::Exception("routine ended by an exception");
        }
    }
    entry.stopped = true;
}

void RoutineScheduler::StopAll(Component& owner) {
    if (!owner.hasRoutines_) return;
    owner.hasRoutines_ = false;
    for (auto& entry : slots_) {
        auto& e = *entry;
        if (e.owner == &owner && !e.stopped) {
            // Only marked here: the caller may be this very routine, which then runs on to its
            // next wait and is never resumed.
            e.stopped = true;
        }
    }
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::RunFramePhase() {
    // Waits begun during the phase get a higher number and are skipped. With 7 at the start, a
    // routine that waits again gets at least 8, so even an already true condition cannot resume it
    // twice.
    const auto phaseStart = sequence_;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        RoutineEntry& e = *slots_[i];
        if (e.stopped || e.running || e.waitSequence > phaseStart) continue;
        bool ready = false;
        switch (e.wait) {
        case WaitKind::NextFrame: ready = e.waitFrame < frame_; break;
        // The tolerance absorbs rounding: 0.1f widens to about 0.1000000015, which a clock at
        // exactly 0.1 would otherwise miss by a frame.
        case WaitKind::ScaledSeconds: ready = e.waitFrame < frame_ && scaledNow_ + 1e-6 >= e.resumeAt; break;
        case WaitKind::UnscaledSeconds: ready = e.waitFrame < frame_ && unscaledNow_ + 1e-6 >= e.resumeAt; break;
        case WaitKind::Until: ready = e.until && e.until(); break;
        default: break;
        }
        if (ready) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::RunEndOfFramePhase() {
    const auto phaseStart = sequence_;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        RoutineEntry& e = *slots_[i];
        // There is no frame test here, so a wait begun earlier in the same frame resumes now, and
        // one begun in this phase waits for the next.
        if (e.stopped || e.running || e.waitSequence > phaseStart || e.wait != WaitKind::EndOfFrame) continue;
        Resume(e);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    std::erase_if(slots_, [](std::unique_ptr<RoutineEntry>& entry) {
        // Destroying a coroutine that is not suspended is undefined, so a running entry stays
        // until a later sweep.
        if (!entry->stopped || entry->running) return false;
        entry->root.destroy();
        return true;
    });
}

std::size_t RoutineScheduler::count() const noexcept {
    return std::size_t(std::count_if(slots_.begin(), slots_.end(), [](const auto& e) { return !e->stopped; }));
}

} // namespace tb
