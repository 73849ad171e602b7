#pragma once

#include "engine/unicode/Utf.h"
#include <string>
#include <string_view>

#include "src/text/arabic/ArabicFixerTool.h"

namespace tb {

// Turns logical-order Arabic text into display-order text for a left-to-right renderer:
// presentation forms and lam-alef ligatures, reversed lines with Latin runs and numbers
// kept in reading order, mirrored brackets, marks removed or restored, optional
// Arabic-Indic digits, and rich-text tags that still enclose the same words.
//
// The UTF-8 overloads are what scripts and text components use; malformed UTF-8 is read
// as U+FFFD. Safe to call from any thread; options persist per thread.
class ArabicFixer {
public:
    // Fix(str, false, true)
    [[nodiscard]] static std::string Fix(const std::string& str);
    // The main entry; text components call it with (false, false).
    [[nodiscard]] static std::string Fix(const std::string& str, bool showTashkeel, bool useHinduNumbers);
    // Sets the thread's combineTashkeel, then the main entry.
    [[nodiscard]] static std::string Fix(const std::string& str, bool showTashkeel, bool combineTashkeel,
                                         bool useHinduNumbers);
    // rtl: Fix(str, false, true); otherwise word-group mode: runs of words whose middle
    // letter is cased stay as they are, the groups between them are fixed.
    [[nodiscard]] static std::string Fix(const std::string& str, bool rtl);

    [[nodiscard]] static std::u16string Fix(std::u16string_view str);
    [[nodiscard]] static std::u16string Fix(std::u16string_view str, bool showTashkeel, bool useHinduNumbers);
    [[nodiscard]] static std::u16string Fix(std::u16string_view str, bool showTashkeel, bool combineTashkeel,
                                            bool useHinduNumbers);
    [[nodiscard]] static std::u16string Fix(std::u16string_view str, bool rtl);

    // Pure form: the given options only, nothing persists.
    [[nodiscard]] static std::string FixWith(std::string_view utf8, const ArabicFixOptions& options);
    [[nodiscard]] static std::u16string FixWith(std::u16string_view str, const ArabicFixOptions& options);
};



} // namespace tb
