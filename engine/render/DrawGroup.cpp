/*
 * Keeps the meshes, materials and batches that draw commands name by id, along with a process-wide
 * list of the live groups. One counter numbers all three kinds, starting above kInvalidID, so a
 * removed entry's id is not handed to the next one and a mesh id finds nothing among the
 * materials. Lookups are linear scans by id.
 */
#include "engine/render/DrawGroup.h"

#include <algorithm>

namespace tb {

namespace {
// Never destroyed: groups owned by other statics unregister during exit.
std::vector<DrawGroup*>& Live() {
    static auto* groups = new std::vector<DrawGroup*>;
    return *groups;
}

template <class V> auto FindById(V& list, std::uint32_t id) {
    return std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; });
}
} // namespace

DrawGroup::DrawGroup(CullingCallback onPerformCulling) : cull_(std::move(onPerformCulling)) { Live().push_back(this); }

DrawGroup::~DrawGroup() { std::erase(Live(), this); }

MeshID DrawGroup::RegisterMesh(std::shared_ptr<Mesh> mesh) {
    if (!mesh) return kInvalidID;
    // Matched by pointer. Registrations are not counted, so a single UnregisterMesh drops the mesh
    // however often it was registered.
    for (const auto& [id, m] : meshes_)
        if (m == mesh) return id;
    meshes_.emplace_back(nextId_, std::move(mesh));
    return nextId_++;
}

void DrawGroup::UnregisterMesh(MeshID id) {
    if (auto it = FindById(meshes_, id); it != meshes_.end()) meshes_.erase(it);
}

MaterialID DrawGroup::RegisterMaterial(std::shared_ptr<Material> material) {
    if (!material) return kInvalidID;
    for (const auto& [id, m] : materials_)
        if (m == material) return id;
    materials_.emplace_back(nextId_, std::move(material));
    return nextId_++;
}

void DrawGroup::UnregisterMaterial(MaterialID id) {
    if (auto it = FindById(materials_, id); it != materials_.end()) materials_.erase(it);
}

BatchID DrawGroup::AddBatch(std::vector<MetadataValue> metadata, std::shared_ptr<GraphicsBuffer> buffer,
                            std::uint32_t offset, std::uint32_t windowSize) {
    // Subtracting avoids the 32-bit wrap that offset + windowSize could hit. With 1024 bytes and
    // offset 768, a window of 256 passes and 257 is refused.
    if (!buffer || offset > buffer->sizeBytes() || windowSize > buffer->sizeBytes() - offset) return kInvalidID;
    batches_.emplace_back(nextId_, Batch{std::move(metadata), std::move(buffer), offset, windowSize});
    return nextId_++;
}

void DrawGroup::RemoveBatch(BatchID id) {
    if (auto it = FindById(batches_, id); it != batches_.end()) batches_.erase(it);
}

// The pointer leads into the batch vector, so adding or removing a batch can invalidate it.
const DrawGroup::Batch* DrawGroup::FindBatch(BatchID id) const {
    auto it = FindById(batches_, id);
    return it != batches_.end() ? &it->second : nullptr;
}

std::shared_ptr<Mesh> DrawGroup::FindMesh(MeshID id) const {
    auto it = FindById(meshes_, id);
    return it != meshes_.end() ? it->second : nullptr;
}

std::shared_ptr<Material> DrawGroup::FindMaterial(MaterialID id) const {
    auto it = FindById(materials_, id);
    return it != materials_.end() ? it->second : nullptr;
}

std::size_t DrawGroup::batchCount() const noexcept { return batches_.size(); }

void DrawGroup::PerformCulling(const CullingContext& context, DrawCommandOutput& out) const {
    // Clearing comes first so that a group without a callback yields no draws, not those of the
    // previous call.
    out.ranges.clear();
    out.commands.clear();
    out.visibleInstances.clear();
    if (cull_) cull_(context, out);
}

const std::vector<DrawGroup*>& DrawGroup::all() { return Live(); }

} // namespace tb
