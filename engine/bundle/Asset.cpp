#include "engine/bundle/Asset.h"

#include <algorithm>

namespace tb {

namespace {
struct KindName {
    AssetKind kind;
    std::string_view name;
};
constexpr KindName kKindNames[] = {
    {AssetKind::Any, "Object"},         {AssetKind::Texture, "Texture"},
    {AssetKind::Sprite, "Sprite"},      {AssetKind::GameObject, "GameObject"},
    {AssetKind::AudioClip, "AudioClip"}, {AssetKind::Material, "Material"},
    {AssetKind::TextAsset, "TextAsset"}, {AssetKind::Bytes, "Bytes"},
    {AssetKind::Manifest, "AssetBundleManifest"},
};
} // namespace

std::string_view AssetKindName(AssetKind kind) noexcept {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "Object";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) noexcept {
    if (name.empty()) return AssetKind::Any;
    for (const auto& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

std::string AssetKindNames() {
    std::string out;
    for (const auto& k : kKindNames) {
        if (!out.empty()) out += ", ";
        out += '"';
        out += k.name;
        out += '"';
    }
    return out;
}

void Asset::Destroy() noexcept {
    if (m_destroyed) return;
    m_destroyed = true;
    ReleasePayload();
}

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Asset(AssetKind::Texture, std::move(name)), m_width(width), m_height(height), m_rgba(std::move(rgba)) {}

std::array<std::uint8_t, 4> Texture::GetPixel(int x, int y) const noexcept {
    if (IsDestroyed() || x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    if (at + 4 > m_rgba.size()) return {0, 0, 0, 0};
    return {m_rgba[at], m_rgba[at + 1], m_rgba[at + 2], m_rgba[at + 3]};
}

void Texture::ReleasePayload() noexcept {
    m_width = 0;
    m_height = 0;
    std::vector<std::uint8_t>().swap(m_rgba);
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteRect rect, std::array<float, 2> pivot,
               float pixelsPerUnit)
    : Asset(AssetKind::Sprite, std::move(name)), m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit) {}

void Sprite::ReleasePayload() noexcept { m_texture.reset(); }

TemplateAsset::TemplateAsset(std::string name, NodeTemplate nodeTemplate)
    : Asset(AssetKind::GameObject, std::move(name)), m_template(std::move(nodeTemplate)) {}

Node* TemplateAsset::Instantiate(Node* parent) const { return m_template ? m_template->Instantiate(parent) : nullptr; }

void TemplateAsset::ReleasePayload() noexcept { m_template.reset(); }

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Asset(AssetKind::AudioClip, std::move(name)), m_channels(channels), m_frequency(frequency),
      m_samples(std::move(samples)) {}

std::size_t AudioClip::FrameCount() const noexcept {
    return m_channels > 0 ? m_samples.size() / static_cast<std::size_t>(m_channels) : 0;
}

double AudioClip::Length() const noexcept {
    return m_frequency > 0 ? static_cast<double>(FrameCount()) / m_frequency : 0.0;
}

void AudioClip::ReleasePayload() noexcept { std::vector<float>().swap(m_samples); }

Material::Material(std::string name, std::string shader, nlohmann::json properties)
    : Asset(AssetKind::Material, std::move(name)), m_shader(std::move(shader)), m_properties(std::move(properties)) {}

namespace {
bool IsVectorValue(const nlohmann::json& v) {
    return v.is_array() && v.size() >= 2 && v.size() <= 4 &&
           std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); });
}
} // namespace

std::string Material::Validate(const nlohmann::json& doc) {
    if (!doc.is_object()) return "a material must be a JSON object";
    const auto shader = doc.find("shader");
    if (shader == doc.end() || !shader->is_string() || shader->get_ref<const std::string&>().empty())
        return "a material needs a non-empty \"shader\" name";
    const auto props = doc.find("properties");
    if (props == doc.end()) return {};
    if (!props->is_object()) return "material \"properties\" must be an object";
    for (const auto& [key, value] : props->items()) {
        if (value.is_number() || value.is_string() || IsVectorValue(value)) continue;
        return "material property \"" + key + "\" must be a number, a texture name or 2 to 4 numbers";
    }
    return {};
}

bool Material::HasProperty(std::string_view property) const {
    return m_properties.is_object() && m_properties.contains(property);
}

std::optional<float> Material::GetFloat(std::string_view property) const {
    if (!m_properties.is_object()) return std::nullopt;
    const auto it = m_properties.find(property);
    if (it == m_properties.end() || !it->is_number()) return std::nullopt;
    return it->get<float>();
}

std::optional<std::array<float, 4>> Material::GetVector(std::string_view property) const {
    if (!m_properties.is_object()) return std::nullopt;
    const auto it = m_properties.find(property);
    if (it == m_properties.end() || !IsVectorValue(*it)) return std::nullopt;
    std::array<float, 4> out{0, 0, 0, 1};
    for (std::size_t i = 0; i < it->size(); ++i) out[i] = (*it)[i].get<float>();
    return out;
}

std::optional<std::string> Material::GetTextureName(std::string_view property) const {
    if (!m_properties.is_object()) return std::nullopt;
    const auto it = m_properties.find(property);
    if (it == m_properties.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::vector<std::string> Material::PropertyNames() const {
    std::vector<std::string> out;
    if (m_properties.is_object())
        for (const auto& item : m_properties.items()) out.push_back(item.key());
    return out;
}

void Material::ReleasePayload() noexcept {
    m_shader.clear();
    m_properties = nullptr;
}

TextAsset::TextAsset(std::string name, std::string text)
    : Asset(AssetKind::TextAsset, std::move(name)), m_text(std::move(text)) {}

std::span<const std::uint8_t> TextAsset::Bytes() const noexcept {
    return {reinterpret_cast<const std::uint8_t*>(m_text.data()), m_text.size()};
}

void TextAsset::ReleasePayload() noexcept { std::string().swap(m_text); }

BytesAsset::BytesAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Asset(AssetKind::Bytes, std::move(name)), m_bytes(std::move(bytes)) {}

void BytesAsset::ReleasePayload() noexcept { std::vector<std::uint8_t>().swap(m_bytes); }

} // namespace tb
