#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "src/text/arabic/RichText.h"

namespace tb {

struct ArabicFixOptions {
    bool showTashkeel = true;     // put the diacritics back into the output
    bool combineTashkeel = true;  // merge shadda with fatha, damma or kasra into one mark
    bool useHinduNumbers = false; // turn 0-9 into Arabic-Indic digits
};

struct TashkeelLocation {
    char16_t tashkeel = 0;
    int position = 0;
};

// The shaping algorithm. It works on UTF-16 code units. Every buffer it uses belongs to
// the calling thread, so calls from different threads never share state.
class ArabicFixerTool {
public:
    // Options of the calling thread: the entry points set them, and they stay set after a
    // call (combineTashkeel only changes through the four-argument entry). Starts as
    // {true, true, false}.
    [[nodiscard]] static ArabicFixOptions& ThreadOptions() noexcept;

    // Whole text: lines shaped and emitted in reverse order, tags paired over the whole
    // text. Appends to `out`.
    static void FixText(std::u16string_view text, const ArabicFixOptions& options, std::u16string& out);

    // One line (a "\n" in it is an ordinary character here), with the thread's options.
    [[nodiscard]] static std::u16string FixLine(std::u16string_view line);
    [[nodiscard]] static std::u16string FixLineWithRichText(std::u16string_view line);

    // Tags ("<...>") and the texts between them, in order; empty texts are left out.
    [[nodiscard]] static std::vector<TextSegment> SplitTextAndRichText(std::u16string_view line);
    // One text without tags, shaped and reversed, with the thread's options.
    [[nodiscard]] static std::u16string ProcessArabicText(std::u16string_view text);
    // Pairs the tags, then joins the segments from the last to the first.
    [[nodiscard]] static std::u16string ReconstructText(std::vector<TextSegment>& segments);
    // Exchanges the contents of paired tags so that they enclose the same text once the
    // segment order is reversed.
    static void SwapRichTextTags(std::vector<TextSegment>& segments);

    // Strips the marks from `str`, recording where each goes back (combining shadda pairs
    // when the thread's combineTashkeel is set).
    static void RemoveTashkeel(std::u16string& str, std::vector<TashkeelLocation>& tashkeelLocation);
    // Puts recorded marks back, in recording order. Throws std::out_of_range for a
    // position outside the text.
    static void ReturnTashkeel(std::u16string& letters, const std::vector<TashkeelLocation>& tashkeelLocation);

    [[nodiscard]] static bool IsIgnoredCharacter(char16_t ch) noexcept;
    [[nodiscard]] static bool IsLeadingLetter(std::u16string_view letters, std::size_t index) noexcept;
    [[nodiscard]] static bool IsFinishingLetter(std::u16string_view letters, std::size_t index) noexcept;
    [[nodiscard]] static bool IsMiddleLetter(std::u16string_view letters, std::size_t index) noexcept;
    [[nodiscard]] static char16_t HandleInduNumber(char16_t letterOrigin, char16_t letterFinal) noexcept;

    // Placeholder operations: not used by the shaping path.
    [[nodiscard]] static std::vector<RichTextTag> ProtectRichTextTags(std::u16string& str);
    static void RestoreRichTextTags(std::u16string& str, const std::vector<RichTextTag>& richTextTags);
    static void RestoreRichTextTagsWithOrder(std::u16string& str, const std::vector<RichTextTag>& richTextTags);
    // "A".."Z", "AA".."ZZ", "AAA"...; throws std::out_of_range for a negative index.
    [[nodiscard]] static std::u16string GetLetterIndex(int index);
};

} // namespace tb
