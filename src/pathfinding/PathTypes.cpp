/*
 * Copies text into fixed-size keys, either throwing or returning nothing when it is too long.
 */
#include "src/pathfinding/PathTypes.h"

#include <stdexcept>

namespace tb {

PathKey::PathKey(std::string_view text) {
    if (text.size() > kCapacity) {
        throw std::invalid_argument("path key longer than " + std::to_string(kCapacity) + " bytes: " +
                                    std::string(text.substr(0, 16)) + "...");
    }
    std::copy(text.begin(), text.end(), m_bytes.begin());
    // At most 61 here, so the length fits in one byte.
    m_size = static_cast<std::uint8_t>(text.size());
}

std::optional<PathKey> PathKey::TryFrom(std::string_view text) noexcept {
    if (text.size() > kCapacity) return std::nullopt;
    PathKey key;
    std::copy(text.begin(), text.end(), key.m_bytes.begin());
    // The check above makes this narrowing lossless as well.
    key.m_size = static_cast<std::uint8_t>(text.size());
    return key;
}

}  // namespace tb
