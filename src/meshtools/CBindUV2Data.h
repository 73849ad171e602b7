#pragma once
// Second texture coordinates (lightmap UVs) put back on a mesh when its object is made:
// CPersistentUV2 holds one coordinate per vertex, CBindUV2Data writes them into the
// object's shared mesh (every user of the mesh sees them) or into its own copy.
// A count that does not match the mesh's leaves the mesh alone.

#include "engine/bundle/Mesh.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace tb {

class CPersistentUV2 : public std::enable_shared_from_this<CPersistentUV2> {
public:
    std::vector<Vector2> uv2;
};

class CBindUV2Data : public Declared<CBindUV2Data> {
public:
    static constexpr const char* TypeName = "CBindUV2Data";
    static void Declare(TypeBuilder<CBindUV2Data>& t);

    void Awake() override { Apply(); }
    void CopyInstanceData(const Component& original, const std::function<Object*(Object*)>&) override {
        uv2Data = static_cast<const CBindUV2Data&>(original).uv2Data;
    }
    // What Awake does: true when the coordinates were written.
    bool Apply();

    std::shared_ptr<CPersistentUV2> uv2Data;
    bool isShared = true;
};

// A mesh of the object's own: a copy of its mesh filter's mesh, which the filter then draws.
[[nodiscard]] std::shared_ptr<Mesh> OwnMesh(Node& node);

}  // namespace tb
