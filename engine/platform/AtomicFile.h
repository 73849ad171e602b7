#pragma once
// Whole-file writes that never leave a torn file: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary is renamed over the target.
#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

// Throws std::system_error (with the path in its message) when any step fails; the target
// then still holds its previous content and no temporary file is left behind.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file; throws std::system_error when it cannot be opened or read.
[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);

// True for the temporary names WriteFileAtomic uses, so checkers can spot leftovers.
[[nodiscard]] bool IsAtomicTemporaryName(std::string_view fileName) noexcept;

} // namespace tb
