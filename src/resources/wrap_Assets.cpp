// Assets and bundles as scripts see them.
#include "src/resources/LuaAssets.h"

#include "engine/bundle/Mesh.h"

namespace tb {

namespace lua {
// Turns a script's optional kind name into an AssetKind, for the generic loaders here and in the
// resource manager's bindings. The number in arg only goes into the error, so the message points
// at the right argument; callers count the object itself as argument 1, which makes the kind of
// LoadAsset(name, kind) number 3.
AssetKind AssetKindArg(const std::optional<std::string>& kind, int arg) {
    // Leaving the kind out is not an error: the loader then accepts whatever kind the name has.
    if (!kind) return AssetKind::Any;
    const auto parsed = ParseAssetKind(*kind);
    // The empty test must come first, since reading an empty optional is undefined. Manifest is a
    // kind the parser can return, but scripts may not ask for it, so it gets the same error as an
    // unknown name.
    if (!parsed || *parsed == AssetKind::Manifest)
        throw ArgError(arg, "unknown asset kind \"" + *kind + "\" (expected one of " + AssetKindNames() + ")");
    return *parsed;
}
} // namespace lua

namespace {

// Copies raw bytes into a string with an explicit length, so zero bytes inside the data do not cut
// it short; an empty span gives an empty string. The copy also means the result does not depend on
// the asset staying loaded.
std::string BytesOf(std::span<const std::uint8_t> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

} // namespace

// Each Doc call describes the entry just before it, and its second text names the script's
// arguments, so the two must move together. Members that already fit are bound directly; a lambda
// stands in where a value needs converting, an argument is optional or a raw pointer must become a
// shared one. The list properties of Mesh are replaced whole by their setters, which take the
// vector by value and move it in.
void BindAssets(lua::Binder& b) {
    b.Class<Asset>("Asset")
        .Doc("Something loaded from a bundle")
        .Property<&Asset::Name>("name")
        .Doc("The asset's name in its bundle")
        .Property<[](const Asset& a) { return std::string(AssetKindName(a.Kind())); }>("kind")
        .Doc("The asset kind name (\"Sprite\", \"AudioClip\", ...)");

    b.Class<Texture>("Texture")
        .Doc("An image")
        .Base<Asset>()
        .Property<&Texture::Width>("width")
        .Doc("Width in pixels")
        .Property<&Texture::Height>("height")
        .Doc("Height in pixels")
        .Method<[](const Texture& t, int x, int y) {
            // Maps byte channels to the 0 to 1 range that Color uses: 255 becomes 1.0 and 51
            // becomes 0.2. The float divisor matters, because whole-number division would turn
            // everything below 255 into 0. The coordinates are passed on as given, with no range
            // check at this level.
            const auto p = t.GetPixel(x, y);
            return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }>("GetPixel")
        .Doc("The colour of one pixel, channels 0 to 1", "x, y");

    b.Class<Sprite>("Sprite")
        .Doc("A rectangle of a texture drawn by images")
        .Base<Asset>()
        .Property<[](const Sprite& s) { return s.GetTexture(); }>("texture")
        .Doc("The texture it comes from")
        .Property<[](const Sprite& s) {
            // The rectangle is read once and returned as a new table keyed by name, so a sprite at
            // 32, 0 of size 16 by 16 reads as x 32, y 0, width 16, height 16. It is a copy:
            // changing the table in a script does not move the sprite's rectangle.
            const SpriteRect r = s.Rect();
            return std::map<std::string, float>{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
        }>("rect")
        .Doc("Its rectangle in the texture, as {x, y, width, height} in pixels")
        .Property<[](const Sprite& s) { return Vector2(s.Pivot()[0], s.Pivot()[1]); }>("pivot")
        .Doc("Pivot as a fraction of the rectangle")
        .Property<&Sprite::PixelsPerUnit>("pixelsPerUnit")
        .Doc("Pixels per world unit");

    // Scripts know this class as NodeTemplate, not by its C++ name. Instantiate has two overloads
    // so that a script can pass either a node or its transform; the transform form looks up the
    // node and then makes the same call. A nil parent ends as a null Node pointer in both.
    b.Class<TemplateAsset>("NodeTemplate")
        .Doc("A saved node tree to make copies of")
        .Base<Asset>()
        .Method<[](const TemplateAsset& t, Node* parent) { return t.Instantiate(parent); },
                [](const TemplateAsset& t, Transform* parent) { return t.Instantiate(parent ? parent->node() : nullptr); }>(
            "Instantiate")
        .Doc("Makes a copy under parent (nil: at the scene root) and returns its root node", "parent");

    // The samples value is cast to double, a Lua number type, which holds whole counts exactly up
    // to 2^53. It counts frames, not single channel values: two seconds at 44100 Hz read as 88200
    // for mono and stereo alike.
    b.Class<AudioClip>("AudioClip")
        .Doc("Sound samples to play with an AudioSource")
        .Base<Asset>()
        .Property<&AudioClip::Length>("length")
        .Doc("Length in seconds")
        .Property<&AudioClip::Frequency>("frequency")
        .Doc("Sample rate in Hz")
        .Property<&AudioClip::Channels>("channels")
        .Doc("Number of channels")
        .Property<[](const AudioClip& c) { return static_cast<double>(c.FrameCount()); }>("samples")
        .Doc("Frames per channel");

    // New materials are created with make_shared because scripts hold assets through
    // shared_from_this, which needs an existing shared owner. SetVector and SetColor both write
    // through Material::SetVector, and the two getters both read through Material::GetVector, so
    // colours and vectors are one sort of property here and differ only in the script type.
    b.Class<Material>("Material")
        .Doc("A shader and its property values")
        .Base<Asset>()
        .Factory<[](std::string name, std::string shader) { return std::make_shared<Material>(std::move(name), std::move(shader)); }>()
        .Doc("A new material using a shader", "name, shader")
        .Property<&Material::Shader, [](Material& m, std::string shader) { m.SetShader(std::move(shader)); }>("shader")
        .Doc("The shader name")
        .Method<[](Material& m, std::string_view p, float v) { m.SetFloat(p, v); }>("SetFloat")
        .Doc("Sets a number property", "name, value")
        .Method<[](Material& m, std::string_view p, Vector4 v) { m.SetVector(p, {v.x, v.y, v.z, v.w}); }>("SetVector")
        .Doc("Sets a vector property", "name, value")
        .Method<[](Material& m, std::string_view p, Color c) { m.SetVector(p, {c.r, c.g, c.b, c.a}); }>("SetColor")
        .Doc("Sets a colour property", "name, color")
        .Method<[](Material& m, std::string_view p, Texture* t) {
            // The script's raw pointer is turned back into shared ownership through the texture's
            // own control block; building a new shared_ptr from it would delete the texture twice.
            // The cast is needed because shared_from_this is inherited from the Asset base.
            m.SetTexture(p, t ? std::static_pointer_cast<Texture>(t->shared_from_this()) : nullptr);
        }>("SetTexture")
        .Doc("Sets a texture property (nil clears)", "name, texture")
        .Method<&Material::HasProperty>("HasProperty")
        .Doc("True when the material has the property", "name")
        .Method<[](const Material& m, std::string_view p) { return m.GetFloat(p); }>("GetFloat")
        .Doc("A number property's value", "name")
        .Method<[](const Material& m, std::string_view p) -> std::optional<Vector4> {
            // An unset property gives nil, not a zero vector, so a script can tell the two apart.
            // The test must precede the element reads.
            const auto v = m.GetVector(p);
            if (!v) return std::nullopt;
            return Vector4((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        }>("GetVector")
        .Doc("A vector property's value; nil when not set", "name")
        .Method<[](const Material& m, std::string_view p) -> std::optional<Color> {
            // Reads the same property as GetVector, with the four numbers taken as r, g, b, a in
            // that order.
            const auto v = m.GetVector(p);
            if (!v) return std::nullopt;
            return Color((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        }>("GetColor")
        .Doc("A colour property's value; nil when not set", "name")
        .Method<[](const Material& m, std::string_view p) { return m.GetTextureName(p); }>("GetTextureName")
        .Doc("The name of the texture set on a property", "name");

    b.Class<TextAsset>("TextAsset")
        .Doc("A text file from a bundle")
        .Base<Asset>()
        .Property<&TextAsset::Text>("text")
        .Doc("The whole text")
        .Property<[](const TextAsset& t) { return BytesOf(t.Bytes()); }>("bytes")
        .Doc("The raw bytes");

    // Meshes: a script may build one (vertices, then triangles of each sub-mesh).
    b.Class<Mesh>("Mesh")
        .Doc("Triangles with vertex data; scripts may build one")
        .Base<Asset>()
        .Factory<[]() { return std::make_shared<Mesh>(); }, [](std::string name) { return std::make_shared<Mesh>(std::move(name)); }>()
        .Doc("A new empty mesh", "name")
        .Property<[](const Mesh& m) { return m.vertices(); }, [](Mesh& m, std::vector<Vector3> v) { m.SetVertices(std::move(v)); }>("vertices")
        .Doc("Vertex positions")
        .Property<[](const Mesh& m) { return m.normals(); }, [](Mesh& m, std::vector<Vector3> v) { m.SetNormals(std::move(v)); }>("normals")
        .Doc("Vertex normals")
        .Property<[](const Mesh& m) { return m.uv(); }, [](Mesh& m, std::vector<Vector2> v) { m.SetUV(std::move(v)); }>("uv")
        .Doc("First texture coordinates")
        .Property<[](const Mesh& m) { return m.uv2(); }, [](Mesh& m, std::vector<Vector2> v) { m.SetUV2(std::move(v)); }>("uv2")
        .Doc("Second texture coordinates (lightmaps)")
        .Property<[](const Mesh& m) { return m.colors(); }, [](Mesh& m, std::vector<Color> v) { m.SetColors(std::move(v)); }>("colors")
        .Doc("Vertex colours")
        .Property<&Mesh::vertexCount>("vertexCount")
        .Doc("Number of vertices")
        .Property<&Mesh::subMeshCount>("subMeshCount")
        .Doc("Number of sub-meshes")
        .Method<[](Mesh& m, std::vector<std::uint32_t> indices, std::optional<int> submesh) {
            // An omitted sub-mesh means index 0, so a mesh with one part needs only the index
            // list; GetTriangles uses the same default.
            return m.SetTriangles(std::move(indices), submesh.value_or(0));
        }>("SetTriangles")
        .Doc("Sets a sub-mesh's triangles as vertex index triples", "indices, submesh")
        .Method<[](const Mesh& m, std::optional<int> submesh) { return m.GetTriangles(submesh.value_or(0)); }>("GetTriangles")
        .Doc("A sub-mesh's vertex indices", "submesh")
        .Method<&Mesh::RecalculateNormals>("RecalculateNormals")
        .Doc("Computes normals from the triangles")
        .Method<&Mesh::RecalculateBounds>("RecalculateBounds")
        .Doc("Computes the bounds from the vertices");

    b.Class<BytesAsset>("BytesAsset")
        .Doc("A binary file from a bundle")
        .Base<Asset>()
        .Property<[](const BytesAsset& t) { return BytesOf(t.Bytes()); }>("bytes")
        .Doc("The raw bytes");

    // Bundle is no Asset and names no base. It has no factory either, so scripts can only be
    // handed one; their handle reads as destroyed once IsClosed is true.
    b.Class<Bundle>("AssetBundle")
        .Doc("An open asset bundle")
        .Property<&Bundle::Name>("name")
        .Doc("The bundle's name")
        .Method<[](Bundle& bundle, std::string_view name, std::optional<std::string> kind) {
            // The kind is checked before LoadAsset is entered, so a bad name raises an error
            // without loading anything.
            return bundle.LoadAsset(name, lua::AssetKindArg(kind, 3));
        }>("LoadAsset")
        .Doc("Loads one asset by name (kind: asset kind name, any when omitted)", "name, kind")
        .Method<[](const Bundle& bundle, std::string_view name) { return bundle.Contains(name); }>("Contains")
        .Doc("True when the bundle holds an asset of that name", "name")
        .Method<&Bundle::AssetNames>("GetAllAssetNames")
        .Doc("Names of every asset in the bundle");
}

} // namespace tb
