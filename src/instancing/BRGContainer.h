#pragma once
// One crowd draw group: a mesh and a material drawn once per agent. Agents live in a
// fixed-capacity table keyed by id; every Update packs them all (a parallel job), uploads
// the packed bytes into the group's instance buffer, and the culling answer draws every
// agent with one instanced command per buffer window.

#include "engine/jobs/JobSystem.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/GraphicsBuffer.h"
#include "src/instancing/InstanceLayout.h"
#include "src/instancing/ItemData.h"
#include "src/instancing/PackedMatrix.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace tb {

class BRGContainer {
public:
    static constexpr std::uint32_t GPU_ITEM_SIZE = InstanceLayout::kItemSize;
    static constexpr std::uint32_t PACKED_MATRIX_SIZE = InstanceLayout::kPackedMatrixSize;
    static constexpr std::uint32_t FLOAT4_SIZE = InstanceLayout::kFloat4Size;
    // The shader properties of the three per-instance arrays.
    static constexpr const char* kObjectToWorld = "_ObjectToWorld";
    static constexpr const char* kWorldToObject = "_WorldToObject";
    static constexpr const char* kBaseColor = "_BaseColor";

    explicit BRGContainer(JobSystem& jobs = JobSystem::Shared()) : m_jobs(jobs) {}
    ~BRGContainer() { Shutdown(); }
    BRGContainer(const BRGContainer&) = delete;
    BRGContainer& operator=(const BRGContainer&) = delete;

    // Makes the engine's draw group and the instance buffer for maxInstanceCount agents,
    // laid out for the running renderer's buffers (storage buffers without one). Always
    // true; throws std::invalid_argument for a capacity below 1.
    bool Init(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, int maxInstanceCount, bool castShadows);
    // The same with the buffer layout given.
    bool Init(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, int maxInstanceCount, bool castShadows,
              InstanceBufferKind kind, std::uint32_t constantWindowSize = InstanceLayout::kDefaultConstantWindow);

    // The new agent's id (from 1, never reused), or -1 when not initialised or full. The
    // agent starts at a fixed place by its number; position and scale are not read.
    int AddAgent(Vector3 position, Vector3 forward, Vector3 scale);
    void RemoveAgent(int agentId);
    void SetAgentTransform(int agentId, Vector3 position, Vector3 forward, Vector3 scale);
    void SetAgentTransformUp(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector3 up);
    void SetAgentTransformAnim(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector4 animInfo);

    // Packs every agent into the instance buffer (a parallel job, waited for here).
    void Update();
    // Releases everything; the last call on a container.
    void Shutdown();

    // The culling call's answer: one range, one command per window in use.
    void OnPerformCulling(DrawCommandOutput& out) const;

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
    // The instance data as last packed, in the buffer's window layout (empty before Init).
    [[nodiscard]] std::span<const std::uint8_t> PackedBytes() const noexcept {
        return m_GPUPersistentInstanceData ? m_GPUPersistentInstanceData->bytes() : std::span<const std::uint8_t>{};
    }
    [[nodiscard]] const std::shared_ptr<GraphicsBuffer>& Buffer() const noexcept { return m_GPUPersistentInstanceData; }
    [[nodiscard]] DrawGroup* Group() const noexcept { return m_BatchRendererGroup.get(); }
    [[nodiscard]] const std::vector<BatchID>& BatchIDs() const noexcept { return m_BatchIDs; }
    [[nodiscard]] MeshID MeshId() const noexcept { return m_MeshID; }
    [[nodiscard]] MaterialID MaterialId() const noexcept { return m_MaterialID; }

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
    std::unique_ptr<DrawGroup> m_BatchRendererGroup;
    std::shared_ptr<GraphicsBuffer> m_GPUPersistentInstanceData;
    std::vector<BatchID> m_BatchIDs;
    MeshID m_MeshID = kInvalidID;
    MaterialID m_MaterialID = kInvalidID;
};

}  // namespace tb
