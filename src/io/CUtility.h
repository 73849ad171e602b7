#pragma once
// Static services the scripts, the start-up flow and the resource manager share:
// digests, DES, UTF-16 text forms, files and layers. Strings are UTF-8; "bytes"
// are std::string holding raw octets.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tb {

class Node;
struct Ray;
struct RaycastHit;

class CUtility {
public:
    // Digests and cipher. Md5file raises "md5file() fail, error:" + cause.
    [[nodiscard]] static std::string Md5(std::string_view source);
    [[nodiscard]] static std::string Md5file(const std::string& file);
    [[nodiscard]] static std::int64_t LenOfFile(const std::string& file);
    // DES-CBC with PKCS#7; key and IV are the key's UTF-8 bytes, which must be 8.
    [[nodiscard]] static std::string DesEncrypt(std::string_view byteArray, std::string_view sKey);
    [[nodiscard]] static std::string DesDecrypt(std::string_view stringToDecrypt, std::string_view sKey);

    // UTF-16 little-endian forms.
    [[nodiscard]] static std::string String2Bytes(std::string_view str);
    [[nodiscard]] static std::string Bytes2String(std::string_view bytes);
    [[nodiscard]] static std::string String2Binary(std::string_view str);
    [[nodiscard]] static std::string String2Base64(std::string_view str);
    [[nodiscard]] static std::string Base642String(std::string_view str);

    // Files. Writes replace the target atomically.
    static void SaveFile(std::string_view content, const std::string& folderPath, const std::string& fileName);
    static void SaveFileUIF_8(std::string_view content, const std::string& folderPath, const std::string& fileName);
    [[nodiscard]] static std::string ReadFile(const std::string& filePath);
    static void DeletaFolder(const std::string& folderPath);
    // The whole text of path + "version.txt"; no path means the asset root.
    // Throws std::system_error when the file is missing.
    [[nodiscard]] static std::string GetLocalVersion(const std::optional<std::string>& path = std::nullopt);

    // Scene helpers.
    [[nodiscard]] static int MergeLayer(std::span<const int> a);
    static void SetObjectLayer(Node& go, int layer, bool recursive);
    [[nodiscard]] static int GetASCII(std::string_view str);
    // The nearest hit within `distance` on the layers of the mask; all zero when none.
    [[nodiscard]] static RaycastHit Raycast(const Ray& ray, float distance, int layerNum);
    // Whether a finger on the screen is over an interface element and, when `go` is
    // given, `go` is the selected object. Without touches (the desktop), the held
    // primary mouse button is the finger.
    [[nodiscard]] static bool IsTouchOnUI(const Node* go);

    // The platform and native calls (GetPlatform, CallNativeFunc, ...) are bound
    // to scripts as CUtility functions from src/native.
};

class CEngineUtility {
public:
    // The first finger only: over an interface element, and `go` null or selected.
    // Throws std::out_of_range when no finger is on the screen.
    [[nodiscard]] static bool IsTouchOnUI(const Node* go);
};

// The subset the hot-update tools share, with the same behaviour.
class CIOUtility {
public:
    [[nodiscard]] static std::string Md5(std::string_view s) { return CUtility::Md5(s); }
    [[nodiscard]] static std::string Md5file(const std::string& f) { return CUtility::Md5file(f); }
    [[nodiscard]] static std::int64_t LenOfFile(const std::string& f) { return CUtility::LenOfFile(f); }
    [[nodiscard]] static std::string DesEncrypt(std::string_view b, std::string_view k) { return CUtility::DesEncrypt(b, k); }
    [[nodiscard]] static std::string DesDecrypt(std::string_view s, std::string_view k) { return CUtility::DesDecrypt(s, k); }
    [[nodiscard]] static std::string String2Bytes(std::string_view s) { return CUtility::String2Bytes(s); }
    [[nodiscard]] static std::string Bytes2String(std::string_view b) { return CUtility::Bytes2String(b); }
    [[nodiscard]] static std::string String2Binary(std::string_view s) { return CUtility::String2Binary(s); }
    [[nodiscard]] static std::string String2Base64(std::string_view s) { return CUtility::String2Base64(s); }
    [[nodiscard]] static std::string Base642String(std::string_view s) { return CUtility::Base642String(s); }
    static void SaveFile(std::string_view c, const std::string& d, const std::string& f) { CUtility::SaveFile(c, d, f); }
    [[nodiscard]] static std::string ReadFile(const std::string& p) { return CUtility::ReadFile(p); }
};

// Streaming MD5 of a file, lower-case hex; throws std::system_error on failure.
[[nodiscard]] std::string Md5OfFile(const std::filesystem::path& file);

} // namespace tb
