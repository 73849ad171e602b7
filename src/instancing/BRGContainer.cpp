/*
 * Draws many copies of one mesh and material through a DrawGroup, with the data of all instances
 * in one GPU buffer split into windows, one batch per window. Init builds the buffer and batches,
 * and the agent methods change only the records in m_items. Update packs those records into the
 * buffer, so a change reaches the GPU data at the next Update. The group calls OnPerformCulling
 * for draw commands. Agents stay densely packed: m_slots maps an id to its index in m_items, which
 * is also its instance position in the buffer.
 */
#include "src/instancing/BRGContainer.h"

#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"
#include "src/instancing/PackBatchBufferJob.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tb {

bool BRGContainer::Init(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, int maxInstanceCount, bool castShadows) {
    const RenderSystem* render = RenderSystem::Current();
    // Without a render system the default capabilities decide the buffer kind. A negative window
    // size is clamped to 0 below, since the cast to unsigned would make it huge.
    const RenderCaps caps = render ? render->caps() : RenderCaps{};
    return Init(std::move(mesh), std::move(mat), maxInstanceCount, castShadows,
                caps.storageBuffers ? InstanceBufferKind::Storage : InstanceBufferKind::Constant,
                static_cast<std::uint32_t>(std::max(caps.constantBufferWindowSize, 0)));
}

bool BRGContainer::Init(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, int maxInstanceCount, bool castShadows,
                        InstanceBufferKind kind, std::uint32_t constantWindowSize) {
    if (maxInstanceCount < 1) throw std::invalid_argument("maxInstanceCount must be at least 1, got " + std::to_string(maxInstanceCount));
    const InstanceLayout layout = InstanceLayout::Make(static_cast<std::uint32_t>(maxInstanceCount), kind, constantWindowSize);
    // The capacity check and the layout come before this, so a rejected capacity leaves a running
    // container as it was.
    Shutdown();
    m_layout = layout;
    m_MaxInstanceCount = maxInstanceCount;
    m_CastShadows = castShadows;
    // The callback holds this, so the container must stay at the same address while the group
    // exists.
    m_BatchRendererGroup = std::make_unique<DrawGroup>(
        [this](const CullingContext&, DrawCommandOutput& out) { OnPerformCulling(out); });
    // A storage buffer is raw 4-byte words; a constant buffer 16-byte vectors.
    const bool storage = kind == InstanceBufferKind::Storage;
    // The count is in elements, not bytes: a totalSize of 4096 gives 1024 words or 256 vectors.
    m_GPUPersistentInstanceData = std::make_shared<GraphicsBuffer>(
        storage ? GraphicsBuffer::Target::Raw : GraphicsBuffer::Target::Constant,
        static_cast<int>(m_layout.totalSize / (storage ? 4 : 16)), storage ? 4 : 16);
    m_items.reserve(static_cast<std::size_t>(maxInstanceCount));
    m_slots.reserve(static_cast<std::size_t>(maxInstanceCount));
    const std::vector<MetadataValue> metadata = {
        {kObjectToWorld, kPerInstanceBit | 0},
        {kWorldToObject, kPerInstanceBit | m_layout.WorldToObjectOffset()},
        {kBaseColor, kPerInstanceBit | m_layout.BaseColorOffset()},
    };
    // Batch w must stand at index w, because OnPerformCulling looks batches up by window number. A
    // constant buffer binds only its own window's range, so the metadata offsets count from the
    // start of a window.
    for (std::uint32_t w = 0; w < m_layout.windowCount; ++w) {
        m_BatchIDs.push_back(storage ? m_BatchRendererGroup->AddBatch(metadata, m_GPUPersistentInstanceData)
                                     : m_BatchRendererGroup->AddBatch(metadata, m_GPUPersistentInstanceData,
                                                                      w * m_layout.windowSize, m_layout.windowSize));
    }
    m_BatchRendererGroup->SetGlobalBounds({Vector3::zero(), Vector3{524288, 524288, 524288}});
    // A null mesh or material is accepted and simply not registered; Shutdown skips ids equal to
    // kInvalidID.
    if (mesh) m_MeshID = m_BatchRendererGroup->RegisterMesh(std::move(mesh));
    if (mat) m_MaterialID = m_BatchRendererGroup->RegisterMaterial(std::move(mat));
    m_Initialized = true;
    return true;
}

