#pragma once
// Packs agents into the group's instance data: for each index, the object-to-world matrix
// of (position, a rotation facing (1, 1, 1) turned by the agent's up, scale), its inverse,
// and the agent's float4, written straight into their places in the buffer's window layout.
// Indices write disjoint bytes, so batches run in parallel.

#include "engine/jobs/JobSystem.h"
#include "src/instancing/InstanceLayout.h"
#include "src/instancing/ItemData.h"
#include "src/instancing/PackedMatrix.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tb {

struct PackBatchBufferJob {
    static constexpr std::size_t kBatchSize = 128;

    std::span<const ItemData> items;
    InstanceLayout layout;
    std::uint8_t* buffer = nullptr;   // layout.totalSize bytes

    void Execute(std::size_t index) const noexcept { Execute(index, index + 1); }
    void Execute(std::size_t begin, std::size_t end) const noexcept;
    // Runs every index as a parallel loop and returns when all are packed.
    void Run(JobSystem& jobs) const;

    // The matrices for one agent: object-to-world and world-to-object (all zero when a
    // scale component is zero, as a singular matrix has no inverse).
    static void Compose(const ItemData& item, PackedMatrix& objectToWorld, PackedMatrix& worldToObject) noexcept;
};

}  // namespace tb
