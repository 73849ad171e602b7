#pragma once
// Keeps the running routines of a scene and resumes them in the frame's routine phases.
#include "engine/routine/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tb {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. Returns false when it already finished.
    bool Start(Component& owner, Routine routine);
    void StopAll(Component& owner);

    // The engine sets the clock before each frame's routine phases.
    void SetClock(std::int64_t frame, double scaledTime, double unscaledTime) noexcept {
        frame_ = frame;
        scaledNow_ = scaledTime;
        unscaledNow_ = unscaledTime;
    }
    // Frame waits, second waits and conditions (after the updates).
    void RunFramePhase();
    // End-of-frame waits (after the late updates).
    void RunEndOfFramePhase();

    [[nodiscard]] std::size_t count() const noexcept;

    // The scheduler whose routine is running now (for awaiters).
    [[nodiscard]] static RoutineScheduler* Running() noexcept;

private:
    friend struct detail::WaitAwaiter;
    void Resume(RoutineEntry& entry);
    void Finish(RoutineEntry& entry);
    void Sweep();
    void NoteWait(RoutineEntry& entry, WaitKind kind, double seconds, std::function<bool()> until);

    std::vector<std::unique_ptr<RoutineEntry>> slots_;
    std::uint64_t sequence_ = 0;
    std::int64_t frame_ = 0;
    double scaledNow_ = 0, unscaledNow_ = 0;
    int depth_ = 0;
};

} // namespace tb
