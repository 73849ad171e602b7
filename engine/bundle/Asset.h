#pragma once
// Assets that bundles hand out. A bundle owns what it loaded: closing it destroys
// every asset it created, and a destroyed asset keeps its name and kind but drops
// its payload, so holders elsewhere see IsDestroyed() instead of a dangling object.

#include <type_traits>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"

namespace tb {

enum class AssetKind : std::uint8_t {
    Any,         // "Object": whatever the entry holds
    Texture,
    Sprite,
    GameObject,  // a node template
    AudioClip,
    Material,
    TextAsset,
    Bytes,
    Manifest,    // the dependency manifest of the manifest bundle
    Mesh,        // vertices, attributes and sub-meshes (engine/bundle/Mesh.h)
};

// The kind names scripts and pack manifests use ("Sprite", "GameObject", ...).
[[nodiscard]] std::string_view AssetKindName(AssetKind kind) noexcept;
// Accepts every name AssetKindName gives; "Object" and "" mean Any.
[[nodiscard]] std::optional<AssetKind> ParseAssetKind(std::string_view name) noexcept;
// The list of valid names, for error messages.
[[nodiscard]] std::string AssetKindNames();

class Asset : public std::enable_shared_from_this<Asset> {
public:
    Asset(AssetKind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    [[nodiscard]] AssetKind Kind() const noexcept { return m_kind; }
    [[nodiscard]] const std::string& Name() const noexcept { return m_name; }
    [[nodiscard]] bool IsDestroyed() const noexcept { return m_destroyed; }

    // Drops the payload; every accessor then reads empty. Idempotent.
    void Destroy() noexcept;

protected:
    virtual void ReleasePayload() noexcept = 0;

private:
    AssetKind m_kind;
    std::string m_name;
    bool m_destroyed = false;
};

// Where a render backend keeps its copy of an asset (a texture object, vertex buffers).
// The backend compares `revision` with the asset's to know when to upload again; the
// object goes with the asset, and its deleter hands the GPU names back to the backend.
struct GpuSlot {
    std::shared_ptr<void> object;
    const void* backend = nullptr;
    std::uint64_t revision = ~std::uint64_t{0};
};

// True for null and for destroyed assets, the way scripts test them.
[[nodiscard]] inline bool IsNullAsset(const Asset* asset) noexcept { return asset == nullptr || asset->IsDestroyed(); }
[[nodiscard]] inline bool IsNullAsset(const std::shared_ptr<Asset>& asset) noexcept { return IsNullAsset(asset.get()); }

enum class FilterMode : std::uint8_t { Point = 0, Bilinear = 1 };
enum class WrapMode : std::uint8_t { Clamp = 0, Repeat = 1 };

// RGBA8 pixels, rows from top to bottom as stored in the image file. The pixels stay
// on the CPU while the texture is readable (bundle textures and those made in code
// are); MakeUnreadable drops them once a backend holds its copy.
// Texel formats: 8-bit RGBA (images), or four half floats (data a shader reads, such as
// baked vertex positions; 8 bytes a texel, little-endian).
enum class TextureFormat : std::uint8_t { RGBA8 = 0, RGBAHalf = 1 };

class Texture final : public Asset {
public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    // A texture of another format; `texels` holds width x height texels of it.
    Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> texels);
    // A blank (transparent) texture to fill with SetPixels.
    Texture(std::string name, int width, int height);
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    [[nodiscard]] std::span<const std::uint8_t> Pixels() const noexcept { return m_rgba; }
    [[nodiscard]] TextureFormat format() const noexcept { return m_format; }
    // Pixel at column x, row y counted from the top; {0,0,0,0} when out of range or destroyed
    // (and for formats other than RGBA8, as are the pixel writes below).
    [[nodiscard]] std::array<std::uint8_t, 4> GetPixel(int x, int y) const noexcept;
    // Writes a block of RGBA8 rows (top first) at column x, row y from the top; the part
    // outside the texture is dropped. Nothing happens once unreadable.
    void SetPixels(int x, int y, int width, int height, std::span<const std::uint8_t> rgba);
    // Grows (or shrinks) the texture, keeping the pixels at their row and column.
    void Resize(int width, int height);

    [[nodiscard]] bool isReadable() const noexcept { return m_readable; }
    // The backend keeps its copy; the CPU pixels are released.
    void MakeUnreadable() noexcept;

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    // Rises with every change of the pixels or size.
    [[nodiscard]] std::uint64_t revision() const noexcept { return m_revision; }
    [[nodiscard]] GpuSlot& gpu() const noexcept { return m_gpu; }

protected:
    void ReleasePayload() noexcept override;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_rgba;
    TextureFormat m_format = TextureFormat::RGBA8;
    bool m_readable = true;
    std::uint64_t m_revision = 1;
    mutable GpuSlot m_gpu;
};

struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};

// A rectangle of a texture. The rectangle is in texture pixels with its origin at the
// texture's bottom-left corner (y up, like the scene); the pivot is relative to it (0..1).
class Sprite final : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteRect rect,
           std::array<float, 2> pivot, float pixelsPerUnit = 100.0f, std::array<float, 4> border = {});
    // The texture; null once the sprite is destroyed.
    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const noexcept { return m_texture; }
    [[nodiscard]] SpriteRect Rect() const noexcept { return m_rect; }
    [[nodiscard]] std::array<float, 2> Pivot() const noexcept { return m_pivot; }
    [[nodiscard]] float PixelsPerUnit() const noexcept { return m_pixelsPerUnit; }
    // Left, bottom, right, top edges in pixels that a sliced image keeps unscaled.
    [[nodiscard]] std::array<float, 4> Border() const noexcept { return m_border; }
    [[nodiscard]] bool HasBorder() const noexcept { return m_border != std::array<float, 4>{}; }

