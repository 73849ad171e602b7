#pragma once
// Asset kinds that modules above the engine add (a baked animation, a data record): a
// name for bundle indexes and pack manifests, a decoder for loads, and what packing stores
// for a source file. Registered kinds take AssetKind values from kFirstRegisteredKind up;
// register them at start, before bundles are opened.

#include "engine/bundle/Asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

inline constexpr std::uint8_t kFirstRegisteredKind = 64;

struct RegisteredAssetKind {
    std::string name;
    // The asset from an entry's bytes; null with `error` set for data that does not decode.
    std::function<std::shared_ptr<Asset>(std::string name, std::span<const std::uint8_t> data, std::string& error)> decode;
    // While packing, the bytes to store for a source file; empty: the file as it is.
    // Throws std::exception with the reason to refuse the file.
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t> source)> pack;
};

// The kind's value; a name registered before keeps its value (and its first functions).
// Throws std::invalid_argument for a name of a built-in kind or when no value is left.
AssetKind RegisterAssetKind(RegisteredAssetKind kind);
// Null for kinds that were not registered.
[[nodiscard]] const RegisteredAssetKind* FindRegisteredAssetKind(AssetKind kind);
[[nodiscard]] std::optional<AssetKind> FindRegisteredAssetKind(std::string_view name);
[[nodiscard]] std::vector<std::string> RegisteredAssetKindNames();

}  // namespace tb