// Returns the new id, or -1 when not initialized or full. The passed position and scale are not
// used: the agent starts on a grid derived from the current count, so the 23rd stands at (2, 0,
// 3), until a SetAgentTransform call moves it.
int BRGContainer::AddAgent(Vector3 /*position*/, Vector3 forward, Vector3 /*scale*/) {
    if (!m_Initialized) return -1;
    if (m_CurInstanceCount >= m_MaxInstanceCount) {
        Log::Warning("BRGContainer is full, agent not added: capacity " + std::to_string(m_MaxInstanceCount));
        return -1;
    }
    const int n = ++m_CurInstanceCount;
    ItemData item;
    // Shutdown does not reset this counter, so ids from before a new Init do not match later
    // agents.
    item.id = ++m_ItemIndex;
    item.isAvailable = 1;
    item.position = {static_cast<float>(n / 10), 0, static_cast<float>(n % 10)};
    item.forward = forward;
    // The size before the push is the index the new record will get.
    m_slots.emplace(item.id, static_cast<std::uint32_t>(m_items.size()));
    m_items.push_back(item);
    return item.id;
}

void BRGContainer::RemoveAgent(int agentId) {
    if (!m_Initialized) return;
    const auto at = m_slots.find(agentId);
    if (at == m_slots.end()) {
        Log::Error("try to remove by non-existent key");
        return;
    }
    const std::uint32_t slot = at->second;
    m_slots.erase(at);
    // The last record fills the gap to keep the array dense. With ids 1, 2, 3, 4, removing 2 moves
    // id 4 to slot 1 and updates its entry. When the removed agent is itself the last, this is
    // skipped, as it would put the erased id back into m_slots.
    if (slot + 1 != m_items.size()) {
        m_items[slot] = m_items.back();
        m_slots[m_items[slot].id] = slot;
    }
    m_items.pop_back();
    --m_CurInstanceCount;
}

// The pointer leads into m_items, and a removal may put another agent in that slot, so don't keep
// it.
ItemData* BRGContainer::Find(int agentId) {
    const auto at = m_slots.find(agentId);
    return at == m_slots.end() ? nullptr : &m_items[at->second];
}

const ItemData* BRGContainer::FindAgent(int agentId) const {
    const auto at = m_slots.find(agentId);
    return at == m_slots.end() ? nullptr : &m_items[at->second];
}

void BRGContainer::Rewrite(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector3 up, const Vector4* animInfo) {
    if (!m_Initialized) return;
    ItemData* item = Find(agentId);
    if (!item) {
        Log::Error("try to set transform by non-existent key " + std::to_string(agentId));
        return;
    }
    item->position = position;
    item->forward = forward;
    item->scale = scale;
    item->up = up;
    // Without animInfo the agent keeps the animation values it already had.
    if (animInfo) item->animaInfo = *animInfo;
}

void BRGContainer::SetAgentTransform(int agentId, Vector3 position, Vector3 forward, Vector3 scale) {
    // The up vector is overwritten as well, so one set earlier through SetAgentTransformUp is
    // lost.
    Rewrite(agentId, position, forward, scale, Vector3::up(), nullptr);
}

void BRGContainer::SetAgentTransformUp(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector3 up) {
    Rewrite(agentId, position, forward, scale, up, nullptr);
}

void BRGContainer::SetAgentTransformAnim(int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector4 animInfo) {
    Rewrite(agentId, position, forward, scale, Vector3::up(), &animInfo);
}

