/*
 * Puts stored second UVs on a mesh when Awake runs Apply. Apply checks that there is something to
 * write and that the counts agree, then writes either into the filter's current mesh or into the
 * copy that OwnMesh installs.
 */
#include "src/meshtools/CBindUV2Data.h"

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace tb {

void CBindUV2Data::Declare(TypeBuilder<CBindUV2Data>& t) { t.Field("isShared", &CBindUV2Data::isShared); }

// Each call makes a fresh copy, even of an earlier copy, so callers should not call it repeatedly.
// Null means there was no mesh to copy.
std::shared_ptr<Mesh> OwnMesh(Node& node) {
    auto* filter = node.GetComponent<MeshFilter>();
    if (!filter || IsNullAsset(filter->sharedMesh)) return nullptr;
    const Mesh& from = *filter->sharedMesh;
    auto copy = std::make_shared<Mesh>(from.Name() + " Instance");
    copy->SetVertices(from.vertices());
    copy->SetNormals(from.normals());
    copy->SetColors(from.colors());
    copy->SetUV(from.uv());
    copy->SetUV2(from.uv2());
    copy->SetBoneWeights(from.boneWeights());
    copy->SetBindposes(from.bindposes());
    copy->SetSubMeshCount(from.subMeshCount());
    for (int s = 0; s < from.subMeshCount(); ++s) copy->SetTriangles(from.GetTriangles(s), s);
    copy->RecalculateBounds();
    filter->sharedMesh = copy;
    return copy;
}

bool CBindUV2Data::Apply() {
    if (!uv2Data) return false;
    auto* filter = node()->GetComponent<MeshFilter>();
    // Checked before OwnMesh runs, so a mismatch leaves no needless copy on the filter.
    if (!filter || IsNullAsset(filter->sharedMesh) || filter->sharedMesh->uv2().size() != uv2Data->uv2.size()) return false;
    // The object's own copy has the same counts as the mesh it copies.
    const std::shared_ptr<Mesh> mesh = isShared ? filter->sharedMesh : OwnMesh(*node());
    mesh->SetUV2(uv2Data->uv2);
    return true;
}

}  // namespace tb
