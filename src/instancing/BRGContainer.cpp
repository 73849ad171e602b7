#include "src/instancing/BRGContainer.h"

#include "engine/log/Log.h"
#include "src/instancing/PackBatchBufferJob.h"

#include <algorithm>
#include <string>

namespace tb {

bool BRGContainer::Init(int maxInstanceCount, bool castShadows, InstanceBufferKind kind, std::uint32_t constantWindowSize) {
    if (maxInstanceCount < 1) throw std::invalid_argument("maxInstanceCount must be at least 1, got " + std::to_string(maxInstanceCount));
    Shutdown();
    m_layout = InstanceLayout::Make(static_cast<std::uint32_t>(maxInstanceCount), kind, constantWindowSize);
    m_MaxInstanceCount = maxInstanceCount;
    m_CastShadows = castShadows;
    m_items.reserve(static_cast<std::size_t>(maxInstanceCount));
    m_slots.reserve(static_cast<std::size_t>(maxInstanceCount));
    m_packed.assign(m_layout.totalSize, 0);
    m_BatchIDs.clear();
    for (std::uint32_t w = 0; w < m_layout.windowCount; ++w) m_BatchIDs.push_back(w + 1);
    m_Initialized = true;
    return true;
}

int BRGContainer::AddAgent(Vector3 /*position*/, Vector3 forward, Vector3 /*scale*/) {
    if (!m_Initialized) return -1;
    if (m_CurInstanceCount >= m_MaxInstanceCount) {
        Log::Warning("BRGContainer is full, agent not added: capacity " + std::to_string(m_MaxInstanceCount));
        return -1;
    }
    const int n = ++m_CurInstanceCount;
    ItemData item;
    item.id = ++m_ItemIndex;
    item.isAvailable = 1;
    item.position = {static_cast<float>(n / 10), 0, static_cast<float>(n % 10)};
    item.forward = forward;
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
    if (slot + 1 != m_items.size()) {
        m_items[slot] = m_items.back();
        m_slots[m_items[slot].id] = slot;
    }
    m_items.pop_back();
    --m_CurInstanceCount;
}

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
    if (animInfo) item->animaInfo = *animInfo;
}

void BRGContainer::SetAgentTransform(int agentId, Vector3 position, Vector3 forward, Vector3 scale) {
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
    // Adding stops at the capacity, so the packed bytes never run past the buffer.
    if (m_items.size() > static_cast<std::size_t>(m_MaxInstanceCount)) return;
    PackBatchBufferJob{m_items, m_layout, m_packed.data()}.Run(m_jobs);
    SubmitGPUData();
}

bool BRGContainer::SubmitGPUData() {
    return true;
}

void BRGContainer::Shutdown() {
    if (!m_Initialized) return;
    m_BatchIDs.clear();
    m_items = {};
    m_slots = {};
    m_packed = {};
    m_CurInstanceCount = 0;
    m_Initialized = false;
}

BRGCullingOutput BRGContainer::OnPerformCulling() const {
    BRGCullingOutput out;
    if (!m_Initialized) return out;
    const std::uint32_t count = static_cast<std::uint32_t>(m_CurInstanceCount);
    const std::uint32_t windows = m_layout.WindowsInUse(count);
    BRGDrawRange range;
    range.drawCommandsBegin = 0;
    range.drawCommandsCount = windows;
    range.castShadows = m_CastShadows;
    out.drawRanges.push_back(range);
    if (windows == 0) return out;
    const std::uint32_t visible = std::min(count, m_layout.perWindow);
    out.visibleInstances.resize(visible);
    for (std::uint32_t i = 0; i < visible; ++i) out.visibleInstances[i] = static_cast<std::int32_t>(i);
    for (std::uint32_t w = 0; w < windows; ++w) {
        BRGDrawCommand cmd;
        cmd.batchID = m_BatchIDs[w];
        cmd.visibleCount = std::min(m_layout.perWindow, count - w * m_layout.perWindow);
        out.drawCommands.push_back(cmd);
    }
    return out;
}

}  // namespace tb
