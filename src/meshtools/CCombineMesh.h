#pragma once
// Fewer draw calls for scenes built of many small parts: under this component's object,
// all mesh renderers whose materials' names begin with the same word are combined into
// one mesh on one "MergeMesh" object, and the parts are hidden. The parts stay, so
// scripts can switch between the merged and the source objects.
//
// CCombineMesh works on static meshes: parts whose first material word contains "door"
// are never merged (doors open), and only groups whose word contains "other" switch.
// CCombineSkinnedMeshes works on skinned meshes sharing one skeleton; it merges when it
// starts, and every group switches.

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "src/meshtools/MergeGroups.h"

#include <string>
#include <vector>

namespace tb {

class CCombineMesh : public Declared<CCombineMesh> {
public:
    static constexpr const char* TypeName = "CCombineMesh";
    static void Declare(TypeBuilder<CCombineMesh>& t);

    static constexpr const char* kMergeMeshName = "MergeMesh";

    void Start() override;
    // Merges again (sources hidden by an earlier merge included), then shows every merged object.
    void RefreshMergeMesh();
    // True: the merged objects of the "other" groups; false: their sources.
    void SetMergeMeshActive(bool value);
    void MergeMesh();

    [[nodiscard]] bool IsNotMerge(const Node& node) const;
    void GetAllMeshRender(Node& parent);

    OrderedGroups<std::vector<Handle<MeshRenderer>>> objs;
    OrderedGroups<Handle<Node>> mergeObjs;
    std::vector<Handle<MeshRenderer>> meshRenderers;
    std::vector<Handle<Transform>> m_notMerge;

private:
    void MergeMesh(const std::string& key, const std::shared_ptr<Material>& mat,
                   const std::vector<Handle<MeshRenderer>>& renderList);
    Node& CreateMergeObj(const std::string& key);
};

class CCombineSkinnedMeshes : public Declared<CCombineSkinnedMeshes> {
public:
    static constexpr const char* TypeName = "CCombineSkinnedMeshes";
    static void Declare(TypeBuilder<CCombineSkinnedMeshes>& t);

    void Start() override;
    void RefreshMergeMesh();
    // True: every merged renderer's object; false: the sources.
    void SetMergeMeshActive(bool value);
    void MergeMesh();

    [[nodiscard]] bool IsNotMerge(const Node& node) const;
    void GetAllMeshRender(Node& parent);

    std::string mergeMeshName = "MergeMesh";
    OrderedGroups<std::vector<Handle<SkinnedMeshRenderer>>> originMeshs;
    OrderedGroups<Handle<SkinnedMeshRenderer>> mergeMeshs;
    std::vector<Handle<SkinnedMeshRenderer>> meshRenderers;
    std::vector<Handle<Transform>> m_notMerge;

private:
    void MergeMesh(const std::string& key, const std::shared_ptr<Material>& mat,
                   const std::vector<Handle<SkinnedMeshRenderer>>& renderList);
};

}  // namespace tb
