/*
 * Routes calls made by group name to the container registered under that name. Each agent call
 * looks the name up afresh through Find and forwards to the container, or does nothing when there
 * is none. The containers sit in one vector in creation order, which Update and OnDestroy both
 * walk; Init is the same teardown as OnDestroy.
 */
#include "src/instancing/BRGSystem.h"

namespace tb {

BRGSystem& BRGSystem::Instance() {
    static BRGSystem instance;
    return instance;
}

void BRGSystem::Init() { OnDestroy(); }

BRGContainer* BRGSystem::Find(std::string_view groupName) const {
    // Names are unique because creation checks first, so the first match is the only one. The
    // vector owns the container, so the pointer is good until OnDestroy.
    for (const auto& [name, group] : m_BatchContainers)
        if (name == groupName) return group.get();
    return nullptr;
}

void BRGSystem::CreateBatchRendererGroup(const std::string& groupName, std::shared_ptr<Mesh> mesh,
                                         std::shared_ptr<Material> mat, int maxInstanceCount, bool castShadows) {
    if (Find(groupName)) return;
    auto group = std::make_unique<BRGContainer>();
    // Init throws for a capacity below 1, so it runs before the group is listed.
    group->Init(std::move(mesh), std::move(mat), maxInstanceCount, castShadows);
    m_BatchContainers.emplace_back(groupName, std::move(group));
}

int BRGSystem::AddAgent(std::string_view groupName, Vector3 position, Vector3 forward, Vector3 scale) {
    BRGContainer* group = Find(groupName);
    return group ? group->AddAgent(position, forward, scale) : -1;
}

void BRGSystem::RemoveAgent(std::string_view groupName, int agentId) {
    if (BRGContainer* group = Find(groupName)) group->RemoveAgent(agentId);
}

void BRGSystem::SetAgentTransform(std::string_view groupName, int agentId, Vector3 position, Vector3 forward, Vector3 scale) {
    if (BRGContainer* group = Find(groupName)) group->SetAgentTransform(agentId, position, forward, scale);
}

void BRGSystem::SetAgentTransformUp(std::string_view groupName, int agentId, Vector3 position, Vector3 forward, Vector3 scale,
                                    Vector3 up) {
    if (BRGContainer* group = Find(groupName)) group->SetAgentTransformUp(agentId, position, forward, scale, up);
}

void BRGSystem::SetAgentTransformAnim(std::string_view groupName, int agentId, Vector3 position, Vector3 forward,
                                      Vector3 scale, Vector4 animInfo) {
    if (BRGContainer* group = Find(groupName)) group->SetAgentTransformAnim(agentId, position, forward, scale, animInfo);
}

void BRGSystem::Update() {
    for (const auto& entry : m_BatchContainers) entry.second->Update();
}

void BRGSystem::OnDestroy() {
    // The container's destructor calls Shutdown again during clear, so Shutdown must tolerate a
    // repeat.
    for (const auto& entry : m_BatchContainers) entry.second->Shutdown();
    m_BatchContainers.clear();
}

}  // namespace tb
