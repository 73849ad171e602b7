#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tb {

enum class RichTextType : std::int32_t {
    None = 0,
    Color = 1,
    Size = 2,
    Bold = 3,
    Italic = 4,
    Material = 5,
    Quad = 6,
    Link = 7,
    Lowercase = 8,
    Uppercase = 9,
    Smallcaps = 10,
    Margin = 11,
    Indent = 12,
    LineHeight = 13,
    LineIndent = 14,
    Align = 15,
    Width = 16,
    Alpha = 17,
    Unknown = 18,
};

inline constexpr int kRichTextTypeCount = 19;

// Kind of a tag text: None unless it starts with "<" and ends with ">"; then the first
// closing form that fits, else the first opening form, else Unknown (case-insensitive).
[[nodiscard]] RichTextType GetRichTextType(std::u16string_view tagContent) noexcept;

// The same, also telling whether the tag closes its kind ("</b>"; for Unknown tags any
// "</...>").
[[nodiscard]] RichTextType ClassifyRichTextTag(std::u16string_view tagContent, bool& closing) noexcept;

// One piece of a line: a single tag, or the text between tags.
struct TextSegment {
    std::u16string Content;
    bool IsRichText = false;
    tb::RichTextType RichTextType = tb::RichTextType::None;

    TextSegment() = default;
    TextSegment(std::u16string content, bool isRichText)
        : Content(std::move(content)), IsRichText(isRichText),
          RichTextType(isRichText ? GetRichTextType(Content) : tb::RichTextType::None) {}
    TextSegment(std::u16string content, bool isRichText, tb::RichTextType type)
        : Content(std::move(content)), IsRichText(isRichText), RichTextType(type) {}
};

// A tag replaced by a placeholder, for callers that shield tags from other processing.
struct RichTextTag {
    std::u16string originalTag;
    std::u16string placeholder;
    int originalPosition = 0;
};

} // namespace tb
