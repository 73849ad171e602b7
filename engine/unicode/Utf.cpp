/*
 * Converts text between UTF-8 and UTF-16 and locates malformed UTF-8. The UTF-8 readers handle
 * ASCII bytes inline and send everything else to one shared decoder, so the conversion replaces
 * exactly what the search would report. Both append functions grow the output first and then write
 * through a raw pointer: one reserves an upper bound and trims it, the other counts the exact size
 * in a first pass. Its two passes must therefore classify units identically.
 */
#include "engine/unicode/Utf.h"

#include <cstdint>

namespace tb {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the valid sequence starting at p (1..4), or 0 when it is malformed; `cp`
// receives the code point. `bad` receives how many bytes make up the maximal malformed
// prefix, so that each such prefix turns into one U+FFFD.
std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* e, std::uint32_t& cp, std::size_t& bad) noexcept {
    // The caller must ensure p < e, since the first byte is read unchecked.
    const unsigned c = p[0];
    std::size_t need = 0;
    // Allowed range of the next byte. Some lead bytes narrow it for the second byte only.
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which would be
    // overlong.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        // E0 followed by 80..9F would encode a value below 0x800, again overlong.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F; // no encoded surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        // Below 90 the value would fit in three bytes; after F4, anything above 8F would exceed
        // U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i <= need; ++i) {
        // Input ends mid-sequence: E2 82 at the end gives bad = 2, so both bytes become one
        // replacement.
        if (p + i >= e) {
            bad = i;
            return 0;
        }
        const unsigned b = p[i];
        // The offending byte is not counted, so it is decoded afresh: E2 41 gives bad = 1 and the
        // 'A' survives.
        if (b < lo || b > hi) {
            bad = i;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
        // E2 82 AC: 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return need + 1;
}

} // namespace

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size()); // never more units than bytes
    char16_t* w = out.data() + start;
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto e = p + utf8.size();
    while (p < e) {
        if (*p < 0x80) {
            *w++ = *p++;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t bad = 0;
        const std::size_t len = DecodeUtf8(p, e, cp, bad);
        if (len == 0) {
            *w++ = kReplacement;
            // bad is at least 1, so the loop always advances.
            p += bad;
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, giving the pair D83D DE00.
            cp -= 0x10000;
            *w++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *w++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            p += len;
        } else {
            *w++ = static_cast<char16_t>(cp);
            p += len;
        }
    }
    // Drops the unused tail; a four-byte sequence, for example, filled just two units.
    out.resize(static_cast<std::size_t>(w - out.data()));
}

void AppendUtf16AsUtf8(std::u16string_view utf16, std::string& out) {
    // Size first, so that the result is allocated once.
    std::size_t bytes = 0;
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = utf16[i];
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            bytes += 4;
            // The low half is already counted with its pair.
            ++i;
        } else {
            bytes += 3; // a lone surrogate becomes U+FFFD, also three bytes
        }
    }
    const std::size_t start = out.size();
    out.resize(start + bytes);
    char* w = out.data() + start;
    // No bounds check here: the writes fit because the first pass counted the same cases.
    auto put = [&](unsigned v) { *w++ = static_cast<char>(v); };
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = utf16[i];
        if (c < 0x80) {
            put(c);
            continue;
        }
        if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                // Advances i past the low half. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(utf16[++i]) - 0xDC00);
                put(0xF0 | (c >> 18));
                put(0x80 | ((c >> 12) & 0x3F));
                put(0x80 | ((c >> 6) & 0x3F));
                put(0x80 | (c & 0x3F));
                continue;
            }
            // Falls through to the three-byte form below, matching the size counted earlier.
            c = kReplacement;
        }
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    AppendUtf8AsUtf16(utf8, out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    AppendUtf16AsUtf8(utf16, out);
    return out;
}

std::size_t FindInvalidUtf8(std::string_view utf8) noexcept {
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto begin = p;
    const auto e = p + utf8.size();
    while (p < e) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t bad = 0;
        const std::size_t len = DecodeUtf8(p, e, cp, bad);
        if (len == 0) {
            // Offset of the sequence's lead byte, not of the byte that broke it: 61 E2 41 gives 1.
            return static_cast<std::size_t>(p - begin);
        }
        p += len;
    }
    return std::string_view::npos;
}

} // namespace tb
