/*
 * Implements the shared helpers for digests, DES, text forms, files and layer masks. They keep no
 * state between calls. Text is UTF-8 in memory and passes through the UTF-16 codec on its way to
 * most of the encoded forms and saved files, so each writer has to be paired with the reader that
 * undoes the same encoding. Failures are mostly reported by exceptions, but a few readers answer a
 * missing or empty input with an empty or zero result.
 */
#include "src/io/CUtility.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/BootEnv.h"
#include "src/io/TextCodec.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Both directions get their key here, so a wrong length or a weak key throws before any data is
// touched. des_set_key returns 0 for a weak key.
des_ctx DesKey(std::string_view sKey) {
    if (sKey.size() != DES_KEY_SIZE)
        throw std::invalid_argument("DES key must be 8 bytes, got " + std::to_string(sKey.size()));
    des_ctx ctx;
    if (!des_set_key(&ctx, reinterpret_cast<const std::uint8_t*>(sKey.data())))
        throw std::invalid_argument("DES key is a known weak key");
    return ctx;
}

// Nettle's CBC functions call the cipher through a pointer that takes a const void* context. This
// wrapper has that exact signature, which avoids calling des_encrypt through a mismatched function
// type.
void DesEncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DesDecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

} // namespace

std::string Md5OfFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowErrno("cannot open " + file.string());
    // Closes the descriptor on each way out, including the throw from a failed read.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    md5_ctx ctx;
    md5_init(&ctx);
    constexpr std::size_t kChunk = 1 << 20;
    auto buffer = std::make_unique<std::uint8_t[]>(kChunk);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kChunk);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            ThrowErrno("cannot read " + file.string());
        }
        md5_update(&ctx, static_cast<std::size_t>(n), buffer.get());
    }
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    return HexLower(std::string_view(reinterpret_cast<const char*>(digest), MD5_DIGEST_SIZE));
}

std::string CUtility::Md5(std::string_view source) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, source.size(), reinterpret_cast<const std::uint8_t*>(source.data()));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    return HexLower(std::string_view(reinterpret_cast<const char*>(digest), MD5_DIGEST_SIZE));
}

std::string CUtility::Md5file(const std::string& file) {
    try {
        return Md5OfFile(file);
    } catch (const std::exception& e) {
        // Rethrown as a runtime_error with a fixed prefix, so the error code of the original
        // system_error survives only as text.
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

std::int64_t CUtility::LenOfFile(const std::string& file) {
    return static_cast<std::int64_t>(fs::file_size(file));
}

std::string CUtility::DesEncrypt(std::string_view byteArray, std::string_view sKey) {
    const des_ctx ctx = DesKey(sKey);
    std::uint8_t iv[DES_BLOCK_SIZE];
    // The IV is a copy because cbc_encrypt overwrites it as it goes. DesKey has already checked
    // that the key holds the 8 bytes read here.
    std::memcpy(iv, sKey.data(), DES_BLOCK_SIZE);
    // The padding is 1 to 8 bytes, each holding the pad length. Five bytes of input get three
    // bytes of value 3; eight bytes get a whole extra block of value 8, so that decryption always
    // has a pad to remove. Empty input becomes one block, or 16 hex digits.
    const std::size_t pad = DES_BLOCK_SIZE - byteArray.size() % DES_BLOCK_SIZE;
    std::string plain(byteArray);
    plain.append(pad, static_cast<char>(pad));
    std::string out(plain.size(), '\0');
    cbc_encrypt(&ctx, &DesEncryptBlocks, DES_BLOCK_SIZE, iv, plain.size(),
                reinterpret_cast<std::uint8_t*>(out.data()), reinterpret_cast<const std::uint8_t*>(plain.data()));
    return HexUpper(out);
}

std::string CUtility::DesDecrypt(std::string_view stringToDecrypt, std::string_view sKey) {
    const des_ctx ctx = DesKey(sKey);
    // Accepts both cases, although DesEncrypt writes upper case. The pair "1F" becomes 1 * 16 + 15
    // = 31.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument(std::string("not a hexadecimal digit: ") + c);
    };
    std::string cipher(stringToDecrypt.size() / 2, '\0');
    for (std::size_t i = 0; i < cipher.size(); ++i)
        cipher[i] = static_cast<char>(nibble(stringToDecrypt[2 * i]) * 16 + nibble(stringToDecrypt[2 * i + 1]));
    // Even empty text encrypts to one block, so an empty cipher cannot be valid; refusing it also
    // keeps plain.back() below defined.
    if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0)
        throw std::invalid_argument("length of the data to decrypt is invalid");
    std::uint8_t iv[DES_BLOCK_SIZE];
    std::memcpy(iv, sKey.data(), DES_BLOCK_SIZE);
    std::string plain(cipher.size(), '\0');
    cbc_decrypt(&ctx, &DesDecryptBlocks, DES_BLOCK_SIZE, iv, cipher.size(),
                reinterpret_cast<std::uint8_t*>(plain.data()), reinterpret_cast<const std::uint8_t*>(cipher.data()));
    // The last byte tells the pad length. If it is 3, the last three bytes must all be 3 before
    // they are cut off; 0 or anything above 8 is refused.
    const auto pad = static_cast<unsigned char>(plain.back());
    bool valid = pad >= 1 && pad <= DES_BLOCK_SIZE;
    for (std::size_t i = 0; valid && i < pad; ++i)
        valid = static_cast<unsigned char>(plain[plain.size() - 1 - i]) == pad;
    if (!valid) throw std::invalid_argument("padding is invalid and cannot be removed");
    plain.resize(plain.size() - pad);
    return plain;
}

