/*
 * Measures strings with the font, size and style of an existing CUIText. One function asks the
 * text generator for the width of the current content, the other adds up glyph advances to cut a
 * given string; with nothing to measure by, both log an error and return a fallback.
 */
#include "src/ui/text/CEngineUtility.h"

#include "engine/log/Log.h"
#include "engine/text/Utf8.h"
#include "src/ui/text/CUIText.h"

namespace tb {

float CEngineUtility::CalculateTextWidth(CUIText* text) {
    if (text == nullptr) {
        Log::Error("CEngineUtility.CalculateTextWidth: the text is null");
        return 0;
    }
    // Zero extents are passed because only the preferred width is wanted; dividing by
    // pixelsPerUnit turns the generator's pixels into units.
    const auto settings = text->GetGenerationSettings({0, 0});
    return TextGenerator::GetPreferredWidth(text->text(), settings) / text->pixelsPerUnit();
}

std::string CEngineUtility::StripTextContent(CUIText* text, const std::string& content, float length,
                                             const std::string& suffix) {
    if (text == nullptr || !text->font()) {
        Log::Error("CEngineUtility.StripTextContent: the text or its font is null");
        return content;
    }
    Font& font = *text->font();
    const int size = text->fontSize();
    const FontStyle style = text->fontStyle();
    float suffixWidth = 0;
    for (char32_t c : text::ToUtf32(suffix)) suffixWidth += font.Advance(c, size, style);
    if (content.empty()) return content;

    std::string collected;
    float width = 0;
    for (std::size_t pos = 0; pos < content.size();) {
        const std::size_t start = pos;
        const char32_t c = text::DecodeUtf8(content, pos);
        width += font.Advance(c, size, style);
        if (width >= length) return collected + suffix;
        // Collecting stops once the suffix would no longer fit, but measuring goes on because the
        // whole content may still fit. With advances of 10, a suffix of 15 and a length of 35,
        // "abc" reaches 30 and returns unchanged, while "abcd" reaches 40 and returns "a" plus the
        // suffix.
        if (width + suffixWidth < length) collected.append(content, start, pos - start);
    }
    return content;
}

} // namespace tb
