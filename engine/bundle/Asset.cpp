/*
 * Implements the asset types and the mapping between asset kinds and their names. Destroy marks an
 * asset once and calls ReleasePayload, which the types here define to drop their data while the
 * object itself stays valid to query. Texture and Material also keep a revision number that rises
 * when their content is edited or released, so a holder of an older number can tell that something
 * changed. Their editing methods do nothing once the asset is destroyed.
 */
#include "engine/bundle/Asset.h"
#include "engine/bundle/AssetKinds.h"

#include <algorithm>

namespace tb {

namespace {
struct KindName {
    AssetKind kind;
    std::string_view name;
};
// Read in both directions, by AssetKindName and ParseAssetKind, so kinds and names must each stay
// unique here.
constexpr KindName kKindNames[] = {
    {AssetKind::Any, "Object"},         {AssetKind::Texture, "Texture"},
    {AssetKind::Sprite, "Sprite"},      {AssetKind::GameObject, "GameObject"},
    {AssetKind::AudioClip, "AudioClip"}, {AssetKind::Material, "Material"},
    {AssetKind::TextAsset, "TextAsset"}, {AssetKind::Bytes, "Bytes"},
    {AssetKind::Manifest, "AssetBundleManifest"}, {AssetKind::Mesh, "Mesh"},
};
} // namespace

// The built-in table is searched before the registered kinds. A kind found in neither is called
// "Object", which parses back as Any and not as the original kind.
std::string_view AssetKindName(AssetKind kind) noexcept {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    if (const RegisteredAssetKind* registered = FindRegisteredAssetKind(kind)) return registered->name;
    return "Object";
}

// An empty name means no restriction and gives Any. Matching against the table is exact, including
// case; other names are left to the registry.
std::optional<AssetKind> ParseAssetKind(std::string_view name) noexcept {
    if (name.empty()) return AssetKind::Any;
    for (const auto& k : kKindNames)
        if (k.name == name) return k.kind;
    return FindRegisteredAssetKind(name);
}

// Builds one quoted, comma-separated list, built-in names first: "Object", "Texture" and so on.
std::string AssetKindNames() {
    std::string out;
    const auto add = [&](std::string_view name) {
        if (!out.empty()) out += ", ";
        out += '"';
        out += name;
        out += '"';
    };
    for (const auto& k : kKindNames) add(k.name);
    for (const auto& name : RegisteredAssetKindNames()) add(name);
    return out;
}

void Asset::Destroy() noexcept {
    if (m_destroyed) return;
    // Set before the release, so a repeated call returns at once and the payload is released only
    // once.
    m_destroyed = true;
    ReleasePayload();
}

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Asset(AssetKind::Texture, std::move(name)), m_width(width), m_height(height), m_rgba(std::move(rgba)) {}

// Texels in another format are stored as given. GetPixel, SetPixels and Resize work only on RGBA8:
// for other formats the first returns zeros and the other two do nothing.
Texture::Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> texels)
    : Texture(std::move(name), width, height, std::move(texels)) {
    m_format = format;
}

std::array<std::uint8_t, 4> Texture::GetPixel(int x, int y) const noexcept {
    if (IsDestroyed() || m_format != TextureFormat::RGBA8 || x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // Four bytes per pixel, row after row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4
    // + 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    // The buffer can be smaller than the size suggests: MakeUnreadable empties it but keeps width
    // and height.
    if (at + 4 > m_rgba.size()) return {0, 0, 0, 0};
    return {m_rgba[at], m_rgba[at + 1], m_rgba[at + 2], m_rgba[at + 3]};
}

// Starts as transparent black. Negative sizes are raised to 0 before the conversion to size_t,
// where -1 would turn into a huge allocation.
Texture::Texture(std::string name, int width, int height)
    : Texture(std::move(name), std::max(width, 0), std::max(height, 0),
              std::vector<std::uint8_t>(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4, 0)) {}

void Texture::SetPixels(int x, int y, int width, int height, std::span<const std::uint8_t> rgba) {
    if (!m_readable || IsDestroyed() || m_format != TextureFormat::RGBA8 || width <= 0 || height <= 0) return;
    // The source must hold the whole rectangle, even when part of it is clipped away below.
    if (rgba.size() < std::size_t(width) * std::size_t(height) * 4) return;
    // Clips to the texture: x = -2 with width 5 on a texture 10 wide gives columns 0 to 2, and the
    // first 2 source pixels of each row are skipped.
    const int x0 = std::max(x, 0), x1 = std::min(x + width, m_width);
    if (x0 >= x1) return;
    for (int row = std::max(y, 0); row < std::min(y + height, m_height); ++row) {
        // The source row stride is the unclipped width, while the destination stride is the
        // texture's own.
        const std::uint8_t* from = rgba.data() + (std::size_t(row - y) * std::size_t(width) + std::size_t(x0 - x)) * 4;
        std::copy(from, from + std::size_t(x1 - x0) * 4, m_rgba.data() + (std::size_t(row) * std::size_t(m_width) + std::size_t(x0)) * 4);
    }
    ++m_revision;
}

// Keeps the pixels common to both sizes at their coordinates and fills new area with zeros. Asking
// for the current size changes nothing, not even the revision.
void Texture::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (IsDestroyed() || m_format != TextureFormat::RGBA8 || (width == m_width && height == m_height)) return;
    std::vector<std::uint8_t> next(std::size_t(width) * std::size_t(height) * 4, 0);
    // An unreadable texture has no pixels left to copy, so its resized buffer stays all zeros.
    if (m_readable)
        for (int row = 0; row < std::min(height, m_height); ++row) {
            const std::uint8_t* from = m_rgba.data() + std::size_t(row) * std::size_t(m_width) * 4;
            std::copy(from, from + std::size_t(std::min(width, m_width)) * 4, next.data() + std::size_t(row) * std::size_t(width) * 4);
        }
    // Changed only after the copy, which still needs the old width as its source stride.
    m_width = width;
    m_height = height;
    m_rgba = std::move(next);
    // There is a full buffer again, so SetPixels works even after an earlier MakeUnreadable.
    m_readable = true;
    ++m_revision;
}