void BRGContainer::Update() {
    if (!m_Initialized) return;
    SubmitGPUData();
}

bool BRGContainer::SubmitGPUData() {
    // Adding stops at the capacity, so this never happens; if it did, the buffer would keep
    // the last frame rather than be written past its windows.
    if (m_items.size() > static_cast<std::size_t>(m_MaxInstanceCount)) return false;
    // The agents are packed straight into the windows in use, in the buffer's own bytes:
    // the upload is that range, with no copy in between.
    const std::size_t used = std::size_t{m_layout.WindowsInUse(m_items.size())} * m_layout.windowSize;
    // With no agents there is nothing to upload, and that counts as success; false is returned
    // only above the capacity.
    if (used == 0) return true;
    const std::span<std::uint8_t> bytes = m_GPUPersistentInstanceData->BeginWrite(0, used);
    PackBatchBufferJob{m_items, m_layout, bytes.data()}.Run(m_jobs);
    return true;
}

void BRGContainer::Shutdown() {
    if (!m_Initialized) return;
    // Batches, material and mesh are taken off while the group still exists; only then are the
    // group and the buffer released.
    for (BatchID id : m_BatchIDs) m_BatchRendererGroup->RemoveBatch(id);
    m_BatchIDs.clear();
    if (m_MaterialID != kInvalidID) m_BatchRendererGroup->UnregisterMaterial(m_MaterialID);
    if (m_MeshID != kInvalidID) m_BatchRendererGroup->UnregisterMesh(m_MeshID);
    m_MaterialID = m_MeshID = kInvalidID;
    m_BatchRendererGroup.reset();
    m_GPUPersistentInstanceData.reset();
    m_items = {};
    m_slots = {};
    m_CurInstanceCount = 0;
    m_Initialized = false;
}

// Emits every agent without testing it against the view. The counts come from m_CurInstanceCount,
// which must stay equal to m_items.size() for the commands to match the packed data.
void BRGContainer::OnPerformCulling(DrawCommandOutput& out) const {
    if (!m_Initialized) return;
    const std::uint32_t count = static_cast<std::uint32_t>(m_CurInstanceCount);
    const std::uint32_t windows = m_layout.WindowsInUse(count);
    DrawRange range;
    // Taken before any command is added, since the output may already hold others; the range is
    // written even when it has no commands.
    range.drawCommandsBegin = static_cast<int>(out.commands.size());
    range.drawCommandsCount = static_cast<int>(windows);
    range.filter.renderingLayerMask = 1;
    range.filter.layer = 0;
    range.filter.castShadows = m_CastShadows;
    range.filter.receiveShadows = true;
    range.filter.staticShadowCaster = false;
    range.filter.allDepthSorted = false;
    out.ranges.push_back(range);
    if (windows == 0) return;
    // One list of slots 0 .. k-1, shared by every command: each window's slots start at 0.
    const std::uint32_t visible = std::min(count, m_layout.perWindow);
    const int visibleBegin = static_cast<int>(out.visibleInstances.size());
    for (std::uint32_t i = 0; i < visible; ++i) out.visibleInstances.push_back(static_cast<int>(i));
    for (std::uint32_t w = 0; w < windows; ++w) {
        DrawCommand cmd;
        cmd.batch = m_BatchIDs[w];
        cmd.material = m_MaterialID;
        cmd.mesh = m_MeshID;
        cmd.submesh = 0;
        cmd.visibleOffset = visibleBegin;
        // The last window takes the remainder: 250 agents at 100 per window give 100, 100 and 50,
        // each reading the shared list from its start.
        cmd.visibleCount = static_cast<int>(std::min(m_layout.perWindow, count - w * m_layout.perWindow));
        cmd.splitVisibilityMask = 0xff;
        cmd.flags = 0;
        cmd.sortingPosition = 0;
        out.commands.push_back(cmd);
    }
}

}  // namespace tb
