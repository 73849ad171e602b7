#pragma once
// Baked vertex animation: clips of frames stored in one texture, and the per-frame tracks of
// attachment points. The texture has one row per frame (all clips' frames one after the
// other, a clip starting at row frameBegin) and one texel per mesh vertex (column = vertex
// index); each texel holds the vertex's object-space position in R, G and B as half floats
// (alpha 1). The shader reads row frameBegin + (frame counter mod frameCount).

#include "engine/bundle/Asset.h"
#include "engine/bundle/Mesh.h"
#include "engine/core/Component.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

struct CustomVector3 {
    float x = 0, y = 0, z = 0;
    constexpr bool operator==(const CustomVector3&) const = default;
};

// One attachment point (a hand, a hat slot): its local transform at every frame of a clip.
struct MountInfo {
    std::string name;
    std::vector<CustomVector3> localPosition;
    std::vector<CustomVector3> localEulerAngles;
    std::vector<CustomVector3> scale;
};

struct AnimationClipInfo {
    std::string name;
    int frameBegin = 0;
    int frameCount = 0;   // floor(length * frameRate)
    float length = 0;
    float frameRate = 0;
    std::vector<MountInfo> mountInfo;

    AnimationClipInfo() = default;
    AnimationClipInfo(std::string clipName, int begin, float clipLength, float rate, std::vector<MountInfo> mounts = {})
        : name(std::move(clipName)), frameBegin(begin),
          // computed in double so 1.5 s at 30 fps is exactly 45, not 44.999
          frameCount(static_cast<int>(std::floor(static_cast<double>(clipLength) * static_cast<double>(rate) + 1e-6))),
          length(clipLength), frameRate(rate), mountInfo(std::move(mounts)) {}
};

// The baked asset: its clips, the mesh (vertex i is column i of the texture) and the
// texture. Bundles hold it as kind "GPUAnimationData", a JSON document:
//   {"clips": [{"name", "frameBegin", "length", "frameRate",
//               "mounts": [{"name", "localPosition": [x, y, z, ...], "localEulerAngles", "scale"}]}],
//    "mesh": {a Mesh document},
//    "texture": {"width", "height", "data": Base64 of width x height x 4 little-endian halfs}}
// or a keyframed source that is baked when packed (see VertexAnimationBaker.h).
class GPUAnimationData final : public Asset {
public:
    static constexpr const char* kKindName = "GPUAnimationData";
    GPUAnimationData(std::string name, std::vector<AnimationClipInfo> clips, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Texture> texture);

    std::vector<AnimationClipInfo> animationClips;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture2D;

    // The asset from its document; null and `error` set for one that does not hold together
    // (a texture whose width is not the vertex count, a clip past its last row, ...).
    [[nodiscard]] static std::shared_ptr<GPUAnimationData> FromJson(std::string name, const nlohmann::json& doc,
                                                                    std::string& error);
    [[nodiscard]] nlohmann::json ToJson() const;

protected:
    void ReleasePayload() noexcept override;
};

// The bundle kind "GPUAnimationData", registered on first use.
[[nodiscard]] AssetKind GPUAnimationDataKind();

// Marks a scene object that serves as an attachment point.
class CMountScript : public Declared<CMountScript> {
public:
    static constexpr const char* TypeName = "CMountScript";
    static void Declare(TypeBuilder<CMountScript>& t) { t.Summary("Marks its node as an attachment point"); }
};

}  // namespace tb
