/*
 * Converts text between UTF-8 and UTF-16 little-endian bytes, and bytes to and from Base64 and
 * hex. The UTF-16 functions go through a std::u16string and split or join its units by hand, so
 * the byte order doesn't depend on the host. Byte results travel in std::string, whose length
 * counts: zero bytes are ordinary content. Nothing is shared between calls.
 */
#include "src/io/TextCodec.h"

#include <nettle/base64.h>

#include <stdexcept>

namespace tb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The range of c picks one to four bytes. U+FFFD takes the three-byte branch and gives EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The unsigned cast keeps a byte such as 0xAF from becoming a negative index; it gives digits[10],
// then digits[15].
std::string Hex(std::string_view bytes, const char* digits) {
    std::string out(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = digits[b >> 4];
        out[2 * i + 1] = digits[b & 15];
    }
    return out;
}

} // namespace

std::string Utf8ToUtf16LE(std::string_view utf8) {
    const std::u16string u = Utf8ToUtf16(utf8);
    std::string out(u.size() * 2, '\0');
    for (std::size_t i = 0; i < u.size(); ++i) {
        // Low byte first: U+20AC is stored as AC 20.
        out[2 * i] = static_cast<char>(u[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(u[i] >> 8);
    }
    return out;
}

// The unsigned casts stop AC from sign-extending over the high byte, so AC 20 joins to 0x20AC. The
// halved size leaves an odd last byte out of u.
std::string Utf16LEToUtf8(std::string_view bytes) {
    std::u16string u(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    std::string out = Utf16ToUtf8(u);
    if (bytes.size() % 2) AppendUtf8(out, kReplacement);
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    // Padding is counted and no terminator is written, so one byte fills exactly four characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(),
                      reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return out;
}

std::string Base64Decode(std::string_view text) {
    // Padding is required and only white space may surround the digits, as the
    // phone's decoder demands.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0) throw std::invalid_argument("not a Base64 text: length is not a multiple of 4");
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // This is an upper bound, which the decoder replaces in n by the real count: "QQ==" reserves 3
    // bytes and yields 1, hence the resize below.
    std::string out(BASE64_DECODE_LENGTH(clean.size()), '\0');
    std::size_t n = out.size();
    if (!base64_decode_update(&ctx, &n, reinterpret_cast<std::uint8_t*>(out.data()), clean.size(), clean.data()) ||
        !base64_decode_final(&ctx))
        throw std::invalid_argument("not a Base64 text");
    out.resize(n);
    return out;
}

std::string HexLower(std::string_view bytes) { return Hex(bytes, "0123456789abcdef"); }
std::string HexUpper(std::string_view bytes) { return Hex(bytes, "0123456789ABCDEF"); }

} // namespace tb
