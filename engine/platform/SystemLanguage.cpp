/*
 * Converts between SystemLanguage values, their English names and locale tags. Parsing tries the
 * exact name first, then reduces the text to a lower-case language code and region and looks the
 * code up in a table, with Chinese decided by region. The environment lookup picks one locale
 * variable and hands it to that parser, turning failure into Unknown.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace tb {
namespace {

// The position is the enum value, since the code casts between index and SystemLanguage: "English"
// at index 10 must be value 10. Inserting or reordering names without the enum shifts every later
// language.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
    "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
    "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
    "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
    "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown"};

// Codes must be lower case, because they are compared with lowered text. Several codes may share a
// language, as "he" and "iw" do.
struct CodeEntry {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes, plus the short tags the start-up language table uses.
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese},
    {"prt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian}, {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish}, {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
    {"zh", SystemLanguage::ChineseSimplified}, {"ft", SystemLanguage::ChineseTraditional},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

// Names match with exact case, so "english" falls through to the code table and gives nullopt. The
// name "Unknown" is a successful parse, distinct from nullopt.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) return SystemLanguage(i);
    auto lower = Lower(text);
    // Strip encoding and modifier ("ar_EG.UTF-8@x").
    if (auto cut = lower.find_first_of(".@"); cut != std::string::npos) lower.resize(cut);
    std::string lang = lower, region;
    // "zh_TW.UTF-8" has become "zh_tw" by now and splits into "zh" and "tw". Outside Chinese the
    // region is ignored, so "pt_BR" and "pt" both give Portuguese.
    if (auto sep = lower.find_first_of("_-"); sep != std::string::npos) {
        lang = lower.substr(0, sep);
        region = lower.substr(sep + 1);
    }
    if (lang == "zh") {
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return SystemLanguage::ChineseTraditional;
        // Chinese with no region, or with one not listed above, lands here.
        return SystemLanguage::ChineseSimplified;
    }
    for (const auto& entry : kCodes)
        if (entry.code == lang) return entry.language;
    return std::nullopt;
}

SystemLanguage SystemLanguageFromEnvironment() {
    // Follows the POSIX precedence of locale variables. The first non-empty one decides even when
    // it cannot be parsed: LC_ALL=xx with LANG=de_DE gives Unknown, not German.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string_view text(value);
        if (text == "C" || text == "POSIX" || text.starts_with("C.")) return SystemLanguage::Unknown;
        return ParseSystemLanguage(text).value_or(SystemLanguage::Unknown);
    }
    return SystemLanguage::Unknown;
}

std::string_view SystemLanguageName(SystemLanguage language) noexcept {
    auto index = std::size_t(language);
    // The bound check also covers negative values, which become huge once cast to size_t.
    return index < kNames.size() ? kNames[index] : "Unknown";
}

} // namespace tb
