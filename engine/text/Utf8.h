#pragma once
// UTF-8 helpers for text layout: decoding into code points and the UTF-16
// length that scripts and the text components count characters in.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tb::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes one code point at `pos` and advances it; malformed bytes decode as
// U+FFFD one byte at a time so no input can stall or overrun the walk.
[[nodiscard]] char32_t DecodeUtf8(std::string_view s, std::size_t& pos) noexcept;

[[nodiscard]] std::u32string ToUtf32(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);
[[nodiscard]] std::string ToUtf8(std::u32string_view s);

// Number of UTF-16 code units the text needs (two for characters beyond the BMP).
[[nodiscard]] std::size_t Utf16Length(std::string_view s) noexcept;
[[nodiscard]] constexpr std::size_t Utf16Units(char32_t cp) noexcept { return cp > 0xFFFF ? 2 : 1; }

} // namespace tb::text
