#pragma once
// Meshes: vertex positions and their attributes (normals, colours, two UV sets, bone
// weights for skinned meshes), and one index list per sub-mesh. Meshes come from
// bundles (kind "Mesh", a JSON document, see engine/bundle/README.md) or are built in
// code; a render backend uploads them again whenever their revision changes.

#include "engine/bundle/Asset.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tb {

// Up to four bones per vertex; weights sum to 1 for a skinned vertex.
struct BoneWeight {
    std::array<int, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{0, 0, 0, 0};
    friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

struct Bounds {
    Vector3 center;
    Vector3 extents;
    [[nodiscard]] Vector3 min() const noexcept { return center - extents; }
    [[nodiscard]] Vector3 max() const noexcept { return center + extents; }
};

// 16-bit indices unless a sub-mesh refers to vertex 65,535 or beyond.
enum class IndexFormat : std::uint8_t { UInt16 = 0, UInt32 = 1 };

class Mesh final : public Asset {
public:
    static constexpr AssetKind kAssetKind = AssetKind::Mesh;
    explicit Mesh(std::string name = "Mesh");

    // Attribute lists are either empty or as long as the positions.
    void SetVertices(std::vector<Vector3> positions);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUV(std::vector<Vector2> uv);
    void SetUV2(std::vector<Vector2> uv2);
    void SetBoneWeights(std::vector<BoneWeight> weights);
    // One matrix per bone: mesh space to the bone's space at bind time.
    void SetBindposes(std::vector<Matrix4x4> bindposes);
    // Triangle indices of one sub-mesh; the sub-mesh count grows to hold it. Indices past
    // the vertices are refused (returns false, nothing changes).
    bool SetTriangles(std::vector<std::uint32_t> indices, int submesh = 0);
    void SetSubMeshCount(int count);
    void Clear();

    [[nodiscard]] const std::vector<Vector3>& vertices() const noexcept { return m_positions; }
    [[nodiscard]] const std::vector<Vector3>& normals() const noexcept { return m_normals; }
    [[nodiscard]] const std::vector<Color>& colors() const noexcept { return m_colors; }
    [[nodiscard]] const std::vector<Vector2>& uv() const noexcept { return m_uv; }
    [[nodiscard]] const std::vector<Vector2>& uv2() const noexcept { return m_uv2; }
    [[nodiscard]] const std::vector<BoneWeight>& boneWeights() const noexcept { return m_boneWeights; }
    [[nodiscard]] const std::vector<Matrix4x4>& bindposes() const noexcept { return m_bindposes; }
    [[nodiscard]] int vertexCount() const noexcept { return int(m_positions.size()); }
    [[nodiscard]] int subMeshCount() const noexcept { return int(m_submeshes.size()); }
    // Empty for a sub-mesh that does not exist.
    [[nodiscard]] const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const noexcept;
    [[nodiscard]] IndexFormat indexFormat() const noexcept;
    [[nodiscard]] Bounds bounds() const noexcept { return m_bounds; }

    // Face normals averaged per vertex.
    void RecalculateNormals();
    void RecalculateBounds();

    [[nodiscard]] std::uint64_t revision() const noexcept { return m_revision; }
    [[nodiscard]] GpuSlot& gpu() const noexcept { return m_gpu; }

    // The bundle document: {"positions": [x, y, z, ...], "normals", "colors" (r, g, b, a),
    // "uv", "uv2", "boneWeights" ([i0, i1, i2, i3, w0, w1, w2, w3] per vertex),
    // "bindposes" (16 numbers each, column by column), "submeshes": [[i, ...], ...]}.
    // Returns null and sets `error` for a document that does not describe a sound mesh.
    [[nodiscard]] static std::shared_ptr<Mesh> FromJson(std::string name, const nlohmann::json& doc, std::string& error);
    [[nodiscard]] nlohmann::json ToJson() const;

protected:
    void ReleasePayload() noexcept override;

private:
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<Color> m_colors;
    std::vector<Vector2> m_uv;
    std::vector<Vector2> m_uv2;
    std::vector<BoneWeight> m_boneWeights;
    std::vector<Matrix4x4> m_bindposes;
    std::vector<std::vector<std::uint32_t>> m_submeshes;
    Bounds m_bounds;
    std::uint64_t m_revision = 1;
    mutable GpuSlot m_gpu;
};

} // namespace tb
