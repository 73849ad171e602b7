/*
 * Draws a string on a canvas by turning it into glyph quads. Setters mark the mesh dirty, and the
 * layout too where the size may change; OnPopulateMesh later gathers the fields into generation
 * settings, lets the generator lay the text out in pixels and scales the result back to canvas
 * units. The font is shared and its atlas can change under a text that uses it, so a Text
 * registers a listener that must move with font_ and be removed before the object goes.
 */
#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <filesystem>
#include <cmath>

#ifndef TAMBLERN_UI_DEFAULT_FONT
#define TAMBLERN_UI_DEFAULT_FONT ""
#endif

namespace tb {

namespace {
// Resolved once, on first use: a non-empty environment variable wins over the built-in path. Later
// changes to the variable go unseen, while SetDefaultFontPath overwrites the stored value for
// texts created afterwards and leaves existing ones with their font.
std::string& DefaultFontPathStorage() {
    static std::string path = [] {
        if (const char* env = std::getenv("TAMBLERN_FONT"); env != nullptr && *env != '\0') return std::string(env);
        return std::string(TAMBLERN_UI_DEFAULT_FONT);
    }();
    return path;
}
} // namespace

Color ToColor(Color32 c) noexcept {
    return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

Color32 ToColor32(Color c) noexcept {
    // Clamps first so the cast cannot wrap, then rounds to nearest: 0.5 gives 127.5 and becomes
    // 128, and 1.7 becomes 255.
    const auto b = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void Text::SetDefaultFontPath(std::string path) { DefaultFontPathStorage() = std::move(path); }
const std::string& Text::DefaultFontPath() { return DefaultFontPathStorage(); }

void Text::Declare(TypeBuilder<Text>& t) {
    t.Property("text", &Text::text, &Text::SetText)
        .NilIsEmpty() // a null text is an empty one
        .Doc("The text shown (nil empties it)")
        .Property("font", &Text::fontPath, &Text::SetFontPath)
        .Doc("Font file path, or a bare name looked up beside the default font; \"\" for none")
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Doc("Size in canvas pixels (default 14)")
        .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .Doc("0 normal, 1 bold, 2 italic, 3 bold italic")
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .Doc("Line height multiple (default 1; negative stacks the lines upwards)")
        .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .Doc("Reads rich-text tags such as `<b>`, `<i>`, `<size>` and `<color>` (default on)")
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Doc("Place in its rectangle: 0 to 8, upper left to lower right row by row (default 0)")
        .Property("alignByGeometry", &Text::alignByGeometry, &Text::SetAlignByGeometry)
        .Doc("Kept for templates; lines align by the font's metrics")
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Doc("Uses the largest size from min to max at which all of the text fits")
        .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::SetResizeTextMinSize)
        .Doc("Smallest best-fit size (default 10)")
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize)
        .Doc("Largest best-fit size (default 40)")
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .Doc("0 wraps at the rectangle's width, 1 runs on past it")
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
        .Doc("0 drops lines below the rectangle, 1 lets them run over")
        .ReadOnly("pixelsPerUnit", &Text::pixelsPerUnitValue)
        .ReadOnly("preferredWidth", &Text::preferredWidthValue)
        .ReadOnly("preferredHeight", &Text::preferredHeightValue);
}

Text::Text() {
    color_ = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1};
    if (!DefaultFontPath().empty()) {
        std::string error;
        font_ = Font::Shared(DefaultFontPath(), &error);
        // A bad default is not fatal: the text stays without a font and draws nothing until one is
        // set.
        if (!font_) Log::Error("Text: default font unusable: " + error);
    }
    ListenToFont();
}

Text::~Text() {
    // The listener captures this, so the shared font would call into a destroyed object if it
    // stayed registered.
    if (font_ && atlasListener_ != 0) font_->RemoveAtlasListener(atlasListener_);
}

void Text::ListenToFont() {
    atlasListener_ = font_ ? font_->AddAtlasListener([this] { FontTextureChanged(); }) : 0;
}

std::shared_ptr<Texture> Text::mainTexture() const { return font_ ? font_->atlasTexture() : nullptr; }

void Text::SetText(std::string value) {
    if (value.empty()) {
        if (text_.empty()) return;
        text_.clear();
        SetVerticesDirty();
        return;
    }
    if (value == text_) return;
    text_ = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == font_) return;
    // Must run while font_ still points to the old font, as the listener id belongs to that one.
    if (font_ && atlasListener_ != 0) font_->RemoveAtlasListener(atlasListener_);
    font_ = std::move(font);
    ListenToFont();
    SetAllDirty();
}

std::string Text::fontPath() const { return font_ ? font_->path() : std::string(); }

