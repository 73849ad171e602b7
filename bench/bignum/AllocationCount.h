#pragma once
// Heap allocations of the benchmark process: operator new and GMP's allocator.

#include <cstddef>

namespace tb::bench {
// Allocations so far.
[[nodiscard]] std::size_t Allocations() noexcept;
// Routes GMP's allocations through the counter; call before any GMP value exists.
void CountGmpAllocations();
} // namespace tb::bench
