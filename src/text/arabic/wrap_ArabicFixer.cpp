// Script binding of the Arabic fixer: ArabicFixer.Fix in each of its four forms.
#include <string>

#include "src/lua/Bind.h"
#include "src/text/arabic/ArabicFixer.h"
#include "src/text/arabic/ShapingSelfChecks.h"

namespace tb {
namespace {

// Scripts hand over raw bytes; malformed UTF-8 is refused rather than shaped into
// replacement characters the caller never asked for.
const std::string& Checked(const std::string& text) {
    const std::size_t bad = FindInvalidUtf8(text);
    if (bad != std::string::npos) {
        throw lua::ArgError(1, "invalid UTF-8 at byte " + std::to_string(bad + 1));
    }
    return text;
}

std::string Fix1(const std::string& text) { return ArabicFixer::Fix(Checked(text)); }
std::string FixRtl(const std::string& text, bool rtl) { return ArabicFixer::Fix(Checked(text), rtl); }
std::string Fix3(const std::string& text, bool showTashkeel, bool useHinduNumbers) {
    return ArabicFixer::Fix(Checked(text), showTashkeel, useHinduNumbers);
}
std::string Fix4(const std::string& text, bool showTashkeel, bool combineTashkeel, bool useHinduNumbers) {
    return ArabicFixer::Fix(Checked(text), showTashkeel, combineTashkeel, useHinduNumbers);
}

void BindArabicFixer(lua::Binder& b) {
    b.Class<ArabicFixer>("ArabicFixer")
        .Doc("Shapes Arabic and Persian text into joined letters in display order")
        .Static<&Fix1, &FixRtl, &Fix3, &Fix4>("Fix")
        .Doc("Shaped text: right-to-left only (rtl), or with diacritics shown, combined, and Hindu digits",
             "text | text, rtl | text, showTashkeel, useHinduNumbers | text, showTashkeel, combineTashkeel, useHinduNumbers");
}

} // namespace

void RegisterArabicTypes() {
    RegisterShapingSelfChecks();
    lua::AddBinding("ArabicFixer", &BindArabicFixer);
}

} // namespace tb
