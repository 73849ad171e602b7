/*
 * Walks the path segment by segment and stops at the first one that breaks a rule.
 */
#include "engine/platform/SafePath.h"

namespace tb {

bool IsSafeRelativePath(std::string_view path) noexcept {
    if (path.empty() || path.front() == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false; // drive letter
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view seg = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (c == '\\' || c == '\0') return false;
        if (end == std::string_view::npos) return true;
        // After a trailing slash start equals the size, so "a/" yields a last, empty segment and
        // is rejected.
        start = end + 1;
    }
}

} // namespace tb
