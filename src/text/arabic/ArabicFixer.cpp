/*
 * Puts two thin entry layers, one for UTF-8 and one for UTF-16, over ArabicFixerTool::FixText,
 * where the shaping is done. The overloads with flags store them in the thread's options before
 * the call, so a flag set once stays in force for later calls on that thread that do not set it.
 * FixWith passes its own options and leaves the stored ones alone. The mode without rtl splits the
 * text at spaces and sends just the groups between cased words through Fix.
 */
#include "src/text/arabic/ArabicFixer.h"

#include <cstdint>

#include <utf8proc.h>

namespace tb {

namespace {

thread_local std::u16string tInput;
thread_local std::u16string tOutput;

// Both buffers are cleared first because the conversions and FixText append. At the end a buffer
// above 262144 units is swapped with an empty string, since clear() would keep its capacity.
std::string FixUtf8(std::string_view utf8, const ArabicFixOptions& options) {
    tInput.clear();
    tOutput.clear();
    AppendUtf8AsUtf16(utf8, tInput);
    ArabicFixerTool::FixText(tInput, options, tOutput);
    std::string result;
    AppendUtf16AsUtf8(tOutput, result);
    constexpr std::size_t kKeep = 1u << 18;
    if (tInput.capacity() > kKeep) std::u16string().swap(tInput);
    if (tOutput.capacity() > kKeep) std::u16string().swap(tOutput);
    return result;
}

std::u16string FixUtf16(std::u16string_view str, const ArabicFixOptions& options) {
    std::u16string out;
    ArabicFixerTool::FixText(str, options, out);
    return out;
}

// Looks at the unit at size / 2, for example the c of "abcd". Lowering it first lets capitals
// count too. Arabic letters have no case and give false, as does half of a surrogate pair.
bool MiddleIsCased(std::u16string_view piece) {
    if (piece.empty()) {
        return false; // no middle character: part of the group around it
    }
    const char16_t c = piece[piece.size() / 2];
    if (c >= 0xD800 && c <= 0xDFFF) {
        return false;
    }
    const utf8proc_int32_t lower = utf8proc_tolower(c);
    return utf8proc_category(lower) == UTF8PROC_CATEGORY_LL;
}

// Each group goes to Fix with its trailing space, which reversal moves to the front. A space also
// follows each cased piece that is copied, so "ok" returns "ok ".
std::u16string WordGroups(std::u16string_view str) {
    std::u16string result;
    std::u16string pending;
    std::size_t begin = 0;
    while (true) {
        const std::size_t space = str.find(u' ', begin);
        const std::u16string_view piece = str.substr(begin, space == std::u16string_view::npos ? std::u16string_view::npos
                                                                                                 : space - begin);
        if (MiddleIsCased(piece)) {
            result += ArabicFixer::Fix(pending, false, true);
            result += piece;
            result += u' ';
            pending.clear();
        } else {
            pending += piece;
            pending += u' ';
        }
        if (space == std::u16string_view::npos) {
            break;
        }
        begin = space + 1;
    }
    if (!pending.empty()) {
        return result + ArabicFixer::Fix(pending, false, true);
    }
    return result;
}

} // namespace

std::string ArabicFixer::Fix(const std::string& str) { return Fix(str, false, true); }

std::string ArabicFixer::Fix(const std::string& str, bool showTashkeel, bool useHinduNumbers) {
    ArabicFixOptions& options = ArabicFixerTool::ThreadOptions();
    options.showTashkeel = showTashkeel;
    options.useHinduNumbers = useHinduNumbers;
    return FixUtf8(str, options);
}

std::string ArabicFixer::Fix(const std::string& str, bool showTashkeel, bool combineTashkeel, bool useHinduNumbers) {
    // Stored first because the overload called next uses combineTashkeel as it finds it.
    ArabicFixerTool::ThreadOptions().combineTashkeel = combineTashkeel;
    return Fix(str, showTashkeel, useHinduNumbers);
}

std::string ArabicFixer::Fix(const std::string& str, bool rtl) {
    if (rtl) {
        return Fix(str, false, true);
    }
    return Utf16ToUtf8(WordGroups(Utf8ToUtf16(str)));
}

std::u16string ArabicFixer::Fix(std::u16string_view str) { return Fix(str, false, true); }

std::u16string ArabicFixer::Fix(std::u16string_view str, bool showTashkeel, bool useHinduNumbers) {
    ArabicFixOptions& options = ArabicFixerTool::ThreadOptions();
    options.showTashkeel = showTashkeel;
    options.useHinduNumbers = useHinduNumbers;
    return FixUtf16(str, options);
}

std::u16string ArabicFixer::Fix(std::u16string_view str, bool showTashkeel, bool combineTashkeel,
                                bool useHinduNumbers) {
    ArabicFixerTool::ThreadOptions().combineTashkeel = combineTashkeel;
    return Fix(str, showTashkeel, useHinduNumbers);
}

std::u16string ArabicFixer::Fix(std::u16string_view str, bool rtl) {
    if (rtl) {
        return Fix(str, false, true);
    }
    return WordGroups(str);
}

std::string ArabicFixer::FixWith(std::string_view utf8, const ArabicFixOptions& options) {
    return FixUtf8(utf8, options);
}

std::u16string ArabicFixer::FixWith(std::u16string_view str, const ArabicFixOptions& options) {
    return FixUtf16(str, options);
}

} // namespace tb
