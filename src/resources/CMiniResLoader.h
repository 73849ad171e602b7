#pragma once
// A small per-owner cache in front of the resource manager: one screen loads through it,
// gets the same object back on repeated requests, and releases everything it took with one
// Clear(). It counts its bundle references per bundle name exactly as the caller spelled it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/Asset.h"
#include "src/resources/InsertionMap.h"

namespace tb {

class CMiniResLoader {
public:
    CMiniResLoader() = default;

    // The asset (Any: of whatever kind); null for an empty bundle name, a missing asset, or a
    // cached asset of another kind. Errors of the underlying load pass on.
    [[nodiscard]] std::shared_ptr<Asset> LoadResSync(std::string_view abName, std::string_view resName,
                                                     AssetKind kind = AssetKind::Any);
    template <class T> [[nodiscard]] std::shared_ptr<T> LoadResSync(std::string_view abName, std::string_view resName) {
        return std::dynamic_pointer_cast<T>(LoadResSync(abName, resName, AssetKindOf<T>()));
    }
    // Does nothing: the callback is never called. Nothing relies on it.
    void LoadResAsync(std::string_view abName, std::string_view resName,
                      const std::function<void(const std::shared_ptr<Asset>&)>& callback) {
        (void)abName, (void)resName, (void)callback;
    }
    void UnloadRes(std::string_view abName, std::string_view resName);
    // Releases every reference the loader holds.
    void Clear();

    // For diagnostics and tests.
    [[nodiscard]] int HeldReferences(std::string_view abName) const;
    [[nodiscard]] bool IsCached(std::string_view abName, std::string_view resName) const;

private:
    InsertionMap<std::map<std::string, std::shared_ptr<Asset>, std::less<>>> m_ResCacheList;
    InsertionMap<int> m_UnloadAbList;
};

} // namespace tb
