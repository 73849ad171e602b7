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
    // Background loads call back into this loader: it stays where it was made.
    CMiniResLoader(const CMiniResLoader&) = delete;
    CMiniResLoader& operator=(const CMiniResLoader&) = delete;

    // The asset (Any: of whatever kind); null for an empty bundle name, a missing asset, or a
    // cached asset of another kind. Errors of the underlying load pass on.
    [[nodiscard]] std::shared_ptr<Asset> LoadResSync(std::string_view abName, std::string_view resName,
                                                     AssetKind kind = AssetKind::Any);
    template <class T> [[nodiscard]] std::shared_ptr<T> LoadResSync(std::string_view abName, std::string_view resName) {
        return std::dynamic_pointer_cast<T>(LoadResSync(abName, resName, AssetKindOf<T>()));
    }
    // Loads through the resource manager's background path and calls `callback` with the
    // asset (null when missing or of another kind), counted like a synchronous load. A
    // cached asset is handed over at once. A loader gone before the bundle opened gives the
    // reference back and calls nothing.
    void LoadResAsync(std::string_view abName, std::string_view resName,
                      std::function<void(const std::shared_ptr<Asset>&)> callback, AssetKind kind = AssetKind::Any);
    void UnloadRes(std::string_view abName, std::string_view resName);
    // Releases every reference the loader holds.
    void Clear();

    // For diagnostics and tests.
    [[nodiscard]] int HeldReferences(std::string_view abName) const;
    [[nodiscard]] bool IsCached(std::string_view abName, std::string_view resName) const;

private:
    InsertionMap<std::map<std::string, std::shared_ptr<Asset>, std::less<>>> m_ResCacheList;
    InsertionMap<int> m_UnloadAbList;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace tb
