#pragma once
// Combining meshes: many parts, each with a matrix, into one mesh of one sub-mesh.
// Every vertex of every part is kept (in the parts' order), moved by its part's matrix;
// an attribute that some parts lack is filled with a neutral value (normal zero, colour
// white, uv zero). Bone weights are kept when every part has them, with the first part's
// bind poses: the parts must be skinned to one shared skeleton.

#include "engine/bundle/Mesh.h"

#include <memory>
#include <span>
#include <string>

namespace tb {

struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform;
};

// Parts without a mesh are skipped; indices are 32-bit once the result passes 65,535
// vertices.
[[nodiscard]] std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts, std::string name = "Combined Mesh");

}  // namespace tb
