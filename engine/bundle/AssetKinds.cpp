/*
 * Keeps one process-wide table of added asset kinds, in which a kind's AssetKind value is
 * kFirstRegisteredKind plus its position. Registration appends to it, and the lookups read it
 * under the same mutex. No entry is removed or moved, so values and returned pointers hold while
 * the table lives.
 */
#include "engine/bundle/AssetKinds.h"

#include <mutex>
#include <stdexcept>

namespace tb {
namespace {

struct Registry {
    std::mutex mutex;
    // Held by pointer so that growth of the vector leaves pointers returned earlier valid.
    std::vector<std::unique_ptr<RegisteredAssetKind>> kinds;   // value kFirstRegisteredKind + index
};

Registry& Kinds() {
    static Registry r;
    return r;
}

}  // namespace

AssetKind RegisterAssetKind(RegisteredAssetKind kind) {
    // Runs before the lock below, because FindRegisteredAssetKind takes the same non-recursive
    // mutex.
    if (const auto builtin = ParseAssetKind(kind.name); builtin && !FindRegisteredAssetKind(*builtin))
        throw std::invalid_argument("asset kind \"" + kind.name + "\" is built in");
    Registry& r = Kinds();
    std::lock_guard lock(r.mutex);
    for (std::size_t i = 0; i < r.kinds.size(); ++i)
        if (r.kinds[i]->name == kind.name) return static_cast<AssetKind>(kFirstRegisteredKind + i);
    // The value must fit a std::uint8_t: 64 + 191 = 255 is the last one, so 192 kinds fit.
    if (kFirstRegisteredKind + r.kinds.size() > 0xff) throw std::invalid_argument("too many asset kinds");
    r.kinds.push_back(std::make_unique<RegisteredAssetKind>(std::move(kind)));
    return static_cast<AssetKind>(kFirstRegisteredKind + r.kinds.size() - 1);
}

const RegisteredAssetKind* FindRegisteredAssetKind(AssetKind kind) {
    const auto value = static_cast<std::uint8_t>(kind);
    if (value < kFirstRegisteredKind) return nullptr;
    Registry& r = Kinds();
    std::lock_guard lock(r.mutex);
    const std::size_t i = value - kFirstRegisteredKind;
    return i < r.kinds.size() ? r.kinds[i].get() : nullptr;
}

std::optional<AssetKind> FindRegisteredAssetKind(std::string_view name) {
    Registry& r = Kinds();
    std::lock_guard lock(r.mutex);
    for (std::size_t i = 0; i < r.kinds.size(); ++i)
        if (r.kinds[i]->name == name) return static_cast<AssetKind>(kFirstRegisteredKind + i);
    return std::nullopt;
}

std::vector<std::string> RegisteredAssetKindNames() {
    Registry& r = Kinds();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& k : r.kinds) names.push_back(k->name);
    return names;
}

}  // namespace tb
