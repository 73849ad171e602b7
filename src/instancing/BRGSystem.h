#pragma once
// The scripts' crowds: draw groups by name. Scripts create groups, add, move and remove
// agents, and call Update once per frame; OnDestroy tears every group down.

#include "src/instancing/BRGContainer.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb {

// The description of a test model for a group: one mesh and one material.
struct TestBRGInfo {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

class BRGSystem {
public:
    [[nodiscard]] static BRGSystem& Instance();
    BRGSystem() = default;
    ~BRGSystem() { OnDestroy(); }
    BRGSystem(const BRGSystem&) = delete;
    BRGSystem& operator=(const BRGSystem&) = delete;

    // Starts from no groups (shutting down any there were).
    void Init();
    // Creates and initialises a group unless the name is taken.
    void CreateBatchRendererGroup(const std::string& groupName, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                                  int maxInstanceCount, bool castShadows);
    // -1 when the group does not exist.
    int AddAgent(std::string_view groupName, Vector3 position, Vector3 forward, Vector3 scale);
    // Unknown group names are ignored.
    void RemoveAgent(std::string_view groupName, int agentId);
    void SetAgentTransform(std::string_view groupName, int agentId, Vector3 position, Vector3 forward, Vector3 scale);
    void SetAgentTransformUp(std::string_view groupName, int agentId, Vector3 position, Vector3 forward, Vector3 scale, Vector3 up);
    void SetAgentTransformAnim(std::string_view groupName, int agentId, Vector3 position, Vector3 forward, Vector3 scale,
                               Vector4 animInfo);
    // Updates every group in creation order.
    void Update();
    // Shuts every group down and forgets them.
    void OnDestroy();

    // The group of that name, or null.
    [[nodiscard]] BRGContainer* Find(std::string_view groupName) const;
    [[nodiscard]] std::size_t GroupCount() const noexcept { return m_BatchContainers.size(); }

private:
    // Creation order is the update order.
    std::vector<std::pair<std::string, std::unique_ptr<BRGContainer>>> m_BatchContainers;
};

}  // namespace tb
