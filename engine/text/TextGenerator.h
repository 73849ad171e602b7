#pragma once
// Lays text out in a rectangle: line breaking, alignment, truncation, best
// fit, and one quad per visible glyph. Works in pixels: every length in the
// settings is multiplied by `scaleFactor` (the canvas pixels per unit), and
// the results are in those pixels, relative to the rectangle's pivot, y up.

#include "engine/text/Font.h"
#include "engine/text/RichText.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color32 color;
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    float extentsX = 0, extentsY = 0; // rectangle size in units
    float pivotX = 0.5f, pivotY = 0.5f;

    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

struct TextVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    Color32 color;
};

struct TextCharInfo {
    float cursorX = 0, cursorY = 0; // pen position on the baseline
    float charWidth = 0;            // advance
    int line = 0;
    std::size_t quad = static_cast<std::size_t>(-1); // index of its quad in verts()/4, if it has one
};

struct TextLineInfo {
    std::size_t startCharIdx = 0;
    float height = 0;
    float topY = 0;
    float width = 0;
};

class TextGenerator {
public:
    // Lays out `text`; returns false only when there is no font. The same text
    // with equal settings is not laid out twice.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate() noexcept { valid_ = false; }

    [[nodiscard]] const std::vector<TextVertex>& verts() const noexcept { return verts_; }
    [[nodiscard]] const std::vector<TextCharInfo>& characters() const noexcept { return chars_; }
    [[nodiscard]] const std::vector<TextLineInfo>& lines() const noexcept { return lines_; }
    [[nodiscard]] int lineCount() const noexcept { return static_cast<int>(lines_.size()); }
    // UTF-16 units of the characters laid out inside the rectangle; markup never counts.
    [[nodiscard]] int characterCountVisible() const noexcept { return visibleUnits_; }
    [[nodiscard]] int characterCount() const noexcept { return totalUnits_; }
    [[nodiscard]] int fontSizeUsedForBestFit() const noexcept { return usedSize_; }
    [[nodiscard]] int populateCount() const noexcept { return populateCount_; }

    // Widest line without wrapping, in pixels.
    [[nodiscard]] static float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // Height of the text wrapped at the settings' width, without truncation, in pixels.
    [[nodiscard]] static float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    struct Layout;
    void Generate(const RichTextRun& run, const TextGenerationSettings& s, int size, bool emit);
    [[nodiscard]] static TextGenerator Measure(std::string_view text, TextGenerationSettings s,
                                               HorizontalWrapMode wrap);

    std::string lastText_;
    TextGenerationSettings lastSettings_;
    std::uint64_t atlasGeneration_ = 0; // of the font's atlas the UVs point into
    bool valid_ = false;
    std::vector<TextVertex> verts_;
    std::vector<TextCharInfo> chars_;
    std::vector<TextLineInfo> lines_;
    int visibleUnits_ = 0;
    int totalUnits_ = 0;
    int usedSize_ = 0;
    int populateCount_ = 0;
    float maxLineWidth_ = 0;
    float totalHeight_ = 0;
};

} // namespace tb
