/*
 * Makes and stores Ed25519 keys, signs and verifies messages, hashes text and parses expiry times.
 * Keys and signatures travel between functions as hexadecimal text; Bytes turns them into raw
 * bytes of an exact length just before nettle needs them, and Hex turns results back.
 * GenerateKeyPair and ReadPrivateKey both end in FromSeed, so the public half is computed from the
 * seed and not read from the .pub file. Key creation, key files and Sign report failure by
 * throwing, while Verify, ResolvePublicKey and ParseIsoTime answer bad input with false or null.
 */
#include "src/boot/Signing.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/TextCodec.h"

#include <nettle/eddsa.h>
#include <nettle/sha2.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <sys/random.h>
#include <sys/stat.h>

namespace tb {
namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    return HexLower(std::string_view(reinterpret_cast<const char*>(bytes), n));
}

// Text of white space alone gives an empty view. For " ab\n", b is 1 and the last kept index is 2,
// so the length is 2 - 1 + 1 = 2.
std::string_view Trim(std::string_view s) {
    const auto ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Exactly `n` bytes from hexadecimal text, or null.
std::optional<std::vector<std::uint8_t>> Bytes(std::string_view hex, std::size_t n) {
    hex = Trim(hex);
    // For a 32-byte key this demands 64 digits. It also keeps the indexes 2 * i and 2 * i + 1 in
    // the loop within the text.
    if (hex.size() != 2 * n) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "a7" gives 10 * 16 + 7 = 167.
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

KeyPair FromSeed(const std::vector<std::uint8_t>& seed) {
    std::uint8_t pub[ED25519_KEY_SIZE];
    ed25519_sha512_public_key(pub, seed.data());
    return {Hex(seed.data(), seed.size()), Hex(pub, sizeof pub)};
}

} // namespace

KeyPair GenerateKeyPair() {
    std::vector<std::uint8_t> seed(ED25519_KEY_SIZE);
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from `done` until the seed is full.
    for (std::size_t done = 0; done < seed.size();) {
        const ssize_t n = ::getrandom(seed.data() + done, seed.size() - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("no random bytes: ") + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    return FromSeed(seed);
}

void WriteKeyPair(const std::filesystem::path& key, const KeyPair& pair) {
    // The mask belongs to the whole process, so it is restored on both the normal and the failing
    // path, before the public key is written.
    const mode_t old = ::umask(077);  // the private key is its owner's alone from the start
    try {
        WriteFileAtomic(key, pair.privateHex + "\n");
    } catch (...) {
        ::umask(old);
        throw;
    }
    ::umask(old);
    // += appends to the name itself: "my.key" becomes "my.key.pub", where replacing the extension
    // would give "my.pub".
    std::filesystem::path pub = key;
    pub += ".pub";
    WriteFileAtomic(pub, pair.publicHex + "\n");
}

KeyPair ReadPrivateKey(const std::filesystem::path& key) {
    // Bytes trims first, so the newline WriteKeyPair adds is accepted.
    const auto seed = Bytes(ReadFile(key), ED25519_KEY_SIZE);
    if (!seed) throw std::runtime_error(key.string() + " is not a private key (64 hexadecimal digits)");
    return FromSeed(*seed);
}

std::string Sign(const KeyPair& key, std::string_view message) {
    const auto seed = Bytes(key.privateHex, ED25519_KEY_SIZE);
    const auto pub = Bytes(key.publicHex, ED25519_KEY_SIZE);
    if (!seed || !pub) throw std::invalid_argument("not a key pair");
    std::uint8_t signature[ED25519_SIGNATURE_SIZE];
    // Ed25519 signing takes the public key as well as the seed, and the two must belong together.
    // The result is 64 bytes, returned as 128 digits.
    ed25519_sha512_sign(pub->data(), seed->data(), message.size(),
                        reinterpret_cast<const std::uint8_t*>(message.data()), signature);
    return Hex(signature, sizeof signature);
}

bool Verify(std::string_view publicHex, std::string_view message, std::string_view signatureText) noexcept {
    // Decoding allocates memory and could throw; under noexcept that would end the program, so it
    // counts as not verified.
    try {
        const auto pub = Bytes(publicHex, ED25519_KEY_SIZE);
        const auto signature = Bytes(signatureText, ED25519_SIGNATURE_SIZE);
        if (!pub || !signature) return false;
        return ed25519_sha512_verify(pub->data(), message.size(), reinterpret_cast<const std::uint8_t*>(message.data()),
                                     signature->data()) == 1;
    } catch (...) {
        return false;
    }
}

std::optional<std::string> ResolvePublicKey(const std::string& setting, std::string& error) {
    // Digits are tried before the file system, so a file whose name is itself 64 hexadecimal
    // digits would be taken as the key. The trimmed text is returned with its letter case
    // unchanged.
    if (Bytes(setting, ED25519_KEY_SIZE)) return std::string(Trim(setting));
    try {
        const std::string text = ReadFile(setting);
        if (Bytes(text, ED25519_KEY_SIZE)) return std::string(Trim(text));
        error = "updatePublicKey file " + setting + " does not hold 64 hexadecimal digits";
    } catch (const std::exception& e) {
        error = "updatePublicKey is neither 64 hexadecimal digits nor a readable file: " + std::string(e.what());
    }
    return std::nullopt;
}

std::string Sha256Hex(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    return Hex(digest, sizeof digest);
}

// Reads fields at fixed columns: the date at 0 to 9, the time at 11 to 18 and the zone from 19.
std::optional<long long> ParseIsoTime(std::string_view text) {
    text = Trim(text);
    // Gives -1 when the text is too short or holds a non-digit. That is below each field's lowest
    // value, so the range tests also catch missing fields.
    auto number = [&](std::size_t at, std::size_t n) -> int {
        if (at + n > text.size()) return -1;
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    std::tm tm{};
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
    // The order matters: once the day at columns 8 and 9 has been read, text[4] and text[7] are
    // known to exist.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || text[4] != '-' || text[7] != '-') return std::nullopt;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    long long offset = 0;
    if (text.size() > 10) {
        if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return std::nullopt;
        const int h = number(11, 2), mi = number(14, 2), s = number(17, 2);
        // A second of 60 is let through for leap seconds. As with the date, the separators are
        // looked at only after the digits behind them were found.
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60 || text[13] != ':' || text[16] != ':')
            return std::nullopt;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        // The seconds were read, so there are at least 19 characters and substr cannot throw. A
        // time without a zone falls through to null.
        const std::string_view zone = text.substr(19);
        if (zone == "Z" || zone == "z") {
        } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
            const int oh = number(20, 2), om = number(23, 2);
            if (oh < 0 || oh > 23 || om < 0 || om > 59) return std::nullopt;
            offset = (zone[0] == '+' ? 1 : -1) * (oh * 3600LL + om * 60LL);
        } else {
            return std::nullopt;
        }
    }
    // timegm reads the fields as UTC whatever the machine's time zone. A zone ahead of UTC is
    // subtracted: "1970-01-01T02:00:00+02:00" gives 7200 - 7200 = 0.
    return static_cast<long long>(::timegm(&tm)) - offset;
}

} // namespace tb
