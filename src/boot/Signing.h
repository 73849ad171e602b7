#pragma once
// Signed update content: Ed25519 key pairs, detached signatures of the control
// file and the lists, and the SHA-256 that ties a list to its control file.
// Keys and signatures are stored as lower-case hexadecimal text.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

struct KeyPair {
    std::string privateHex;  // the 32-byte seed
    std::string publicHex;   // 32 bytes
};

// A fresh pair from the system's random source; throws std::runtime_error.
[[nodiscard]] KeyPair GenerateKeyPair();
// Writes KEY (the private key, readable by its owner only) and KEY.pub; throws.
void WriteKeyPair(const std::filesystem::path& key, const KeyPair& pair);
// A private key file as WriteKeyPair wrote it, with its public half; throws.
[[nodiscard]] KeyPair ReadPrivateKey(const std::filesystem::path& key);

// The hexadecimal signature of `message`.
[[nodiscard]] std::string Sign(const KeyPair& key, std::string_view message);
// Whether `signatureText` (hex, white space around allowed) signs `message`
// under the public key. Never throws.
[[nodiscard]] bool Verify(std::string_view publicHex, std::string_view message, std::string_view signatureText) noexcept;

// A public key given as 64 hexadecimal digits, or as a file holding them.
// Null with `error` set when it is neither.
[[nodiscard]] std::optional<std::string> ResolvePublicKey(const std::string& setting, std::string& error);

[[nodiscard]] std::string Sha256Hex(std::string_view bytes);

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SS" with "Z" or "+HH:MM"/"-HH:MM"
// (a date alone means its midnight, UTC). Null when it is not such a time.
[[nodiscard]] std::optional<long long> ParseIsoTime(std::string_view text);

} // namespace tb