void Texture::MakeUnreadable() noexcept {
    m_readable = false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_rgba);
}

void Texture::ReleasePayload() noexcept {
    m_width = 0;
    m_height = 0;
    std::vector<std::uint8_t>().swap(m_rgba);
    m_gpu = {};
    // Tells holders of an older revision that the pixels are gone.
    ++m_revision;
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteRect rect, std::array<float, 2> pivot,
               float pixelsPerUnit, std::array<float, 4> border)
    : Asset(AssetKind::Sprite, std::move(name)), m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit), m_border(border) {}

// Drops only this sprite's reference; the texture lives on while others share it.
void Sprite::ReleasePayload() noexcept { m_texture.reset(); }

TemplateAsset::TemplateAsset(std::string name, NodeTemplate nodeTemplate)
    : Asset(AssetKind::GameObject, std::move(name)), m_template(std::move(nodeTemplate)) {}

// Returns null once the template has been released.
Node* TemplateAsset::Instantiate(Node* parent) const { return m_template ? m_template->Instantiate(parent) : nullptr; }

void TemplateAsset::ReleasePayload() noexcept { m_template.reset(); }

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Asset(AssetKind::AudioClip, std::move(name)), m_channels(channels), m_frequency(frequency),
      m_samples(std::move(samples)) {}

// Whole frames only: 7 samples in 2 channels count as 3. A channel count of 0 gives 0 instead of a
// division by zero.
std::size_t AudioClip::FrameCount() const noexcept {
    return m_channels > 0 ? m_samples.size() / static_cast<std::size_t>(m_channels) : 0;
}

// Length in seconds: 24000 frames at 48000 Hz last 0.5. It drops to 0 after release, because it is
// derived from the samples.
double AudioClip::Length() const noexcept {
    return m_frequency > 0 ? static_cast<double>(FrameCount()) / m_frequency : 0.0;
}

void AudioClip::ReleasePayload() noexcept { std::vector<float>().swap(m_samples); }

namespace {
// Shared by Validate and the constructor, so both accept the same vectors: arrays of 2 to 4
// numbers.
bool IsVectorValue(const nlohmann::json& v) {
    return v.is_array() && v.size() >= 2 && v.size() <= 4 &&
           std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); });
}
} // namespace

Material::Material(std::string name, std::string shader)
    : Asset(AssetKind::Material, std::move(name)), m_shader(std::move(shader)) {}

Material::Material(std::string name, std::string shader, nlohmann::json properties)
    : Material(std::move(name), std::move(shader)) {
    // Anything but an object, such as null, leaves a material with a shader and no properties.
    if (!properties.is_object()) return;
    for (const auto& [key, value] : properties.items()) {
        MaterialProperty p;
        p.name = key;
        if (value.is_number()) {
            p.value[0] = value.get<float>();
        } else if (value.is_string()) {
            p.type = MaterialProperty::Type::Texture;
            p.textureName = value.get<std::string>();
        } else if (IsVectorValue(value)) {
            p.type = MaterialProperty::Type::Vector;
            p.components = int(value.size());
            // Components the document leaves out keep these values: [0.5, 0.25] becomes {0.5,
            // 0.25, 0, 1} with components = 2.
            p.value = {0, 0, 0, 1};
            for (std::size_t i = 0; i < value.size(); ++i) p.value[i] = value[i].get<float>();
        } else {
            continue; // Validate refuses these before a material is made from a document
        }
        m_props.push_back(std::move(p));
    }
}

