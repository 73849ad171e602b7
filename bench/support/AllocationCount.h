#pragma once
// Heap allocations of the benchmark process: every operator new is counted (the replacement
// lives in AllocationCount.cpp, linked into each benchmark that uses this header).
#include <cstddef>

namespace tb::bench {
// Allocations so far, from any thread.
[[nodiscard]] std::size_t Allocations() noexcept;
// Counts one allocation made outside operator new (another library's allocator hook).
void CountAllocation() noexcept;
} // namespace tb::bench
