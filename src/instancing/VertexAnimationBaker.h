#pragma once
// A small baker: a mesh whose vertices each follow one bone, and clips of bone keyframes,
// sampled at each clip's frame rate into the vertex-animation texture (see
// GPUAnimationData.h for its layout). Enough for test models and the demo's walker; real
// characters come from an offline tool that writes the same asset.

#include "engine/core/Math.h"
#include "src/instancing/GPUAnimationData.h"

#include <cstdint>
#include <string>
#include <vector>


namespace tb {

struct BakeKey {
    float time = 0;
    Vector3 position{};
    Vector3 eulerAngles{};
    Vector3 scale{1, 1, 1};
};

struct BakeClip {
    std::string name;
    float length = 0;
    float frameRate = 30;
    std::vector<std::vector<BakeKey>> bones;   // keys of each bone, by time
    std::vector<std::string> boneNames;        // by bone index
    std::vector<std::string> mounts;           // bones whose tracks become attachment points
};

struct BakedAnimation {
    std::vector<AnimationClipInfo> clips;
    int width = 0;    // vertices
    int height = 0;   // frames of every clip
    std::vector<std::uint16_t> texels;   // RGBA half floats, row by row
};

// Throws std::invalid_argument for a vertex whose bone no clip has, a clip without frames,
// or keys out of time order.
[[nodiscard]] BakedAnimation BakeVertexAnimation(const std::vector<Vector3>& vertices, const std::vector<int>& vertexBone,
                                                 const std::vector<BakeClip>& clips);

// The bone's local transform at time t: keys interpolated (rotations the short way),
// the first and last key held outside them.
[[nodiscard]] BakeKey SampleKey(const std::vector<BakeKey>& keys, float t);
[[nodiscard]] Matrix4x4 SampleBone(const std::vector<BakeKey>& keys, float t);

}  // namespace tb

namespace tb {

// A keyframed source document baked into a GPUAnimationData document:
//   {"mesh": {a Mesh document}, "bones": ["root", "arm", ...],
//    "vertexBones": [bone index per vertex] (default: each vertex's first bone weight),
//    "clips": [{"name", "length", "frameRate", "mounts": ["arm", ...],
//               "keys": {"arm": [{"time", "position": [x, y, z], "eulerAngles": [..], "scale": [..]}, ...]}}]}
// A bone without keys stays at the origin. Throws std::invalid_argument naming the fault.
[[nodiscard]] nlohmann::json BakeAnimationDocument(const nlohmann::json& source);
// True for a keyframed source (it has "bones"), false for a baked document.
[[nodiscard]] bool IsAnimationSource(const nlohmann::json& doc);

}  // namespace tb
