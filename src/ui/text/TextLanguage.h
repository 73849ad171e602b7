#pragma once
// How the localised text components follow the current language: Arabic is
// shaped on assignment, and numeric text keys are looked up in the scripts'
// language table (the script bridge installs the look-up when it starts).

#include <functional>
#include <string>

namespace tb {

// The value as it is stored for the current language tag (shaped when it is "ar").
[[nodiscard]] std::string ShapeForCurrentLanguage(const std::string& value);

using LanguageLookup = std::function<std::string(int key)>;
// Installs the look-up of localised strings by key; an empty function removes it.
void SetLanguageLookup(LanguageLookup lookup);
// The localised string for `key`, or "" (with a warning) when no look-up is installed.
[[nodiscard]] std::string GetLanguageText(int key);

} // namespace tb