void Text::SetFontPath(std::string path) {
    if (path.empty()) {
        SetFont(nullptr);
        return;
    }
    if (font_ && font_->path() == path) return;
    std::string error;
    auto f = Font::Shared(path, &error);
    // The fallback is for names without a slash, tried after the path as given. For "Bold" and a
    // default of fonts/Main.ttf it tries fonts/Bold, fonts/Bold.ttf and fonts/Bold.otf, stopping
    // at the first that loads. If none does, the error reported is the one from the path as given.
    if (!f && path.find('/') == std::string::npos && !DefaultFontPath().empty()) {
        // A bare name ("DejaVuSans-Bold") is looked up beside the default font.
        const auto dir = std::filesystem::path(DefaultFontPath()).parent_path();
        std::string ignored;
        for (const char* ext : {"", ".ttf", ".otf"})
            if ((f = Font::Shared((dir / (path + ext)).string(), &ignored))) break;
    }
    if (!f) {
        Log::Error("Text: " + error + "; keeping the current font");
        return;
    }
    SetFont(std::move(f));
}

#define TB_TEXT_SETTER(Name, member)      \
    void Text::Name(decltype(member) v) { \
        if (v == member) return;          \
        member = v;                       \
        SetVerticesDirty();               \
        SetLayoutDirty();                 \
    }
TB_TEXT_SETTER(SetFontSize, fontSize_)
TB_TEXT_SETTER(SetFontStyle, fontStyle_)
TB_TEXT_SETTER(SetLineSpacing, lineSpacing_)
TB_TEXT_SETTER(SetSupportRichText, richText_)
TB_TEXT_SETTER(SetAlignment, alignment_)
TB_TEXT_SETTER(SetResizeTextForBestFit, bestFit_)
TB_TEXT_SETTER(SetResizeTextMinSize, minSize_)
TB_TEXT_SETTER(SetResizeTextMaxSize, maxSize_)
TB_TEXT_SETTER(SetHorizontalOverflow, hOverflow_)
TB_TEXT_SETTER(SetVerticalOverflow, vOverflow_)
#undef TB_TEXT_SETTER

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    // Without a canvas one unit is one pixel, so the callers that divide by this value need no
    // special case.
    if (c == nullptr) return 1;
    return c->scaleFactor();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.color = ToColor32(color_);
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = minSize_;
    s.resizeTextMaxSize = maxSize_;
    s.verticalOverflow = vOverflow_;
    s.horizontalOverflow = hOverflow_;
    s.extentsX = extents.x;
    s.extentsY = extents.y;
    if (RectTransform* rt = rectTransform()) {
        s.pivotX = rt->pivot().x;
        s.pivotY = rt->pivot().y;
    }
    return s;
}

// The generator measures in scaled pixels, so the result is divided back: 300 pixels at a scale of
// 2 are 150 canvas units.
float Text::preferredWidth() {
    const auto s = GetGenerationSettings({0, 0});
    return TextGenerator::GetPreferredWidth(text_, s) / pixelsPerUnit();
}

float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    // Height depends on where lines wrap, so the current width is passed in and must be settled
    // before this is asked.
    const float width = rt != nullptr ? rt->rect().width : 0;
    auto s = GetGenerationSettings({width, 0});
    return TextGenerator::GetPreferredHeight(text_, s) / pixelsPerUnit();
}

void Text::FontTextureChanged() {
    if (disableFontTextureRebuiltCallback_) return;
    ++fontTextureChanged_;
    SetVerticesDirty();
}

void Text::AddGlyphQuads(VertexHelper& vh, const TextGenerator& generator,
                         const TextGenerationSettings& settings) const {
    const auto& verts = generator.verts();
    if (verts.empty()) return;
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    // Keep the text on whole pixels: move everything by the snap of the first vertex.
    const Vector2 first{verts[0].x * unitsPerPixel, verts[0].y * unitsPerPixel};
    // One offset from the first vertex serves the whole text: if 10.3 snaps to 10, everything
    // moves by -0.3 and the spacing between glyphs is kept.
    const Vector2 offset = PixelAdjustPoint(first) - first;
    const Color tint = color_;
    // Vertices come four to a quad, and an incomplete group at the end is skipped: ten vertices
    // give two quads.
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        std::array<UIVertex, 4> quad;
        for (std::size_t k = 0; k < 4; ++k) {
            const TextVertex& v = verts[i + k];
            Color c = ToColor(v.color);
            // The generator's colours have 8 bits a channel, so 0.5 would come back as 128/255,
            // about 0.502. Vertices that differ from the base colour, as rich-text tags can make
            // them, keep their own.
            if (v.color == settings.color) c = tint; // keep full precision of the graphic colour
            quad[k] = {{v.x * unitsPerPixel + offset.x, v.y * unitsPerPixel + offset.y, 0}, c, {v.u, v.v}};
        }
        vh.AddUIVertexQuad(quad);
    }
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!font_) return;
    // If laying out the text changes the atlas, the font's listener calls FontTextureChanged in
    // the middle of this rebuild. The flag makes it return, so the text does not mark itself dirty
    // while it is being built; it must be lowered again at the end or later atlas changes would be
    // missed.
    disableFontTextureRebuiltCallback_ = true;
    const Vector2 extents = rectTransform()->rect().size();
    const TextGenerationSettings settings = GetGenerationSettings(extents);
    generator_.Populate(text_, settings);
    AddGlyphQuads(vh, generator_, settings);
    disableFontTextureRebuiltCallback_ = false;
}

} // namespace tb
