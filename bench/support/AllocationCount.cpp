// Kept in a file of its own so that no caller sees the replacement inline.
#include "bench/support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
} // namespace

namespace tb::bench {
std::size_t Allocations() noexcept { return g_allocations.load(std::memory_order_relaxed); }
void CountAllocation() noexcept { g_allocations.fetch_add(1, std::memory_order_relaxed); }
} // namespace tb::bench

// The counting operator new hands out malloc memory, so free is the matching release.
void* operator new(std::size_t n) {
    tb::bench::CountAllocation();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
