#pragma once
// Renderers put meshes in the world pass: a MeshRenderer draws its node's MeshFilter
// mesh, a SkinnedMeshRenderer its own mesh deformed by bone nodes. Sub-mesh i draws
// with material i (the last one for the rest). Renderers share their materials until
// `material()` or `materials()` is asked for, which gives this renderer its own copies.

#include "engine/bundle/Mesh.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace tb {

class Renderer : public Declared<Renderer> {
public:
    static constexpr const char* TypeName = "Renderer";
    static void Declare(TypeBuilder<Renderer>& t);

    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material ("Name (Instance)"), made once.
    [[nodiscard]] std::shared_ptr<Material> material();
    // Own copies of every material.
    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& materials();

    // Which texture of the scene's lightmap set, -1 for none; UV2 × scale + offset reads it.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    int sortingOrder = 0;

    // Mesh drawn this frame (MeshFilter's or the skinned mesh); null draws nothing.
    [[nodiscard]] virtual std::shared_ptr<Mesh> drawnMesh() const = 0;

    // Enabled renderers, in order of enabling.
    [[nodiscard]] static const std::vector<Renderer*>& all();
    void OnEnable() override;
    void OnDisable() override;
    // An instantiated copy shares the original's materials.
    void CopyInstanceData(const Component& original, const std::function<Object*(Object*)>& remap) override;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // materials_[i] is this renderer's own copy
    std::size_t slot_ = 0;
    bool registered_ = false;
};

class MeshFilter : public Declared<MeshFilter> {
public:
    static constexpr const char* TypeName = "MeshFilter";
    std::shared_ptr<Mesh> sharedMesh;
    void CopyInstanceData(const Component& original, const std::function<Object*(Object*)>&) override {
        sharedMesh = static_cast<const MeshFilter&>(original).sharedMesh;
    }
};

class MeshRenderer : public Declared<MeshRenderer, Renderer> {
public:
    static constexpr const char* TypeName = "MeshRenderer";
    [[nodiscard]] std::shared_ptr<Mesh> drawnMesh() const override;
};

// Skinning runs on the CPU when the frame is built: each vertex is moved by up to four
// bones (bone node's local-to-world × the mesh's bind pose), then drawn in world space.
class SkinnedMeshRenderer : public Declared<SkinnedMeshRenderer, Renderer> {
public:
    static constexpr const char* TypeName = "SkinnedMeshRenderer";
    static void Declare(TypeBuilder<SkinnedMeshRenderer>& t);

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Handle<Node>> bones;  // one per bind pose
    Handle<Node> rootBone;

    [[nodiscard]] std::shared_ptr<Mesh> drawnMesh() const override { return sharedMesh; }
    // The mesh, and the bones mapped into the copied tree.
    void CopyInstanceData(const Component& original, const std::function<Object*(Object*)>& remap) override;
    // World-space positions and normals of the skinned mesh now; false when a bone is
    // missing or the mesh has no weights (then it draws as a plain mesh).
    bool Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;
};

} // namespace tb
