// Assets and bundles as scripts see them.
#include "src/resources/LuaAssets.h"

#include "engine/bundle/Mesh.h"

namespace tb {

namespace lua {
AssetKind AssetKindArg(const std::optional<std::string>& kind, int arg) {
    if (!kind) return AssetKind::Any;
    const auto parsed = ParseAssetKind(*kind);
    if (!parsed || *parsed == AssetKind::Manifest)
        throw ArgError(arg, "unknown asset kind \"" + *kind + "\" (expected one of " + AssetKindNames() + ")");
    return *parsed;
}
} // namespace lua

namespace {

std::string BytesOf(std::span<const std::uint8_t> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

} // namespace

void BindAssets(lua::Binder& b) {
    b.Class<Asset>("Asset")
        .Property<&Asset::Name>("name")
        .Property<[](const Asset& a) { return std::string(AssetKindName(a.Kind())); }>("kind");

    b.Class<Texture>("Texture")
        .Base<Asset>()
        .Property<&Texture::Width>("width")
        .Property<&Texture::Height>("height")
        .Method<[](const Texture& t, int x, int y) {
            const auto p = t.GetPixel(x, y);
            return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }>("GetPixel");

    b.Class<Sprite>("Sprite")
        .Base<Asset>()
        .Property<[](const Sprite& s) { return s.GetTexture(); }>("texture")
        .Property<[](const Sprite& s) {
            const SpriteRect r = s.Rect();
            return std::map<std::string, float>{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
        }>("rect")
        .Property<[](const Sprite& s) { return Vector2(s.Pivot()[0], s.Pivot()[1]); }>("pivot")
        .Property<&Sprite::PixelsPerUnit>("pixelsPerUnit");

    b.Class<TemplateAsset>("NodeTemplate")
        .Base<Asset>()
        .Method<[](const TemplateAsset& t, Node* parent) { return t.Instantiate(parent); },
                [](const TemplateAsset& t, Transform* parent) { return t.Instantiate(parent ? parent->node() : nullptr); }>(
            "Instantiate");

    b.Class<AudioClip>("AudioClip")
        .Base<Asset>()
        .Property<&AudioClip::Length>("length")
        .Property<&AudioClip::Frequency>("frequency")
        .Property<&AudioClip::Channels>("channels")
        .Property<[](const AudioClip& c) { return static_cast<double>(c.FrameCount()); }>("samples");

    b.Class<Material>("Material")
        .Base<Asset>()
        .Factory<[](std::string name, std::string shader) { return std::make_shared<Material>(std::move(name), std::move(shader)); }>()
        .Property<&Material::Shader, [](Material& m, std::string shader) { m.SetShader(std::move(shader)); }>("shader")
        .Method<[](Material& m, std::string_view p, float v) { m.SetFloat(p, v); }>("SetFloat")
        .Method<[](Material& m, std::string_view p, Vector4 v) { m.SetVector(p, {v.x, v.y, v.z, v.w}); }>("SetVector")
        .Method<[](Material& m, std::string_view p, Color c) { m.SetVector(p, {c.r, c.g, c.b, c.a}); }>("SetColor")
        .Method<[](Material& m, std::string_view p, Texture* t) {
            m.SetTexture(p, t ? std::static_pointer_cast<Texture>(t->shared_from_this()) : nullptr);
        }>("SetTexture")
        .Method<&Material::HasProperty>("HasProperty")
        .Method<[](const Material& m, std::string_view p) { return m.GetFloat(p); }>("GetFloat")
        .Method<[](const Material& m, std::string_view p) -> std::optional<Vector4> {
            const auto v = m.GetVector(p);
            if (!v) return std::nullopt;
            return Vector4((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        }>("GetVector")
        .Method<[](const Material& m, std::string_view p) -> std::optional<Color> {
            const auto v = m.GetVector(p);
            if (!v) return std::nullopt;
            return Color((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        }>("GetColor")
        .Method<[](const Material& m, std::string_view p) { return m.GetTextureName(p); }>("GetTextureName");

    b.Class<TextAsset>("TextAsset")
        .Base<Asset>()
        .Property<&TextAsset::Text>("text")
        .Property<[](const TextAsset& t) { return BytesOf(t.Bytes()); }>("bytes");

    // Meshes: a script may build one (vertices, then triangles of each sub-mesh).
    b.Class<Mesh>("Mesh")
        .Base<Asset>()
        .Factory<[]() { return std::make_shared<Mesh>(); }, [](std::string name) { return std::make_shared<Mesh>(std::move(name)); }>()
        .Property<[](const Mesh& m) { return m.vertices(); }, [](Mesh& m, std::vector<Vector3> v) { m.SetVertices(std::move(v)); }>("vertices")
        .Property<[](const Mesh& m) { return m.normals(); }, [](Mesh& m, std::vector<Vector3> v) { m.SetNormals(std::move(v)); }>("normals")
        .Property<[](const Mesh& m) { return m.uv(); }, [](Mesh& m, std::vector<Vector2> v) { m.SetUV(std::move(v)); }>("uv")
        .Property<[](const Mesh& m) { return m.uv2(); }, [](Mesh& m, std::vector<Vector2> v) { m.SetUV2(std::move(v)); }>("uv2")
        .Property<[](const Mesh& m) { return m.colors(); }, [](Mesh& m, std::vector<Color> v) { m.SetColors(std::move(v)); }>("colors")
        .Property<&Mesh::vertexCount>("vertexCount")
        .Property<&Mesh::subMeshCount>("subMeshCount")
        .Method<[](Mesh& m, std::vector<std::uint32_t> indices, std::optional<int> submesh) {
            return m.SetTriangles(std::move(indices), submesh.value_or(0));
        }>("SetTriangles")
        .Method<[](const Mesh& m, std::optional<int> submesh) { return m.GetTriangles(submesh.value_or(0)); }>("GetTriangles")
        .Method<&Mesh::RecalculateNormals>("RecalculateNormals")
        .Method<&Mesh::RecalculateBounds>("RecalculateBounds");

    b.Class<BytesAsset>("BytesAsset")
        .Base<Asset>()
        .Property<[](const BytesAsset& t) { return BytesOf(t.Bytes()); }>("bytes");

    b.Class<Bundle>("AssetBundle")
        .Property<&Bundle::Name>("name")
        .Method<[](Bundle& bundle, std::string_view name, std::optional<std::string> kind) {
            return bundle.LoadAsset(name, lua::AssetKindArg(kind, 3));
        }>("LoadAsset")
        .Method<[](const Bundle& bundle, std::string_view name) { return bundle.Contains(name); }>("Contains")
        .Method<&Bundle::AssetNames>("GetAllAssetNames");
}

} // namespace tb