// Copies the property list, but the textures in it are shared with the source, not duplicated. The
// revision is not carried over.
Material::Material(std::string name, const Material& source)
    : Asset(AssetKind::Material, std::move(name)), renderQueue(source.renderQueue), m_shader(source.m_shader),
      m_props(source.m_props) {}

// Returns an empty string when the document is valid, otherwise the first problem found.
// "properties" may be absent, and other top-level keys are ignored.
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

// The pointer leads into m_props, so it must not be kept across ReleasePayload, which clears the
// list.
const MaterialProperty* Material::Find(std::string_view property) const {
    for (const auto& p : m_props)
        if (p.name == property) return &p;
    return nullptr;
}

// Finds or adds the property and sets its type; the caller then fills in the value. The revision
// rises here, so setters must check IsDestroyed before calling. Fields of an earlier type stay
// behind, but the getters check the type and do not return them.
MaterialProperty& Material::Slot(std::string_view property, MaterialProperty::Type type) {
    ++m_revision;
    for (auto& p : m_props)
        if (p.name == property) {
            p.type = type;
            return p;
        }
    MaterialProperty& p = m_props.emplace_back();
    p.name = std::string(property);
    p.type = type;
    return p;
}

void Material::SetShader(std::string shader) {
    if (IsDestroyed()) return;
    m_shader = std::move(shader);
    ++m_revision;
}

bool Material::HasProperty(std::string_view property) const { return Find(property) != nullptr; }

std::optional<float> Material::GetFloat(std::string_view property) const {
    const MaterialProperty* p = Find(property);
    // There is no conversion between types: a vector property is not readable as a float, even its
    // first component.
    if (p == nullptr || p->type != MaterialProperty::Type::Float) return std::nullopt;
    return p->value[0];
}

std::optional<std::array<float, 4>> Material::GetVector(std::string_view property) const {
    const MaterialProperty* p = Find(property);
    if (p == nullptr || p->type != MaterialProperty::Type::Vector) return std::nullopt;
    return p->value;
}

std::optional<std::string> Material::GetTextureName(std::string_view property) const {
    const MaterialProperty* p = Find(property);
    if (p == nullptr || p->type != MaterialProperty::Type::Texture) return std::nullopt;
    // A bound texture's own name wins; the stored name serves while no texture is bound.
    return p->texture ? p->texture->Name() : p->textureName;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const MaterialProperty* p = Find(property);
    if (p == nullptr || p->type != MaterialProperty::Type::Texture) return nullptr;
    // Can be null for a texture property that came from a document, which supplies only a name.
    return p->texture;
}

std::vector<std::string> Material::PropertyNames() const {
    std::vector<std::string> out;
    for (const auto& p : m_props) out.push_back(p.name);
    return out;
}

void Material::SetFloat(std::string_view property, float value) {
    if (IsDestroyed()) return;
    MaterialProperty& p = Slot(property, MaterialProperty::Type::Float);
    p.components = 1;
    p.value = {value, 0, 0, 1};
}

void Material::SetVector(std::string_view property, std::array<float, 4> value) {
    if (IsDestroyed()) return;
    MaterialProperty& p = Slot(property, MaterialProperty::Type::Vector);
    // Always 4, even if the document gave this property only 2 or 3 numbers.
    p.components = 4;
    p.value = value;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (IsDestroyed()) return;
    MaterialProperty& p = Slot(property, MaterialProperty::Type::Texture);
    // Passing null unbinds the texture but keeps the last name, so GetTextureName still answers
    // while GetTexture returns null.
    if (texture) p.textureName = texture->Name();
    p.texture = std::move(texture);
}

// Changes an existing texture property only: a missing name or another type is ignored, adds
// nothing and leaves the revision alone.
void Material::SetTextureScaleOffset(std::string_view property, std::array<float, 4> scaleOffset) {
    if (IsDestroyed()) return;
    for (auto& p : m_props)
        if (p.name == property && p.type == MaterialProperty::Type::Texture) {
            p.textureScaleOffset = scaleOffset;
            ++m_revision;
        }
}

void Material::ReleasePayload() noexcept {
    m_shader.clear();
    m_props.clear();
    ++m_revision;
}

TextAsset::TextAsset(std::string name, std::string text)
    : Asset(AssetKind::TextAsset, std::move(name)), m_text(std::move(text)) {}

// A view into the text, not a copy: it must not be used after ReleasePayload. The size excludes
// the string's terminator.
std::span<const std::uint8_t> TextAsset::Bytes() const noexcept {
    return {reinterpret_cast<const std::uint8_t*>(m_text.data()), m_text.size()};
}

void TextAsset::ReleasePayload() noexcept { std::string().swap(m_text); }

BytesAsset::BytesAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Asset(AssetKind::Bytes, std::move(name)), m_bytes(std::move(bytes)) {}

void BytesAsset::ReleasePayload() noexcept { std::vector<std::uint8_t>().swap(m_bytes); }

} // namespace tb
