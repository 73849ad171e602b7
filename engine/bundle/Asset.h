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

// True for null and for destroyed assets, the way scripts test them.
[[nodiscard]] inline bool IsNullAsset(const Asset* asset) noexcept { return asset == nullptr || asset->IsDestroyed(); }
[[nodiscard]] inline bool IsNullAsset(const std::shared_ptr<Asset>& asset) noexcept { return IsNullAsset(asset.get()); }

// RGBA8 pixels, rows from top to bottom as stored in the image file.
class Texture final : public Asset {
public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    [[nodiscard]] std::span<const std::uint8_t> Pixels() const noexcept { return m_rgba; }
    // Pixel at column x, row y counted from the top; {0,0,0,0} when out of range or destroyed.
    [[nodiscard]] std::array<std::uint8_t, 4> GetPixel(int x, int y) const noexcept;

protected:
    void ReleasePayload() noexcept override;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_rgba;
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
           std::array<float, 2> pivot, float pixelsPerUnit = 100.0f);
    // The texture; null once the sprite is destroyed.
    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const noexcept { return m_texture; }
    [[nodiscard]] SpriteRect Rect() const noexcept { return m_rect; }
    [[nodiscard]] std::array<float, 2> Pivot() const noexcept { return m_pivot; }
    [[nodiscard]] float PixelsPerUnit() const noexcept { return m_pixelsPerUnit; }

protected:
    void ReleasePayload() noexcept override;

private:
    std::shared_ptr<Texture> m_texture;
    SpriteRect m_rect;
    std::array<float, 2> m_pivot;
    float m_pixelsPerUnit;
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

// A shader name and its properties: numbers, vectors of 2 to 4 numbers (colours are
// vectors) and texture names.
class Material final : public Asset {
public:
    Material(std::string name, std::string shader, nlohmann::json properties);
    [[nodiscard]] const std::string& Shader() const noexcept { return m_shader; }
    [[nodiscard]] bool HasProperty(std::string_view property) const;
    [[nodiscard]] std::optional<float> GetFloat(std::string_view property) const;
    // Missing components read 0, except alpha-like fourth ones which read 1.
    [[nodiscard]] std::optional<std::array<float, 4>> GetVector(std::string_view property) const;
    [[nodiscard]] std::optional<std::string> GetTextureName(std::string_view property) const;
    [[nodiscard]] std::vector<std::string> PropertyNames() const;
    // Checks a material document; returns an error text, empty when it is sound.
    [[nodiscard]] static std::string Validate(const nlohmann::json& doc);

protected:
    void ReleasePayload() noexcept override;

private:
    std::string m_shader;
    nlohmann::json m_properties;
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
    else return AssetKind::Any;
}

} // namespace tb
