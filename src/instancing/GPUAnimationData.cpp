/*
 * Turns JSON documents into baked animation assets and back, and registers the bundle kind that
 * loads and packs them. Both bundle callbacks parse the bytes first and bake a keyframed source on
 * the way; FromJson then reads clips, mesh and texture and checks them against each other. The
 * reading helpers reject a bad document by throwing std::invalid_argument. FromJson and the load
 * callback turn that into null plus an error text, while the packing callback lets it through.
 */
#include "src/instancing/GPUAnimationData.h"

#include "engine/bundle/AssetKinds.h"
#include "src/instancing/HalfFloat.h"
#include "src/instancing/VertexAnimationBaker.h"
#include "src/io/TextCodec.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <stdexcept>

namespace tb {
namespace {

using nlohmann::json;

// Gives null for an absent key, but a pointer to the value for a key holding JSON null, so callers
// still check the type. The pointer refers into doc and must not outlive it.
const json* Member(const json& doc, const char* key) {
    const auto at = doc.find(key);
    return at == doc.end() ? nullptr : &*at;
}

// Reads a flat list of x, y, z numbers, one triple per frame: a clip of 2 frames needs 6 numbers.
// An absent key is accepted as an empty track, while a list that is present must match the frame
// count.
std::vector<CustomVector3> Track(const json& mount, const char* key, int frames) {
    std::vector<CustomVector3> out;
    const json* list = Member(mount, key);
    if (!list) return out;
    // The multiple-of-three check has to come before the loop, which reads i + 1 and i + 2 without
    // testing the size.
    if (!list->is_array() || list->size() % 3 != 0) throw std::invalid_argument(std::string("mount \"") + key + "\" must be x, y, z numbers");
    for (std::size_t i = 0; i < list->size(); i += 3) {
        const auto& x = (*list)[i];
        const auto& y = (*list)[i + 1];
        const auto& z = (*list)[i + 2];
        if (!x.is_number() || !y.is_number() || !z.is_number()) throw std::invalid_argument(std::string("mount \"") + key + "\" must be numbers");
        out.push_back({x.get<float>(), y.get<float>(), z.get<float>()});
    }
    if (static_cast<int>(out.size()) != frames)
        throw std::invalid_argument(std::string("mount \"") + key + "\" needs one entry per frame (" + std::to_string(frames) + ")");
    return out;
}

json TrackJson(const std::vector<CustomVector3>& track) {
    json out = json::array();
    // The braced list appends three separate numbers rather than one nested array, so {1, 2, 3}
    // and {4, 5, 6} become [1, 2, 3, 4, 5, 6], the shape Track reads.
    for (const auto& v : track) out.insert(out.end(), {v.x, v.y, v.z});
    return out;
}

std::vector<AnimationClipInfo> ClipsFrom(const json& doc) {
    const json* clips = Member(doc, "clips");
    if (!clips || !clips->is_array()) throw std::invalid_argument("\"clips\" must be a list");
    std::vector<AnimationClipInfo> out;
    for (const json& c : *clips) {
        if (!c.is_object()) throw std::invalid_argument("every clip must be an object");
        const json* name = Member(c, "name");
        const json* begin = Member(c, "frameBegin");
        const json* length = Member(c, "length");
        const json* rate = Member(c, "frameRate");
        if (!name || !name->is_string()) throw std::invalid_argument("a clip needs a \"name\"");
        // A value written as 30.0 is refused too, since JSON parsing makes it a float and not an
        // integer.
        if (!begin || !begin->is_number_integer() || begin->get<int>() < 0)
            throw std::invalid_argument("clip \"" + name->get<std::string>() + "\": \"frameBegin\" must be a whole number from 0");
        if (!length || !length->is_number() || !rate || !rate->is_number() || length->get<float>() < 0 || rate->get<float>() <= 0)
            throw std::invalid_argument("clip \"" + name->get<std::string>() + "\": \"length\" and \"frameRate\" must be positive numbers");
        // The constructor derives frameCount, which the tracks below are checked against: 1.5 s at
        // 30 fps gives 45 frames, so each track present needs 135 numbers.
        AnimationClipInfo clip(name->get<std::string>(), begin->get<int>(), length->get<float>(), rate->get<float>());
        if (const json* mounts = Member(c, "mounts")) {
            if (!mounts->is_array()) throw std::invalid_argument("clip \"" + clip.name + "\": \"mounts\" must be a list");
            for (const json& m : *mounts) {
                // The Member test must stay ahead of m["name"]: on a const object, operator[]
                // requires the key to exist.
                if (!m.is_object() || !Member(m, "name") || !m["name"].is_string())
                    throw std::invalid_argument("clip \"" + clip.name + "\": every mount needs a \"name\"");
                clip.mountInfo.push_back({m["name"].get<std::string>(), Track(m, "localPosition", clip.frameCount),
                                          Track(m, "localEulerAngles", clip.frameCount), Track(m, "scale", clip.frameCount)});
            }
        }
        out.push_back(std::move(clip));
    }
    return out;
}

std::shared_ptr<Texture> TextureFrom(const json& doc) {
    const json* tex = Member(doc, "texture");
    if (!tex || !tex->is_object()) throw std::invalid_argument("\"texture\" must be an object");
    const json* w = Member(*tex, "width");
    const json* h = Member(*tex, "height");
    const json* data = Member(*tex, "data");
    if (!w || !h || !w->is_number_integer() || !h->is_number_integer() || w->get<int>() < 1 || h->get<int>() < 1)
        throw std::invalid_argument("texture \"width\" and \"height\" must be whole numbers from 1");
    if (!data || !data->is_string()) throw std::invalid_argument("texture \"data\" must be Base64 text");
    const std::string bytes = Base64Decode(data->get<std::string>());
    // Four channels of two bytes make 8 bytes a texel, so 100 vertices by 45 rows need 36000
    // bytes. Both sides are widened before multiplying so that the product is not computed in int.
    const std::size_t expected = std::size_t(w->get<int>()) * std::size_t(h->get<int>()) * 8;
    if (bytes.size() != expected)
        throw std::invalid_argument("texture data has " + std::to_string(bytes.size()) + " bytes, " + std::to_string(expected) + " expected");
    return std::make_shared<Texture>("texture2D", w->get<int>(), h->get<int>(), TextureFormat::RGBAHalf,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

json ParseDocument(std::span<const std::uint8_t> data) {
    // With exceptions switched off, broken text comes back as a discarded value, which is then
    // reported like the other document errors.
    json doc = json::parse(data.begin(), data.end(), nullptr, false);
    if (doc.is_discarded()) throw std::invalid_argument("not a JSON document");
    return IsAnimationSource(doc) ? BakeAnimationDocument(doc) : doc;
}

}  // namespace

AssetKind GPUAnimationDataKind() {
    // The function-local static registers the kind once; later calls return the same value.
    static const AssetKind kind = RegisterAssetKind({
        GPUAnimationData::kKindName,
        [](std::string name, std::span<const std::uint8_t> data, std::string& error) -> std::shared_ptr<Asset> {
            // ParseDocument runs while the arguments are evaluated, outside FromJson's own try
            // block, so its exceptions have to be caught here.
            try {
                return GPUAnimationData::FromJson(std::move(name), ParseDocument(data), error);
            } catch (const std::exception& e) {
                error = e.what();
                return nullptr;
            }
        },
        // A keyframed source is stored baked; a baked document as it is, once it is sound.
        [](std::vector<std::uint8_t> source) {
            const json doc = ParseDocument(source);
            std::string error;
            // The asset is built only to run the checks and is then dropped. This callback has no
            // error parameter, so the text is thrown instead.
            if (!GPUAnimationData::FromJson("check", doc, error)) throw std::invalid_argument(error);
            // The parsed document is written out, not the checked asset, so members that FromJson
            // does not read are kept.
            const std::string text = doc.dump();
            return std::vector<std::uint8_t>(text.begin(), text.end());
        },
    });
    return kind;
}

GPUAnimationData::GPUAnimationData(std::string name, std::vector<AnimationClipInfo> clips, std::shared_ptr<Mesh> bakedMesh,
                                   std::shared_ptr<Texture> texture)
    : Asset(GPUAnimationDataKind(), std::move(name)), animationClips(std::move(clips)), mesh(std::move(bakedMesh)),
      texture2D(std::move(texture)) {}

void GPUAnimationData::ReleasePayload() noexcept {
    animationClips.clear();
    // Destroy acts on the shared object itself; reset alone would only drop this asset's reference
    // and leave a mesh or texture held elsewhere as it was.
    if (mesh) mesh->Destroy();
    if (texture2D) texture2D->Destroy();
    mesh.reset();
    texture2D.reset();
}

std::shared_ptr<GPUAnimationData> GPUAnimationData::FromJson(std::string name, const json& doc, std::string& error) {
    try {
        if (!doc.is_object()) throw std::invalid_argument("a GPUAnimationData document must be a JSON object");
        auto clips = ClipsFrom(doc);
        const json* meshDoc = Member(doc, "mesh");
        if (!meshDoc) throw std::invalid_argument("\"mesh\" is missing");
        std::string meshError;
        auto mesh = Mesh::FromJson(name + " mesh", *meshDoc, meshError);
        if (!mesh) throw std::invalid_argument("mesh: " + meshError);
        auto texture = TextureFrom(doc);
        // Column i holds vertex i, so any other width would pair vertices with the wrong texels or
        // none.
        if (texture->Width() != mesh->vertexCount())
            throw std::invalid_argument("the texture is " + std::to_string(texture->Width()) + " texels wide for " +
                                        std::to_string(mesh->vertexCount()) + " vertices");
        // The end row is exclusive: a clip beginning at row 30 with 45 frames uses rows 30 to 74
        // and needs a height of at least 75.
        for (const auto& c : clips)
            if (c.frameBegin + c.frameCount > texture->Height())
                throw std::invalid_argument("clip \"" + c.name + "\" runs past the texture's " + std::to_string(texture->Height()) + " rows");
        // Neighbouring columns are different vertices and neighbouring rows different frames, so
        // filtering between texels would blend unrelated positions.
        texture->filterMode = FilterMode::Point;
        return std::make_shared<GPUAnimationData>(std::move(name), std::move(clips), std::move(mesh), std::move(texture));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

json GPUAnimationData::ToJson() const {
    json clips = json::array();
    for (const auto& c : animationClips) {
        json mounts = json::array();
        for (const auto& m : c.mountInfo)
            mounts.push_back({{"name", m.name}, {"localPosition", TrackJson(m.localPosition)},
                              {"localEulerAngles", TrackJson(m.localEulerAngles)}, {"scale", TrackJson(m.scale)}});
        // frameCount is not written, because reading recomputes it from length and frameRate.
        clips.push_back({{"name", c.name}, {"frameBegin", c.frameBegin}, {"length", c.length}, {"frameRate", c.frameRate},
                         {"mounts", std::move(mounts)}});
    }
    json out = {{"clips", std::move(clips)}};
    // After ReleasePayload the mesh is written as an empty object and the texture key is left out.
    out["mesh"] = mesh ? mesh->ToJson() : json::object();
    if (texture2D) {
        const auto px = texture2D->Pixels();
        out["texture"] = {{"width", texture2D->Width()},
                          {"height", texture2D->Height()},
                          {"data", Base64Encode(std::string_view(reinterpret_cast<const char*>(px.data()), px.size()))}};
    }
    return out;
}

}  // namespace tb
