#pragma once
// One crowd draw group: a mesh and a material drawn once per agent. Agents live in a
// fixed-capacity table keyed by id; every Update packs them all (a parallel job), uploads
// the packed bytes into the group's instance buffer, and the culling answer draws every
// agent with one instanced command per buffer window.

#include "engine/jobs/JobSystem.h"
#include "src/instancing/InstanceLayout.h"
#include "src/instancing/ItemData.h"
#include "src/instancing/PackedMatrix.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace tb {

// What the culling call answers for one group.
struct BRGDrawRange {
    std::uint32_t drawCommandsBegin = 0;
    std::uint32_t drawCommandsCount = 0;
    std::uint32_t renderingLayerMask = 1;
    std::int32_t layer = 0;
    bool motionVectorsFromCamera = true;
    bool castShadows = false;
    bool receiveShadows = true;
    bool staticShadowCaster = false;
    bool allDepthSorted = false;
};

struct BRGDrawCommand {
    std::uint32_t batchID = 0;
    std::uint32_t materialID = 0;
    std::uint32_t meshID = 0;
    std::uint16_t submeshIndex = 0;
    std::uint32_t visibleOffset = 0;
    std::uint32_t visibleCount = 0;
    std::uint16_t splitVisibilityMask = 0xff;
    std::uint32_t flags = 0;
    std::int32_t sortingPosition = 0;
};

struct BRGCullingOutput {
    std::vector<BRGDrawRange> drawRanges;
    std::vector<std::int32_t> visibleInstances;
    std::vector<BRGDrawCommand> drawCommands;
};

class BRGContainer {
public:
    static constexpr std::uint32_t GPU_ITEM_SIZE = InstanceLayout::kItemSize;
    static constexpr std::uint32_t PACKED_MATRIX_SIZE = InstanceLayout::kPackedMatrixSize;
    static constexpr std::uint32_t FLOAT4_SIZE = InstanceLayout::kFloat4Size;
    // Per-instance metadata: the high bit marks a property as read per instance.
    static constexpr std::uint32_t kPerInstanceBit = 0x80000000u;

    explicit BRGContainer(JobSystem& jobs = JobSystem::Shared()) : m_jobs(jobs) {}
    ~BRGContainer() { Shutdown(); }
    BRGContainer(const BRGContainer&) = delete;
    BRGContainer& operator=(const BRGContainer&) = delete;

    // Lays out the buffer for maxInstanceCount agents. Always true; throws
    // std::invalid_argument for a capacity below 1.
    bool Init(int maxInstanceCount, bool castShadows, InstanceBufferKind kind = InstanceBufferKind::Storage,
              std::uint32_t constantWindowSize = InstanceLayout::kDefaultConstantWindow);

    // The new agent's id (from 1, never reused), or -1 when not initialised or full. The
    // agent starts at a fixed place by its number; position and scale are not read.
    int AddAgent(Vector3 position, Vector3 forward, Vector3 scale);
    void RemoveAgent(int agentId);
    void SetAgentTransform(int agentId, Vector3 position, Vector3 forward, Vector3 scale);
    void SetAgentTransformUp(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector3 up);
    void SetAgentTransformAnim(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector4 animInfo);

    // Packs every agent and uploads the instance data.
    void Update();
    // Releases everything; the last call on a container.
    void Shutdown();

    // The culling call's answer: one range, one command per window in use.
    [[nodiscard]] BRGCullingOutput OnPerformCulling() const;

    [[nodiscard]] bool IsInitialized() const noexcept { return m_Initialized; }
    [[nodiscard]] const InstanceLayout& Layout() const noexcept { return m_layout; }
    [[nodiscard]] int CurInstanceCount() const noexcept { return m_CurInstanceCount; }
    [[nodiscard]] int MaxInstanceCount() const noexcept { return m_MaxInstanceCount; }
    [[nodiscard]] int ItemIndex() const noexcept { return m_ItemIndex; }
    [[nodiscard]] bool CastShadows() const noexcept { return m_CastShadows; }
    // The stored agent, or null.
    [[nodiscard]] const ItemData* FindAgent(int agentId) const;
    // Agents in the order they are packed (slot k of the last Update is entry k then).
    [[nodiscard]] std::span<const ItemData> Agents() const noexcept { return m_items; }
    // The instance data as last packed, in the buffer's window layout.
    [[nodiscard]] std::span<const std::uint8_t> PackedBytes() const noexcept { return m_packed; }

private:
    ItemData* Find(int agentId);
    void Rewrite(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector3 up, const Vector4* animInfo);
    bool SubmitGPUData();

    JobSystem& m_jobs;
    bool m_CastShadows = false;
    bool m_Initialized = false;
    int m_MaxInstanceCount = 0;
    int m_CurInstanceCount = 0;
    int m_ItemIndex = 0;
    InstanceLayout m_layout;
    // Agents densely, and where each id sits: a removal moves the last agent into the gap.
    std::vector<ItemData> m_items;
    std::unordered_map<std::int32_t, std::uint32_t> m_slots;
    std::vector<std::uint8_t> m_packed;
    std::vector<std::uint32_t> m_BatchIDs;
};

}  // namespace tb
