#pragma once
// UTF-8 and UTF-16 conversions shared by every text path. Malformed UTF-8 (each maximal
// malformed prefix) and lone surrogates become U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace tb {

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
void AppendUtf16AsUtf8(std::u16string_view utf16, std::string& out);
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view utf8);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view utf16);
// Byte offset of the first malformed sequence, or npos when the text is valid UTF-8.
[[nodiscard]] std::size_t FindInvalidUtf8(std::string_view utf8) noexcept;

} // namespace tb
