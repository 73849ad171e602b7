#pragma once
// UTF-8 (the engine's strings) to and from UTF-16 little-endian (the byte form the
// game's saved files and digests were defined on). Invalid input becomes U+FFFD,
// never an error, so a damaged save still reads.
#include "engine/unicode/Utf.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace tb {

[[nodiscard]] std::string Utf8ToUtf16LE(std::string_view utf8);
// A trailing odd byte decodes as U+FFFD.
[[nodiscard]] std::string Utf16LEToUtf8(std::string_view bytes);

[[nodiscard]] std::string Base64Encode(std::string_view bytes);
// Throws std::invalid_argument for text that is not Base64.
[[nodiscard]] std::string Base64Decode(std::string_view text);

[[nodiscard]] std::string HexLower(std::string_view bytes);
[[nodiscard]] std::string HexUpper(std::string_view bytes);

} // namespace tb
