/*
 * Keeps the process-wide list of enabled renderers, manages each renderer's shared or own
 * materials, and deforms skinned meshes on the CPU. Enabling puts a renderer on the list that the
 * frame builder walks; the builder then asks for its mesh and shared materials. A flag beside each
 * material slot records whether the slot holds a private copy, and every path that fills a slot
 * has to keep the two arrays in step.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Node.h"
#include "engine/core/Transform.h"

namespace tb {

namespace {
std::vector<Renderer*>& Enabled() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

void Renderer::Declare(TypeBuilder<Renderer>& t) {
    t.Field("lightmapIndex", &Renderer::lightmapIndex)
        .Doc("Which lightmap of the scene's set it reads, -1 for none")
        .Field("lightmapScaleOffset", &Renderer::lightmapScaleOffset)
        .Doc("Scale (x, y) and offset (z, w) from its UV2 into the lightmap")
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Doc("Kept for templates; the world pass does not order by it");
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // Nothing in the new list counts as owned, so the next material() or materials() call copies
    // again.
    owned_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    if (!owned_[0]) {
        // The copy replaces the shared entry in the slot, so sharedMaterial() and the frame
        // builder see it from now on, while other renderers keep the original.
        materials_[0] = std::make_shared<Material>(materials_[0]->Name() + " (Instance)", *materials_[0]);
        owned_[0] = true;
    }
    return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    // Null slots stay null, and slots already copied by material() are kept, so pointers handed
    // out earlier remain the ones drawn.
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] && !owned_[i]) {
            materials_[i] = std::make_shared<Material>(materials_[i]->Name() + " (Instance)", *materials_[i]);
            owned_[i] = true;
        }
    return materials_;
}

const std::vector<Renderer*>& Renderer::all() { return Enabled(); }

void Renderer::OnEnable() {
    // Guards against a second entry in the list, which would draw the mesh twice.
    if (registered_) return;
    registered_ = true;
    Enabled().push_back(this);
}

void Renderer::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    std::erase(Enabled(), this);
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = node()->GetComponent<MeshFilter>();
    return filter != nullptr ? filter->sharedMesh : nullptr;
}

void SkinnedMeshRenderer::Declare(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("bones", &SkinnedMeshRenderer::bones)
        .Doc("The bone nodes, one per bind pose of the mesh")
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Doc("Top node of the skeleton; kept for copies, skinning uses bones");
}

bool SkinnedMeshRenderer::Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
    if (!sharedMesh || IsNullAsset(sharedMesh.get())) return false;
    const Mesh& m = *sharedMesh;
    const auto& weights = m.boneWeights();
    const auto& binds = m.bindposes();
    // Every vertex needs a weight entry and every bind pose a bone; surplus bones are ignored.
    if (weights.size() != m.vertices().size() || binds.empty() || bones.size() < binds.size()) return false;
    std::vector<Matrix4x4> skin(binds.size());
    for (std::size_t b = 0; b < binds.size(); ++b) {
        const Node* bone = bones[b].get();
        if (bone == nullptr) return false;
        // Read right to left: the bind pose takes a mesh vertex into the bone's space, then the
        // bone's matrix takes it to the world. Computed once per bone rather than once per vertex.
        skin[b] = bone->transform().localToWorldMatrix() * binds[b];
    }
    const auto& src = m.vertices();
    const auto& srcN = m.normals();
    positions.resize(src.size());
    // A mesh whose normal count differs from its vertex count yields an empty list, and the loop
    // below then skips normals.
    normals.resize(srcN.size() == src.size() ? src.size() : 0);
    for (std::size_t v = 0; v < src.size(); ++v) {
        Vector3 p{}, n{};
        for (int k = 0; k < 4; ++k) {
            const float w = weights[v].weight[std::size_t(k)];
            // Unused influences are skipped before their index is read, so that index need not
            // name a bone.
            if (w == 0) continue;
            const Matrix4x4& s = skin[std::size_t(weights[v].index[std::size_t(k)])];
            // The position is the weighted sum over the bones: weights 0.75 and 0.25 with bones
            // putting x at 4 and 8 give 3 + 2 = 5. The sum is not divided by the total weight, so
            // weights are expected to add up to 1.
            p += s.MultiplyPoint(src[v]) * w;
            if (!normals.empty()) n += s.MultiplyVector(srcN[v]) * w;
        }
        positions[v] = p;
        if (!normals.empty()) {
            const float len = n.magnitude();
            // Blending and bone scale change a normal's length, so it is brought back to 1. If the
            // influences cancel out, up is used instead of dividing by zero.
            normals[v] = len > 0 ? n * (1 / len) : Vector3{0, 1, 0};
        }
    }
    return true;
}

void Renderer::CopyInstanceData(const Component& original, const std::function<Object*(Object*)>&) {
    const auto& from = static_cast<const Renderer&>(original);
    materials_ = from.materials_;
    // Copies the original had made for itself count as shared here, so changing this renderer's
    // material() leaves the original alone.
    owned_.assign(materials_.size(), false);
}

void SkinnedMeshRenderer::CopyInstanceData(const Component& original, const std::function<Object*(Object*)>& remap) {
    Renderer::CopyInstanceData(original, remap);
    const auto& from = static_cast<const SkinnedMeshRenderer&>(original);
    sharedMesh = from.sharedMesh;
    // Each bone goes through the remap, so that the copy can follow its own skeleton rather than
    // the original's.
    const auto map = [&](const Handle<Node>& h) { return Handle<Node>(static_cast<Node*>(remap(h.get()))); };
    bones.clear();
    for (const auto& b : from.bones) bones.push_back(map(b));
    rootBone = map(from.rootBone);
}

} // namespace tb