protected:
    void ReleasePayload() noexcept override;

private:
    std::shared_ptr<Texture> m_texture;
    SpriteRect m_rect;
    std::array<float, 2> m_pivot;
    float m_pixelsPerUnit;
    std::array<float, 4> m_border;
};

// A node template ("GameObject"): the engine core's template, parsed and checked when
// loaded; Instantiate builds its node tree.
class TemplateAsset final : public Asset {
public:
    TemplateAsset(std::string name, NodeTemplate nodeTemplate);
    // Null once destroyed.
    [[nodiscard]] const NodeTemplate* Template() const noexcept { return m_template ? &*m_template : nullptr; }
    // The new tree under `parent` (or at the scene root); null once destroyed.
    Node* Instantiate(Node* parent = nullptr) const;

protected:
    void ReleasePayload() noexcept override;

private:
    std::optional<NodeTemplate> m_template;
};

// Decoded PCM, interleaved float samples in [-1, 1].
class AudioClip final : public Asset {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    [[nodiscard]] int Channels() const noexcept { return m_channels; }
    [[nodiscard]] int Frequency() const noexcept { return m_frequency; }
    // Sample frames (one sample per channel each).
    [[nodiscard]] std::size_t FrameCount() const noexcept;
    [[nodiscard]] double Length() const noexcept;
    [[nodiscard]] std::span<const float> Samples() const noexcept { return m_samples; }

protected:
    void ReleasePayload() noexcept override;

private:
    int m_channels;
    int m_frequency;
    std::vector<float> m_samples;
};

// One property of a material: a number, a vector of 2 to 4 numbers (colours are
// vectors) or a texture (by name until a texture is set).
struct MaterialProperty {
    enum class Type : std::uint8_t { Float, Vector, Texture };
    std::string name;
    Type type = Type::Float;
    int components = 1;               // 1 for floats, 2..4 for vectors
    std::array<float, 4> value{0, 0, 0, 1};
    std::string textureName;
    std::shared_ptr<Texture> texture;
    // Scale (x, y) and offset (z, w) of the texture's UV.
    std::array<float, 4> textureScaleOffset{1, 1, 0, 0};
};

// A shader name and its properties. Bundle materials name their textures; the bundle
// sets the textures it holds when it loads the material. Renderers share a material
// until one asks for its own copy (the copy constructor below).
class Material final : public Asset {
public:
    Material(std::string name, std::string shader, nlohmann::json properties);
    Material(std::string name, std::string shader);
    // A copy of another material's shader and properties under a new name.
    Material(std::string name, const Material& source);

    [[nodiscard]] const std::string& Shader() const noexcept { return m_shader; }
    void SetShader(std::string shader);
    // Drawing order: opaque below 2500, transparent from 3000 (drawn back to front);
    // -1 takes the shader's.
    int renderQueue = -1;

    [[nodiscard]] bool HasProperty(std::string_view property) const;
    [[nodiscard]] std::optional<float> GetFloat(std::string_view property) const;
    // Missing components read 0, except alpha-like fourth ones which read 1.
    [[nodiscard]] std::optional<std::array<float, 4>> GetVector(std::string_view property) const;
    [[nodiscard]] std::optional<std::string> GetTextureName(std::string_view property) const;
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    [[nodiscard]] std::vector<std::string> PropertyNames() const;
    [[nodiscard]] const std::vector<MaterialProperty>& Properties() const noexcept { return m_props; }

    void SetFloat(std::string_view property, float value);
    void SetVector(std::string_view property, std::array<float, 4> value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    void SetTextureScaleOffset(std::string_view property, std::array<float, 4> scaleOffset);

    // Checks a material document; returns an error text, empty when it is sound.
    [[nodiscard]] static std::string Validate(const nlohmann::json& doc);
    // Rises with every change.
    [[nodiscard]] std::uint64_t revision() const noexcept { return m_revision; }

protected:
    void ReleasePayload() noexcept override;

private:
    [[nodiscard]] const MaterialProperty* Find(std::string_view property) const;
    MaterialProperty& Slot(std::string_view property, MaterialProperty::Type type);

    std::string m_shader;
    std::vector<MaterialProperty> m_props;
    std::uint64_t m_revision = 1;
};

class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string text);
    [[nodiscard]] const std::string& Text() const noexcept { return m_text; }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept;

protected:
    void ReleasePayload() noexcept override;

private:
    std::string m_text;
};

class BytesAsset final : public Asset {
public:
    BytesAsset(std::string name, std::vector<std::uint8_t> bytes);
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept { return m_bytes; }

protected:
    void ReleasePayload() noexcept override;

private:
    std::vector<std::uint8_t> m_bytes;
};

// The kind a typed load asks for (Any for the base class).
template <class T> [[nodiscard]] constexpr AssetKind AssetKindOf() noexcept {
    if constexpr (std::is_same_v<T, Texture>) return AssetKind::Texture;
    else if constexpr (std::is_same_v<T, Sprite>) return AssetKind::Sprite;
    else if constexpr (std::is_same_v<T, TemplateAsset>) return AssetKind::GameObject;
    else if constexpr (std::is_same_v<T, AudioClip>) return AssetKind::AudioClip;
    else if constexpr (std::is_same_v<T, Material>) return AssetKind::Material;
    else if constexpr (std::is_same_v<T, TextAsset>) return AssetKind::TextAsset;
    else if constexpr (std::is_same_v<T, BytesAsset>) return AssetKind::Bytes;
    else if constexpr (requires { T::kAssetKind; }) return T::kAssetKind;
    else return AssetKind::Any;
}

} // namespace tb
