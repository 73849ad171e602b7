#pragma once
// Rich-text markup: <b>, <i>, <size=N>, <color=#RRGGBB[AA]|name>, <material=N>.
// A tag counts only when it is well formed and, for a closing tag, when a tag
// of that name is open; anything else is shown as written.

#include "engine/text/Font.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

struct StyledChar {
    char32_t cp = 0;
    int size = 0;       // font size before the scale factor
    bool sizeFromTag = false;
    FontStyle style = FontStyle::Normal;
    bool hasColor = false;
    Color32 color;
};

struct RichTextRun {
    std::vector<StyledChar> chars; // the visible characters, markup removed
    std::size_t totalUnits = 0;    // UTF-16 length of the whole source, markup included
    std::size_t visibleUnits = 0;  // UTF-16 length of `chars`
};

[[nodiscard]] RichTextRun ParseRichText(std::string_view utf8, int baseSize, FontStyle baseStyle, bool richText);

// The text with well-formed markup removed.
[[nodiscard]] std::string StripRichTextTags(std::string_view utf8);

[[nodiscard]] bool ParseColorValue(std::string_view value, Color32& out);

} // namespace tb
