#pragma once
#include <string_view>

namespace tb {

// A relative path of plain names joined by "/": not empty, no leading "/", no drive letter,
// no empty, "." or ".." segment, no backslash or NUL. Such a path joined to a folder can
// never point outside it, so names from files, servers and scripts are checked with this.
[[nodiscard]] bool IsSafeRelativePath(std::string_view path) noexcept;

} // namespace tb
