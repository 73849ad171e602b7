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

// The folder a whole new state of `folder` is built in, beside it ("ROOT.tbtmp-stage").
[[nodiscard]] std::filesystem::path StageFolderFor(const std::filesystem::path& folder);

// Puts the finished folder `next` in place of `folder` in one atomic step (an
// exchange of the two names, or a plain rename when `folder` does not exist yet)
// and makes it durable. Returns where the previous folder now is, to be removed
// (empty when there was none). Where the file system cannot exchange names, the
// previous folder is first moved to "ROOT.tbtmp-old", which RecoverFolder puts
// back if the second rename never happened. Throws std::system_error; `folder`
// is then unchanged.
[[nodiscard]] std::filesystem::path SwapFolderIn(const std::filesystem::path& next,
                                                 const std::filesystem::path& folder);

// What a run killed while changing `folder` left beside it: puts back a folder
// moved aside by an unfinished swap, then removes every "ROOT.tbtmp-*" sibling
// (stages, extractions, swapped-out folders). Leaves `folder` exactly as the last
// completed swap made it.
void RecoverFolder(const std::filesystem::path& folder) noexcept;

// Called before each change a commit makes on disk (tests stop a child process
// there to stand for a crash at that very point). Null: nothing is called.
void SetCommitStepHook(void (*hook)()) noexcept;
void CommitStep() noexcept;

// "a/b/" -> "a/b": the name of a folder as a rename sees it.
[[nodiscard]] inline std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Joins a root that ends in "/" with a relative list path, as the lists expect.
[[nodiscard]] inline std::string JoinRoot(const std::string& root, std::string_view path) {
    if (!root.empty() && root.back() != '/') return root + "/" + std::string(path);
    return root + std::string(path);
}

} // namespace tb
