#pragma once
// Verifies an asset root the way the game will read it: every "files.txt" entry
// present with its MD5 and size, "version.txt" a readable version (and, when
// asked, the expected one), no temporary file left behind and nothing outside.
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct RootCheckResult {
    std::vector<std::string> problems;
    std::string version;
    std::size_t listedFiles = 0;
    [[nodiscard]] bool ok() const noexcept { return problems.empty(); }
    [[nodiscard]] std::string Describe() const;
};

[[nodiscard]] RootCheckResult CheckAssetRoot(const std::string& root,
                                             const std::optional<std::string>& expectedVersion = std::nullopt);

} // namespace tb
