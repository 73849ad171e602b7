#pragma once
// The scripts' current language tag; text components shape Arabic when it is "ar".
#include <string>

namespace tb {

struct CLanguageState {
    static inline std::string lanTag = "en";
    static void SetLanTag(const std::string& tag) { lanTag = tag; }
};

} // namespace tb
