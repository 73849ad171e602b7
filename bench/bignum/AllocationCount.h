#pragma once
// Heap allocations of the big-integer benchmark: operator new and GMP's allocator.
#include "bench/support/AllocationCount.h"

namespace tb::bench {
// Routes GMP's allocations through the counter; call before any GMP value exists.
void CountGmpAllocations();
} // namespace tb::bench
