#pragma once
// Builds a game's bundles from a source folder. The folder holds "pack.json", which
// says which source files go into which bundle as which kind of asset, and each bundle's
// direct dependencies; the packer checks every asset by decoding it, computes the full
// dependency lists (refusing cycles), and writes each bundle plus the manifest bundle
// "StreamingAssets" into the output folder. Nothing is written unless everything checks out.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

inline constexpr std::string_view kPackManifestFile = "pack.json";

struct PackReport {
    bool ok = false;
    std::string error;                       // what is wrong, naming the bundle, asset or file
    std::vector<std::string> bundles;        // normalised names, in the manifest's order
    std::vector<std::filesystem::path> written;  // every file written (bundles, then the manifest bundle)
};

[[nodiscard]] PackReport PackContent(const std::filesystem::path& source, const std::filesystem::path& output);

} // namespace tb
