#pragma once
// File steps the update flow is built from. Every file that must never be torn is
// written to a temporary name in its own folder, flushed, and renamed into place.
#include "engine/platform/SafePath.h"
#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

// A fresh temporary name beside `target` that IsAtomicTemporaryName recognises.
[[nodiscard]] std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

// Renames a flushed temporary over `target` and makes the rename durable. On
// failure the temporary is removed, the target keeps its old content, and
// std::system_error is thrown.
void CommitFile(const std::filesystem::path& temp, const std::filesystem::path& target);

// Streams `source` into a flushed temporary beside `target` and returns its name;
// nothing is left behind on failure (std::system_error).
[[nodiscard]] std::filesystem::path CopyToTemporary(const std::filesystem::path& source,
                                                    const std::filesystem::path& target);

// CopyToTemporary, then CommitFile.
void CopyFileAtomic(const std::filesystem::path& source, const std::filesystem::path& target);

// Makes renames inside `dir` durable.
void SyncFolder(const std::filesystem::path& dir) noexcept;

// Removes temporaries an interrupted run left anywhere under `root`.
void RemoveTemporaries(const std::filesystem::path& root) noexcept;

// Joins a root that ends in "/" with a relative list path, as the lists expect.
[[nodiscard]] inline std::string JoinRoot(const std::string& root, std::string_view path) {
    if (!root.empty() && root.back() != '/') return root + "/" + std::string(path);
    return root + std::string(path);
}

} // namespace tb
