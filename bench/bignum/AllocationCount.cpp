// Kept in a file of its own so that no caller sees the replacement inline.
#include "bench/bignum/AllocationCount.h"

#include <gmp.h>

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;

void* CountedGmpAlloc(std::size_t n) {
    ++g_allocations;
    return std::malloc(n);
}
void* CountedGmpRealloc(void* p, std::size_t, std::size_t n) {
    ++g_allocations;
    return std::realloc(p, n);
}
void GmpFree(void* p, std::size_t) { std::free(p); }
} // namespace

namespace tb::bench {
std::size_t Allocations() noexcept { return g_allocations; }
void CountGmpAllocations() { mp_set_memory_functions(CountedGmpAlloc, CountedGmpRealloc, GmpFree); }
} // namespace tb::bench

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
