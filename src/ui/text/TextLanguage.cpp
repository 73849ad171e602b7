/*
 * Shapes strings by the language tag and looks up text keys through one replaceable function. The
 * tag is read at each call, so a string already stored keeps its shaping when the language
 * changes.
 */
#include "src/ui/text/TextLanguage.h"

#include "engine/log/Log.h"
#include "src/core/CLanguageState.h"
#include "src/text/arabic/ArabicFixer.h"

namespace tb {

namespace {
// A function-local static is built at its first use, so a look-up can be installed whatever order
// the files' statics are initialised in.
LanguageLookup& Lookup() {
    static LanguageLookup lookup;
    return lookup;
}
} // namespace

std::string ShapeForCurrentLanguage(const std::string& value) {
    if (CLanguageState::lanTag == "ar") return ArabicFixer::Fix(value, false, false);
    return value;
}

void SetLanguageLookup(LanguageLookup lookup) { Lookup() = std::move(lookup); }

std::string GetLanguageText(int key) {
    if (!Lookup()) {
        Log::Warning("text key " + std::to_string(key) + " has no language table to look it up in");
        return {};
    }
    return Lookup()(key);
}

} // namespace tb
