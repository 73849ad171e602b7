#pragma once
// Background jobs on a bounded pool of worker threads. A job is scheduled from the
// main thread, polled with IsCompleted() (never blocks) and finished with Complete()
// (blocks, and rethrows what the job threw). The pool keeps one hardware thread free
// so the frame loop is never starved by background work.

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <memory_resource>

namespace tb {

class JobSystem;

class JobHandle {
public:
    JobHandle() = default;

    // An empty handle (never scheduled) counts as completed.
    [[nodiscard]] bool IsValid() const noexcept { return m_state != nullptr; }
    [[nodiscard]] bool IsCompleted() const noexcept;
    // Waits for the job; rethrows its exception the first time it is completed.
    void Complete();

private:
    friend class JobSystem;
    struct State {
        std::atomic<bool> done{false};
        std::exception_ptr error;
        bool errorTaken = false;
    };
    explicit JobHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

class JobSystem {
public:
    // Hardware threads minus one for the main thread, at least one.
    [[nodiscard]] static int DefaultWorkerCount() noexcept;
    // The process's pool, made on first use; engine code that has no pool of its own uses it.
    [[nodiscard]] static JobSystem& Shared();

    explicit JobSystem(int workerCount = DefaultWorkerCount());
    ~JobSystem();  // waits for every scheduled job
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    [[nodiscard]] int WorkerCount() const noexcept { return m_workers; }

    // Runs `work` once on a worker thread. Throws std::invalid_argument for an empty function.
    [[nodiscard]] JobHandle Schedule(std::function<void()> work);

    // Calls body(begin, end) over [0, count) in batches of at most batchSize indices,
    // on the workers and the calling thread; returns when every batch ran, rethrowing
    // the first exception a batch threw.
    void ParallelFor(std::size_t count, std::size_t batchSize,
                     const std::function<void(std::size_t begin, std::size_t end)>& body);

    // Jobs whose task has not returned yet; a job reads as completed a moment before it
    // stops counting here.
    [[nodiscard]] int PendingCount() const noexcept;

private:
    struct Pending {
        std::atomic<int> count{0};
    };
    int m_workers;
    struct Arena;
    std::unique_ptr<Arena> m_arena;
    std::shared_ptr<Pending> m_pending;
};

// Scratch memory for one request: containers of a job allocate from it, and it gives
// everything back at once when the request is finished.
class ScratchArena {
public:
    explicit ScratchArena(std::size_t initialBytes = 16 * 1024,
                          std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
        : m_resource(initialBytes, upstream) {}
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;
    [[nodiscard]] std::pmr::memory_resource* Resource() noexcept { return &m_resource; }

private:
    std::pmr::monotonic_buffer_resource m_resource;
};

}  // namespace tb
