/*
 * Gives GMP malloc-based functions that count each allocation and reallocation but not frees; all
 * three stay on the C heap, so blocks pass between them.
 */
#include "bench/bignum/AllocationCount.h"

#include <gmp.h>

#include <cstdlib>

namespace {
void* CountedGmpAlloc(std::size_t n) {
    tb::bench::CountAllocation();
    return std::malloc(n);
}
void* CountedGmpRealloc(void* p, std::size_t, std::size_t n) {
    tb::bench::CountAllocation();
    return std::realloc(p, n);
}
void GmpFree(void* p, std::size_t) { std::free(p); }
} // namespace

namespace tb::bench {
void CountGmpAllocations() { mp_set_memory_functions(CountedGmpAlloc, CountedGmpRealloc, GmpFree); }
} // namespace tb::bench
