/*
 * Exercises the job system with jobs whose effects are recorded in counters captured by reference.
 * Each test schedules work, waits through Complete, ParallelFor or the JobSystem destructor, and
 * only then checks the totals. That wait is what makes plain, non-atomic captures readable from
 * the test thread. Variables used by jobs are declared so that they outlive the jobs.
 */
#include "engine/jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <memory_resource>
#include <vector>

namespace tb {
namespace {

TEST(JobSystem, PollsWithoutBlockingAndCompletes) {
    JobSystem jobs(2);
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    JobHandle handle = jobs.Schedule([&] {
        // Returns at once if release is already true, so a job that starts late does not miss the
        // notification.
        release.wait(false);
        ran.fetch_add(1);
    });
    // The job is parked on `release`, so polling must say "not yet" and return at once.
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.IsCompleted());
    // The count is 1 whether the job is still queued or already parked on a worker.
    EXPECT_EQ(jobs.PendingCount(), 1);
    release = true;
    release.notify_all();
    handle.Complete();
    EXPECT_TRUE(handle.IsCompleted());
    EXPECT_EQ(ran.load(), 1);
    handle.Complete();  // finishing twice is harmless
    EXPECT_EQ(ran.load(), 1);
}

TEST(JobSystem, EmptyHandleIsCompleted) {
    JobHandle handle;
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(handle.IsCompleted());
    EXPECT_NO_THROW(handle.Complete());
}

TEST(JobSystem, RethrowsTheJobsExceptionOnceAndStaysUsable) {
    JobSystem jobs(1);
    JobHandle bad = jobs.Schedule([] { throw std::runtime_error("broken job"); });
    EXPECT_THROW(bad.Complete(), std::runtime_error);
    // The first Complete handed the exception over, so the second has nothing left to throw.
    EXPECT_NO_THROW(bad.Complete());
    int value = 0;
    JobHandle good = jobs.Schedule([&] { value = 7; });
    good.Complete();
    EXPECT_EQ(value, 7);
    // An empty function is refused at scheduling time rather than failing later on a worker.
    EXPECT_THROW((void)jobs.Schedule({}), std::invalid_argument);
}

TEST(JobSystem, ManyJobsAllRunOnceAndNeverMoreThanTheWorkerCountAtOnce) {
    constexpr int kWorkers = 2;
    JobSystem jobs(kWorkers);
    EXPECT_EQ(jobs.WorkerCount(), kWorkers);
    std::atomic<int> running{0}, peak{0};
    std::vector<int> hits(200, 0);
    std::vector<JobHandle> handles;
    for (int i = 0; i < 200; ++i) {
        handles.push_back(jobs.Schedule([&, i] {
            int now = running.fetch_add(1) + 1;
            // Raises peak to now without a lock. A failed exchange reloads seen, and the loop ends
            // once the stored peak is at least now.
            for (int seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::yield();
            // A plain int is enough, since each job writes its own slot.
            ++hits[i];
            running.fetch_sub(1);
        }));
    }
    for (auto& h : handles) h.Complete();
    EXPECT_EQ(std::accumulate(hits.begin(), hits.end(), 0), 200);
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }));
    EXPECT_LE(peak.load(), kWorkers);
}

TEST(JobSystem, DestructionWaitsForScheduledJobs) {
    std::atomic<int> done{0};
    {
        JobSystem jobs(1);
        // The handles are dropped, so the destructor at the end of the scope is the only thing
        // that waits for the 20 jobs.
        for (int i = 0; i < 20; ++i) {
            (void)jobs.Schedule([&] {
                std::this_thread::yield();
                done.fetch_add(1);
            });
        }
    }
    EXPECT_EQ(done.load(), 20);
}

TEST(JobSystem, ParallelForCoversEveryIndexOnceInBoundedBatches) {
    JobSystem jobs(2);
    struct Case {
        std::size_t count, batch;
    };
    // Covers an empty range, a range shorter than one batch, single steps, an uneven split (15
    // batches of 64 leave 40) and a batch size of 0, which must behave as at most 1 index per
    // call.
    for (Case c : {Case{0, 4}, Case{1, 4}, Case{1000, 1}, Case{1000, 64}, Case{1001, 0}}) {
        std::vector<std::atomic<int>> hits(c.count);
        std::atomic<std::size_t> largest{0};
        jobs.ParallelFor(c.count, c.batch, [&](std::size_t b, std::size_t e) {
            for (std::size_t seen = largest.load(); e - b > seen && !largest.compare_exchange_weak(seen, e - b);) {
            }
            for (std::size_t i = b; i < e; ++i) hits[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(hits[i].load(), 1) << c.count << "/" << c.batch << " at " << i;
        EXPECT_LE(largest.load(), std::max<std::size_t>(1, c.batch));
    }
    // With batches of one index some call starts at 5, and its exception must reach the caller of
    // ParallelFor.
    EXPECT_THROW(jobs.ParallelFor(10, 1, [](std::size_t b, std::size_t) {
        if (b == 5) throw std::runtime_error("batch failed");
    }),
                 std::runtime_error);
}

// Counts what a scratch arena takes from the heap and gives back.
class CountingResource : public std::pmr::memory_resource {
public:
    // Not atomic: the worker changes it during the job, and the test reads it only after Complete
    // or after the arena is gone.
    std::ptrdiff_t outstanding = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t align) override {
        outstanding += static_cast<std::ptrdiff_t>(bytes);
        return std::pmr::new_delete_resource()->allocate(bytes, align);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
        outstanding -= static_cast<std::ptrdiff_t>(bytes);
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }
    // Equality is identity, so memory counted by one instance is not taken as returnable through
    // another.
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

TEST(JobSystem, ScratchMemoryOfAJobGoesBackWhenTheRequestEnds) {
    JobSystem jobs(1);
    CountingResource heap;
    {
        ScratchArena scratch(256, &heap);
        // Declared after the arena so that it is destroyed first, while its memory still exists.
        std::pmr::vector<int> numbers(scratch.Resource());
        JobHandle h = jobs.Schedule([&] {
            for (int i = 0; i < 100000; ++i) numbers.push_back(i);
        });
        h.Complete();
        EXPECT_EQ(numbers.size(), 100000u);
        // With 4-byte ints the vector needs 400000 bytes, far beyond the 256 given to the arena,
        // so the heap must have been asked.
        EXPECT_GE(heap.outstanding, static_cast<std::ptrdiff_t>(100000 * sizeof(int)));
    }
    EXPECT_EQ(heap.outstanding, 0);
}

TEST(JobSystem, AJobMayRunAParallelLoop) {
    JobSystem jobs(1);  // the lone worker must not wait on itself
    std::atomic<long> sum{0};
    JobHandle h = jobs.Schedule([&] {
        jobs.ParallelFor(1000, 10, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i) sum.fetch_add(static_cast<long>(i));
        });
    });
    h.Complete();
    // The sum of 0 to 999 is 499500; a skipped or repeated batch would change it.
    EXPECT_EQ(sum.load(), 999L * 1000 / 2);
}

TEST(JobSystem, DefaultWorkerCountLeavesTheMainThreadACore) {
    EXPECT_GE(JobSystem::DefaultWorkerCount(), 1);
    unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when unknown; for 0 or 1 the upper bound would contradict
    // the minimum of one worker.
    if (hw > 1) {
        EXPECT_LE(JobSystem::DefaultWorkerCount(), static_cast<int>(hw) - 1);
    }
}

}  // namespace
}  // namespace tb
