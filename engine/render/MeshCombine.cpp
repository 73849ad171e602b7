/*
 * Merges parts in two passes over the same list. The first counts vertices and finds which
 * attributes any part has, and the second appends every part's data, filling gaps so that each
 * attribute array stays as long as the positions. Both passes must skip the same parts.
 */
#include "engine/render/MeshCombine.h"

#include <cstdint>
#include <vector>

namespace tb {

std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts, std::string name) {
    std::size_t vertexCount = 0;
    bool anyNormals = false, anyColors = false, anyUV = false, anyUV2 = false, allWeights = true, anyPart = false;
    for (const auto& p : parts) {
        if (IsNullAsset(p.mesh)) continue;
        anyPart = true;
        const Mesh& m = *p.mesh;
        vertexCount += static_cast<std::size_t>(m.vertexCount());
        anyNormals |= !m.normals().empty();
        anyColors |= !m.colors().empty();
        anyUV |= !m.uv().empty();
        anyUV2 |= !m.uv2().empty();
        allWeights &= !m.boneWeights().empty();
    }
    // With no usable part the flag would still be true from its start value, and `first` would be
    // null where the bind poses are read.
    allWeights &= anyPart;

    std::vector<Vector3> positions, normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv, uv2;
    std::vector<BoneWeight> weights;
    std::vector<std::uint32_t> indices;
    positions.reserve(vertexCount);
    const std::shared_ptr<Mesh>* first = nullptr;
    for (const auto& p : parts) {
        if (IsNullAsset(p.mesh)) continue;
        if (!first) first = &p.mesh;
        const Mesh& m = *p.mesh;
        // Taken before this part's vertices go in: after a part of 24 vertices, the next one's
        // index 3 becomes 27.
        const auto base = static_cast<std::uint32_t>(positions.size());
        const auto n = static_cast<std::size_t>(m.vertexCount());
        for (const Vector3& v : m.vertices()) positions.push_back(p.transform.MultiplyPoint(v));
        if (anyNormals) {
            // Normals go through the inverse transpose so that scaled parts keep them upright.
            const Matrix4x4 normalMatrix = p.transform.inverse();
            if (m.normals().empty()) {
                normals.insert(normals.end(), n, Vector3{});
            } else {
                for (const Vector3& v : m.normals()) {
                    // Indices are swapped compared with a plain multiply, which applies the
                    // transpose without building it; the translation is left out. For a part
                    // scaled by 2 along x, a normal of (0.707, 0.707, 0) becomes (0.354, 0.707,
                    // 0), then (0.447, 0.894, 0) at length 1.
                    const Vector3 t{normalMatrix.m[0][0] * v.x + normalMatrix.m[0][1] * v.y + normalMatrix.m[0][2] * v.z,
                                    normalMatrix.m[1][0] * v.x + normalMatrix.m[1][1] * v.y + normalMatrix.m[1][2] * v.z,
                                    normalMatrix.m[2][0] * v.x + normalMatrix.m[2][1] * v.y + normalMatrix.m[2][2] * v.z};
                    normals.push_back(t.normalized());
                }
            }
        }
        const auto append = [n](auto& out, const auto& in, auto fill) {
            if (in.empty()) out.insert(out.end(), n, fill);
            else out.insert(out.end(), in.begin(), in.end());
        };
        if (anyColors) append(colors, m.colors(), Color::white());
        if (anyUV) append(uv, m.uv(), Vector2{});
        if (anyUV2) append(uv2, m.uv2(), Vector2{});
        if (allWeights) weights.insert(weights.end(), m.boneWeights().begin(), m.boneWeights().end());
        // Only the chosen sub-mesh gives triangles, though all the mesh's vertices were added.
        // Listing one mesh twice for two sub-meshes stores its vertices twice.
        for (std::uint32_t i : m.GetTriangles(p.subMeshIndex)) indices.push_back(base + i);
    }

    auto out = std::make_shared<Mesh>(std::move(name));
    out->SetVertices(std::move(positions));
    if (anyNormals) out->SetNormals(std::move(normals));
    if (anyColors) out->SetColors(std::move(colors));
    if (anyUV) out->SetUV(std::move(uv));
    if (anyUV2) out->SetUV2(std::move(uv2));
    if (allWeights) {
        out->SetBoneWeights(std::move(weights));
        out->SetBindposes((*first)->bindposes());
    }
    out->SetTriangles(std::move(indices), 0);
    out->RecalculateBounds();
    return out;
}

}  // namespace tb