std::string CUtility::String2Bytes(std::string_view str) { return Utf8ToUtf16LE(str); }
std::string CUtility::Bytes2String(std::string_view bytes) { return Utf16LEToUtf8(bytes); }

// Writes the highest bit of each byte first, so the byte 0x41 gives "01000001".
std::string CUtility::String2Binary(std::string_view str) {
    const std::string bytes = Utf8ToUtf16LE(str);
    std::string out;
    out.reserve(bytes.size() * 8);
    for (char b : bytes)
        for (int bit = 7; bit >= 0; --bit) out += (static_cast<unsigned char>(b) >> bit) & 1 ? '1' : '0';
    return out;
}

std::string CUtility::String2Base64(std::string_view str) { return Base64Encode(Utf8ToUtf16LE(str)); }
std::string CUtility::Base642String(std::string_view str) { return Utf16LEToUtf8(Base64Decode(str)); }

void CUtility::SaveFile(std::string_view content, const std::string& folderPath, const std::string& fileName) {
    fs::create_directories(folderPath);
    WriteFileAtomic(folderPath + "/" + fileName, Utf8ToUtf16LE(content));
}

// Writes the text as it is, without the UTF-16 step. CUtility::ReadFile decodes UTF-16 and so is
// not the reader for these files.
void CUtility::SaveFileUIF_8(std::string_view content, const std::string& folderPath, const std::string& fileName) {
    fs::create_directories(folderPath);
    WriteFileAtomic(folderPath + "/" + fileName, content);
}

std::string CUtility::ReadFile(const std::string& filePath) {
    std::error_code ec;
    // A missing file and an empty path both read as empty text, so callers cannot tell them from
    // an empty file.
    if (!fs::is_regular_file(filePath, ec)) return "";
    return Utf16LEToUtf8(::tb::ReadFile(filePath));
}

// A missing folder is no error. Files directly inside are deleted first, so they are already gone
// when a remaining subfolder makes the last step throw.
void CUtility::DeletaFolder(const std::string& folderPath) {
    std::error_code ec;
    if (!fs::is_directory(folderPath, ec)) return;
    for (const auto& entry : fs::directory_iterator(folderPath))
        if (!entry.is_directory()) fs::remove(entry.path());
    fs::remove(folderPath);  // throws when subfolders remain, as the phone does
}

std::string CUtility::GetLocalVersion(const std::optional<std::string>& path) {
    // The name is appended without a separator, so the path must end in "/": "res/" gives
    // "res/version.txt". The content is not decoded from UTF-16.
    return ::tb::ReadFile((path ? *path : CurrentBootEnv().assetRoot) + "version.txt");
}

// Layers 0 and 3 give 1 | 8 = 9, and a repeated layer changes nothing. Layer -1 wraps to 31 and
// sets the sign bit, so the result can be negative.
int CUtility::MergeLayer(std::span<const int> a) {
    if (a.empty()) throw std::out_of_range("MergeLayer needs at least one layer");
    std::uint32_t mask = 0;
    // Negative layers wrap like the shift of the phone's runtime: only the low five bits count.
    for (int layer : a) mask |= 1u << (static_cast<unsigned>(layer) & 31u);
    return static_cast<int>(mask);
}

// Gives the last UTF-16 unit, not the first: "AB" gives 66. For a character beyond 16 bits that
// unit is its low surrogate.
int CUtility::GetASCII(std::string_view str) {
    const std::u16string u = Utf8ToUtf16(str);
    return u.empty() ? 0 : static_cast<int>(u.back());
}

} // namespace tb
