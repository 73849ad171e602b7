/*
 * Bakes keyframed bone tracks into a half-float texture of vertex positions, one column per vertex
 * and one row per frame, with the clips stacked in list order. BakeAnimationDocument turns JSON
 * into a mesh, bone indices and clips, passes them to BakeVertexAnimation and wraps the result as
 * an asset document. BakeVertexAnimation poses the vertices through SampleBone and reads mount
 * tracks through SampleKey. Bones have no parents here: each track moves its vertices directly.
 */
#include "src/instancing/VertexAnimationBaker.h"

#include "src/instancing/HalfFloat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace tb {

// The keys must already be sorted by time, which BakeVertexAnimation checks before it samples. An
// empty track yields zero position and angles with scale 1, so its bone leaves vertices where they
// are.
BakeKey SampleKey(const std::vector<BakeKey>& keys, float t) {
    if (keys.empty()) return BakeKey{t};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // Finds the first key later than t. The two returns above ensure that this key and the one
    // before it exist. Where inner keys share a time, the last of them becomes a: with keys at 0,
    // 1, 1, 2 and t = 1, sampling starts from the second key at 1.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const BakeKey& k) { return v < k.time; });
    const BakeKey& b = *next;
    const BakeKey& a = *(next - 1);
    // Keys at 1 and 3 seconds with t = 1.5 give u = 0.25.
    const float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
    // Angles are blended as quaternions and converted back, so the result may express a rotation
    // with different angles than the keys use.
    const Quaternion r = Quaternion::Slerp(Quaternion::Euler(a.eulerAngles), Quaternion::Euler(b.eulerAngles), u);
    return {t, Vector3::Lerp(a.position, b.position, u), r.eulerAngles(), Vector3::Lerp(a.scale, b.scale, u)};
}

Matrix4x4 SampleBone(const std::vector<BakeKey>& keys, float t) {
    const BakeKey k = SampleKey(keys, t);
    return Matrix4x4::TRS(k.position, Quaternion::Euler(k.eulerAngles), k.scale);
}

