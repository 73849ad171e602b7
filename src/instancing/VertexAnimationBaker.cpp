#include "src/instancing/VertexAnimationBaker.h"

#include "src/instancing/HalfFloat.h"

#include <algorithm>
#include <stdexcept>

namespace tb {

BakeKey SampleKey(const std::vector<BakeKey>& keys, float t) {
    if (keys.empty()) return BakeKey{t};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const BakeKey& k) { return v < k.time; });
    const BakeKey& b = *next;
    const BakeKey& a = *(next - 1);
    const float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
    const Quaternion r = Quaternion::Slerp(Quaternion::Euler(a.eulerAngles), Quaternion::Euler(b.eulerAngles), u);
    return {t, Vector3::Lerp(a.position, b.position, u), r.eulerAngles(), Vector3::Lerp(a.scale, b.scale, u)};
}

Matrix4x4 SampleBone(const std::vector<BakeKey>& keys, float t) {
    const BakeKey k = SampleKey(keys, t);
    return Matrix4x4::TRS(k.position, Quaternion::Euler(k.eulerAngles), k.scale);
}

BakedAnimation BakeVertexAnimation(const std::vector<Vector3>& vertices, const std::vector<int>& vertexBone,
                                   const std::vector<BakeClip>& clips) {
    if (vertexBone.size() != vertices.size()) throw std::invalid_argument("bake: one bone per vertex is needed");
    BakedAnimation out;
    out.width = static_cast<int>(vertices.size());
    int row = 0;
    for (const BakeClip& clip : clips) {
        AnimationClipInfo info(clip.name, row, clip.length, clip.frameRate);
        if (info.frameCount < 1) throw std::invalid_argument("bake: clip '" + clip.name + "' has no frames");
        for (const auto& keys : clip.bones)
            for (std::size_t i = 1; i < keys.size(); ++i)
                if (keys[i].time < keys[i - 1].time) throw std::invalid_argument("bake: clip '" + clip.name + "' has keys out of time order");
        for (int bone : vertexBone)
            if (bone < 0 || bone >= static_cast<int>(clip.bones.size()))
                throw std::invalid_argument("bake: clip '" + clip.name + "' has no bone " + std::to_string(bone));
        for (const std::string& mountName : clip.mounts) {
            const auto at = std::find(clip.boneNames.begin(), clip.boneNames.end(), mountName);
            if (at == clip.boneNames.end() || at - clip.boneNames.begin() >= static_cast<std::ptrdiff_t>(clip.bones.size()))
                throw std::invalid_argument("bake: clip '" + clip.name + "' has no bone named '" + mountName + "'");
            info.mountInfo.push_back({mountName, {}, {}, {}});
        }
        for (int f = 0; f < info.frameCount; ++f) {
            const float t = static_cast<float>(f) / clip.frameRate;
            std::vector<Matrix4x4> pose;
            pose.reserve(clip.bones.size());
            for (const auto& keys : clip.bones) pose.push_back(SampleBone(keys, t));
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                const Vector3 p = pose[static_cast<std::size_t>(vertexBone[v])].MultiplyPoint(vertices[v]);
                out.texels.insert(out.texels.end(), {FloatToHalf(p.x), FloatToHalf(p.y), FloatToHalf(p.z), FloatToHalf(1.0f)});
            }
            for (std::size_t m = 0; m < clip.mounts.size(); ++m) {
                const auto bone = std::find(clip.boneNames.begin(), clip.boneNames.end(), clip.mounts[m]) - clip.boneNames.begin();
                const BakeKey k = SampleKey(clip.bones[static_cast<std::size_t>(bone)], t);
                MountInfo& mount = info.mountInfo[m];
                mount.localPosition.push_back({k.position.x, k.position.y, k.position.z});
                mount.localEulerAngles.push_back({k.eulerAngles.x, k.eulerAngles.y, k.eulerAngles.z});
                mount.scale.push_back({k.scale.x, k.scale.y, k.scale.z});
            }
        }
        row += info.frameCount;
        out.clips.push_back(std::move(info));
    }
    out.height = row;
    return out;
}

}  // namespace tb
