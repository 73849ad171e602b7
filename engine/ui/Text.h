#pragma once
// Text: a graphic laid out by the text generator. The text is generated in
// canvas pixels (font size × the canvas scale factor) and its vertices are
// scaled back by pixels per unit, so texts stay sharp on scaled canvases.

#include "engine/text/TextGenerator.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace tb {

class Text : public Declared<Text, Graphic>, public ILayoutElement {
public:
    static constexpr const char* TypeName = "Text";
    static void Declare(TypeBuilder<Text>& t);

    Text();
    ~Text() override;

    [[nodiscard]] virtual std::string text() const { return text_; }
    // An empty value clears the text; the same value again changes nothing.
    virtual void SetText(std::string value);

    [[nodiscard]] const std::shared_ptr<Font>& font() const noexcept { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    // Loads a font file; an unreadable one keeps the current font and logs an error.
    [[nodiscard]] std::string fontPath() const;
    void SetFontPath(std::string path);

    [[nodiscard]] int fontSize() const noexcept { return fontSize_; }
    void SetFontSize(int v);
    [[nodiscard]] FontStyle fontStyle() const noexcept { return fontStyle_; }
    void SetFontStyle(FontStyle v);
    [[nodiscard]] float lineSpacing() const noexcept { return lineSpacing_; }
    void SetLineSpacing(float v);
    [[nodiscard]] bool supportRichText() const noexcept { return richText_; }
    void SetSupportRichText(bool v);
    [[nodiscard]] TextAnchor alignment() const noexcept { return alignment_; }
    void SetAlignment(TextAnchor v);
    [[nodiscard]] bool alignByGeometry() const noexcept { return alignByGeometry_; }
    void SetAlignByGeometry(bool v) { alignByGeometry_ = v; SetVerticesDirty(); }
    [[nodiscard]] bool resizeTextForBestFit() const noexcept { return bestFit_; }
    void SetResizeTextForBestFit(bool v);
    [[nodiscard]] int resizeTextMinSize() const noexcept { return minSize_; }
    void SetResizeTextMinSize(int v);
    [[nodiscard]] int resizeTextMaxSize() const noexcept { return maxSize_; }
    void SetResizeTextMaxSize(int v);
    [[nodiscard]] HorizontalWrapMode horizontalOverflow() const noexcept { return hOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode v);
    [[nodiscard]] VerticalWrapMode verticalOverflow() const noexcept { return vOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode v);

    // Generation settings for a rectangle of the given size (in units).
    [[nodiscard]] TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    [[nodiscard]] TextGenerator& cachedTextGenerator() noexcept { return generator_; }
    [[nodiscard]] TextGenerator& cachedTextGeneratorForLayout() noexcept { return layoutGenerator_; }
    // Canvas pixels per unit: the canvas scale factor (1 without a canvas).
    [[nodiscard]] float pixelsPerUnit() const;

    [[nodiscard]] float preferredWidth() override;
    [[nodiscard]] float preferredHeight() override;
    [[nodiscard]] float pixelsPerUnitValue() const { return pixelsPerUnit(); }
    [[nodiscard]] float preferredWidthValue() const { return const_cast<Text*>(this)->preferredWidth(); }
    [[nodiscard]] float preferredHeightValue() const { return const_cast<Text*>(this)->preferredHeight(); }

    // The font's glyph atlas.
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override;
    // Called when the font's glyph texture was rebuilt; suppressed while this text rebuilds.
    virtual void FontTextureChanged();
    [[nodiscard]] int fontTextureChangedCount() const noexcept { return fontTextureChanged_; }

    // The process-wide font used by texts that name none.
    static void SetDefaultFontPath(std::string path);
    [[nodiscard]] static const std::string& DefaultFontPath();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // The generator's glyph quads in units, snapped to whole pixels; glyphs in the settings'
    // colour take the graphic's colour.
    void AddGlyphQuads(VertexHelper& vh, const TextGenerator& generator, const TextGenerationSettings& settings) const;

    std::string text_;
    bool disableFontTextureRebuiltCallback_ = false;

private:
    void ListenToFont();
    std::shared_ptr<Font> font_;
    int atlasListener_ = 0;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool alignByGeometry_ = false;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
    TextGenerator generator_;
    TextGenerator layoutGenerator_;
    int fontTextureChanged_ = 0;
};

// Converts generator colours and vertices into interface vertices.
[[nodiscard]] Color ToColor(Color32 c) noexcept;
[[nodiscard]] Color32 ToColor32(Color c) noexcept;

} // namespace tb