// Each clip is checked in full before its first row is written, and a fault in a later clip
// discards the whole bake. Vertex v in texture row r starts at texels[(r * width + v) * 4]: with
// 100 vertices, row 32 and vertex 5 that is 12820.
BakedAnimation BakeVertexAnimation(const std::vector<Vector3>& vertices, const std::vector<int>& vertexBone,
                                   const std::vector<BakeClip>& clips) {
    if (vertexBone.size() != vertices.size()) throw std::invalid_argument("bake: one bone per vertex is needed");
    BakedAnimation out;
    out.width = static_cast<int>(vertices.size());
    int row = 0;
    for (const BakeClip& clip : clips) {
        // The frame count is read back from the record, so the rows written below and the start of
        // the next clip agree with what the record says.
        AnimationClipInfo info(clip.name, row, clip.length, clip.frameRate);
        if (info.frameCount < 1) throw std::invalid_argument("bake: clip '" + clip.name + "' has no frames");
        // Equal times pass, which lets a track jump from one pose to another at a single instant.
        for (const auto& keys : clip.bones)
            for (std::size_t i = 1; i < keys.size(); ++i)
                if (keys[i].time < keys[i - 1].time) throw std::invalid_argument("bake: clip '" + clip.name + "' has keys out of time order");
        // Repeated for each clip because clips may differ in their number of bones; it keeps the
        // pose lookup below in range.
        for (int bone : vertexBone)
            if (bone < 0 || bone >= static_cast<int>(clip.bones.size()))
                throw std::invalid_argument("bake: clip '" + clip.name + "' has no bone " + std::to_string(bone));
        // Entries are added in the order of clip.mounts, so index m means the same mount in both
        // lists during sampling. A name that has no track is refused as well.
        for (const std::string& mountName : clip.mounts) {
            const auto at = std::find(clip.boneNames.begin(), clip.boneNames.end(), mountName);
            if (at == clip.boneNames.end() || at - clip.boneNames.begin() >= static_cast<std::ptrdiff_t>(clip.bones.size()))
                throw std::invalid_argument("bake: clip '" + clip.name + "' has no bone named '" + mountName + "'");
            info.mountInfo.push_back({mountName, {}, {}, {}});
        }
        for (int f = 0; f < info.frameCount; ++f) {
            // Time restarts at 0 for each clip: at 30 frames per second, frame 15 samples 0.5
            // seconds.
            const float t = static_cast<float>(f) / clip.frameRate;
            // Bones are posed once per frame, before the vertex loop, since many vertices can
            // share one.
            std::vector<Matrix4x4> pose;
            pose.reserve(clip.bones.size());
            for (const auto& keys : clip.bones) pose.push_back(SampleBone(keys, t));
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                const Vector3 p = pose[static_cast<std::size_t>(vertexBone[v])].MultiplyPoint(vertices[v]);
                out.texels.insert(out.texels.end(), {FloatToHalf(p.x), FloatToHalf(p.y), FloatToHalf(p.z), FloatToHalf(1.0f)});
            }
            for (std::size_t m = 0; m < clip.mounts.size(); ++m) {
                const auto bone = std::find(clip.boneNames.begin(), clip.boneNames.end(), clip.mounts[m]) - clip.boneNames.begin();
                // Samples the same track at the same time as the pose, so an attachment stays in
                // step with the vertices. The lists are indexed by frame within the clip, not by
                // texture row.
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

namespace tb {
namespace {

using nlohmann::json;

// Only a missing member takes the fallback; a JSON null is present and therefore throws.
Vector3 Vec3(const json& key, const char* name, Vector3 fallback) {
    const auto at = key.find(name);
    if (at == key.end()) return fallback;
    if (!at->is_array() || at->size() != 3 || !(*at)[0].is_number() || !(*at)[1].is_number() || !(*at)[2].is_number())
        throw std::invalid_argument(std::string("key \"") + name + "\" must be three numbers");
    return {(*at)[0].get<float>(), (*at)[1].get<float>(), (*at)[2].get<float>()};
}

}  // namespace

bool IsAnimationSource(const json& doc) { return doc.is_object() && doc.contains("bones"); }

json BakeAnimationDocument(const json& source) {
    if (!source.is_object()) throw std::invalid_argument("an animation source must be a JSON object");
    std::string meshError;
    const auto meshDoc = source.find("mesh");
    if (meshDoc == source.end()) throw std::invalid_argument("\"mesh\" is missing");
    const auto mesh = Mesh::FromJson("mesh", *meshDoc, meshError);
    if (!mesh) throw std::invalid_argument("mesh: " + meshError);
    const auto bones = source.find("bones");
    if (bones == source.end() || !bones->is_array()) throw std::invalid_argument("\"bones\" must be a list of names");
    std::vector<std::string> boneNames;
    for (const auto& b : *bones) {
        if (!b.is_string()) throw std::invalid_argument("\"bones\" must be a list of names");
        boneNames.push_back(b.get<std::string>());
    }
    std::vector<int> vertexBone;
    // An explicit list wins over the mesh's weights, and with neither, every vertex follows bone
    // 0. Length and range are left to BakeVertexAnimation.
    if (const auto vb = source.find("vertexBones"); vb != source.end()) {
        if (!vb->is_array()) throw std::invalid_argument("\"vertexBones\" must be a list of bone indices");
        for (const auto& v : *vb) {
            if (!v.is_number_integer()) throw std::invalid_argument("\"vertexBones\" must be a list of bone indices");
            vertexBone.push_back(v.get<int>());
        }
    } else if (!mesh->boneWeights().empty()) {
        for (const auto& w : mesh->boneWeights()) vertexBone.push_back(w.index[0]);
    } else {
        vertexBone.assign(static_cast<std::size_t>(mesh->vertexCount()), 0);
    }
    const auto clipsDoc = source.find("clips");
    if (clipsDoc == source.end() || !clipsDoc->is_array()) throw std::invalid_argument("\"clips\" must be a list");
    std::vector<BakeClip> clips;
    for (const auto& c : *clipsDoc) {
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) throw std::invalid_argument("every clip needs a \"name\"");
        BakeClip clip;
        clip.name = c["name"].get<std::string>();
        if (!c.contains("length") || !c["length"].is_number() || !c.contains("frameRate") || !c["frameRate"].is_number() ||
            c["frameRate"].get<float>() <= 0)
            throw std::invalid_argument("clip \"" + clip.name + "\": \"length\" and \"frameRate\" must be positive numbers");
        clip.length = c["length"].get<float>();
        clip.frameRate = c["frameRate"].get<float>();
        clip.boneNames = boneNames;
        // Every bone gets a track at its own index, and those without keys stay empty.
        clip.bones.resize(boneNames.size());
        if (const auto keys = c.find("keys"); keys != c.end()) {
            if (!keys->is_object()) throw std::invalid_argument("clip \"" + clip.name + "\": \"keys\" must map bone names to keys");
            for (const auto& [bone, list] : keys->items()) {
                const auto at = std::find(boneNames.begin(), boneNames.end(), bone);
                if (at == boneNames.end()) throw std::invalid_argument("clip \"" + clip.name + "\": no bone named \"" + bone + "\"");
                if (!list.is_array()) throw std::invalid_argument("clip \"" + clip.name + "\": keys of \"" + bone + "\" must be a list");
                auto& out = clip.bones[static_cast<std::size_t>(at - boneNames.begin())];
                for (const auto& k : list) {
                    if (!k.is_object() || !k.contains("time") || !k["time"].is_number())
                        throw std::invalid_argument("clip \"" + clip.name + "\": every key needs a \"time\"");
                    // Keys keep document order and are not sorted here. An omitted member takes
                    // its default instead of the previous key's value, so a key with only a time
                    // returns the bone to rest.
                    out.push_back({k["time"].get<float>(), Vec3(k, "position", {}), Vec3(k, "eulerAngles", {}), Vec3(k, "scale", {1, 1, 1})});
                }
            }
        }
        if (const auto mounts = c.find("mounts"); mounts != c.end()) {
            if (!mounts->is_array()) throw std::invalid_argument("clip \"" + clip.name + "\": \"mounts\" must be a list of bone names");
            for (const auto& m : *mounts) {
                if (!m.is_string()) throw std::invalid_argument("clip \"" + clip.name + "\": \"mounts\" must be a list of bone names");
                clip.mounts.push_back(m.get<std::string>());
            }
        }
        clips.push_back(std::move(clip));
    }
    const BakedAnimation baked = BakeVertexAnimation(mesh->vertices(), vertexBone, clips);
    std::vector<std::uint8_t> bytes(baked.texels.size() * 2);
    for (std::size_t i = 0; i < baked.texels.size(); ++i) {
        // Writes the low byte first whatever the host's byte order: 1.0 as a half is 0x3C00,
        // stored as 00 3C.
        bytes[2 * i] = static_cast<std::uint8_t>(baked.texels[i] & 0xff);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(baked.texels[i] >> 8);
    }
    auto texture = std::make_shared<Texture>("texture2D", baked.width, baked.height, TextureFormat::RGBAHalf, std::move(bytes));
    return GPUAnimationData("baked", baked.clips, mesh, texture).ToJson();
}

}  // namespace tb
