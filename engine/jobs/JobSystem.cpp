#include "engine/jobs/JobSystem.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <stdexcept>

namespace tb {

struct JobSystem::Arena {
    tbb::task_arena arena;
};

bool JobHandle::IsCompleted() const noexcept {
    return !m_state || m_state->done.load(std::memory_order_acquire);
}

void JobHandle::Complete() {
    if (!m_state) return;
    m_state->done.wait(false, std::memory_order_acquire);
    if (m_state->error && !m_state->errorTaken) {
        m_state->errorTaken = true;
        std::rethrow_exception(m_state->error);
    }
}

int JobSystem::DefaultWorkerCount() noexcept {
    return std::max(1, tbb::info::default_concurrency() - 1);
}

JobSystem& JobSystem::Shared() {
    static JobSystem shared;
    return shared;
}

JobSystem::JobSystem(int workerCount)
    : m_workers(std::max(1, workerCount)), m_arena(std::make_unique<Arena>()),
      m_pending(std::make_shared<Pending>()) {
    // One slot is kept for the thread that calls ParallelFor; enqueued jobs only get
    // the worker slots, so they never take more than m_workers threads.
    m_arena->arena.initialize(m_workers + 1, 1);
}

JobSystem::~JobSystem() {
    for (int n = m_pending->count.load(); n != 0; n = m_pending->count.load()) m_pending->count.wait(n);
}

int JobSystem::PendingCount() const noexcept { return m_pending->count.load(); }

JobHandle JobSystem::Schedule(std::function<void()> work) {
    if (!work) throw std::invalid_argument("JobSystem::Schedule: empty job");
    auto state = std::make_shared<JobHandle::State>();
    m_pending->count.fetch_add(1);
    // The task holds its own references so a finished job never touches a destroyed pool.
    auto task = std::make_shared<std::function<void()>>(std::move(work));
    m_arena->arena.enqueue([state, task, pending = m_pending] {
        try {
            (*task)();
        } catch (...) {
            state->error = std::current_exception();
        }
        *task = nullptr;  // release the job's captures before its completion is visible
        state->done.store(true, std::memory_order_release);
        state->done.notify_all();
        pending->count.fetch_sub(1);
        pending->count.notify_all();
    });
    return JobHandle(std::move(state));
}

void JobSystem::ParallelFor(std::size_t count, std::size_t batchSize,
                            const std::function<void(std::size_t, std::size_t)>& body) {
    if (count == 0) return;
    batchSize = std::max<std::size_t>(1, batchSize);
    m_arena->arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count, batchSize),
            [&](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); },
            tbb::simple_partitioner());
    });
}

}  // namespace tb
