/*
 * Serves assets from a cache keyed by bundle and asset name, and counts the bundle references it
 * takes so they can be returned later. A miss goes to CResourceMgr and adds one reference; a hit
 * adds none. UnloadRes gives one reference back, Clear all that are held. A bundle present in
 * m_ResCacheList also has a count in m_UnloadAbList, and LoadResSync relies on that.
 */
#include "src/resources/CMiniResLoader.h"

#include "src/core/CAppConst.h"
#include "src/resources/CLoadInfo.h"
#include "src/resources/CResourceMgr.h"

namespace tb {

namespace {
bool IsOfKind(const std::shared_ptr<Asset>& asset, AssetKind kind) {
    return kind == AssetKind::Any || (asset && asset->Kind() == kind);
}
} // namespace

std::shared_ptr<Asset> CMiniResLoader::LoadResSync(std::string_view abName, std::string_view resName, AssetKind kind) {
    if (abName.empty()) return nullptr;
    auto* cache = m_ResCacheList.find(abName);
    if (cache == nullptr) {
        if (int* count = m_UnloadAbList.find(abName)) ++*count;
        else m_UnloadAbList.insert(std::string(abName), 1);
        // The cache entry is made before the load, so it stays, empty, if the load throws. A retry
        // then misses on resName and counts a second reference.
        cache = &m_ResCacheList.insert(std::string(abName), {});
        auto asset = CResourceMgr::Instance()->LoadResSync(abName, resName, kind);
        (*cache)[std::string(resName)] = asset;
        return asset;
    }
    const auto it = cache->find(resName);
    if (it == cache->end()) {
        // Counted before the load, as above: a load that raises has still taken its reference.
        ++*m_UnloadAbList.find(abName);
        auto asset = CResourceMgr::Instance()->LoadResSync(abName, resName, kind);
        (*cache)[std::string(resName)] = asset;
        return asset;
    }
    // A null stored for a missing asset is a hit too, so the manager is not asked again.
    return IsOfKind(it->second, kind) ? it->second : nullptr;
}

void CMiniResLoader::LoadResAsync(std::string_view abName, std::string_view resName,
                                  std::function<void(const std::shared_ptr<Asset>&)> callback, AssetKind kind) {
    if (abName.empty()) return;
    if (const auto* cache = m_ResCacheList.find(abName)) {
        if (const auto it = cache->find(resName); it != cache->end()) {
            if (callback) callback(IsOfKind(it->second, kind) ? it->second : nullptr);
            return;
        }
    }
    auto info = std::make_shared<CLoadInfo>();
    info->assetBundleName = std::string(abName);
    info->resName = std::string(resName);
    info->assetBundlePath = CAppConst::AssetBundleRootPath() + std::string(abName);
    // The string views may be dead when the load ends, so the names are kept as copies. ab holds
    // the caller's spelling, since the manager rewrites assetBundleName in the request.
    info->loadCompleted = [this, alive = std::weak_ptr<bool>(m_Alive), ab = std::string(abName), kind,
                           callback = std::move(callback)](const std::string& res, const std::shared_ptr<Bundle>& bundle,
                                                           const std::any&) {
        // The manager counted this load: it is the loader's to give back.
        if (alive.expired()) {
            CResourceMgr::Instance()->UnloadAssetBundle(ab);
            return;
        }
        if (int* count = m_UnloadAbList.find(ab)) ++*count;
        else m_UnloadAbList.insert(ab, 1);
        // bundle is null when a synchronous open took the load over and failed; null is then
        // cached and passed on.
        std::shared_ptr<Asset> asset = bundle && !res.empty() ? bundle->LoadAsset(res, kind) : nullptr;
        auto* cache = m_ResCacheList.find(ab);
        if (cache == nullptr) cache = &m_ResCacheList.insert(ab, {});
        (*cache)[res] = asset;
        if (callback) callback(asset);
    };
    (void)CResourceMgr::Instance()->LoadResAsync(info);
}

void CMiniResLoader::UnloadRes(std::string_view abName, std::string_view resName) {
    int* count = m_UnloadAbList.find(abName);
    if (count == nullptr) return;
    // With two assets loaded from one bundle the count is 2. Unloading the first leaves 1 and
    // drops just that asset; unloading the second reaches 0 and drops both entries of the bundle.
    --*count;
    const int left = *count;
    CResourceMgr::Instance()->UnloadAssetBundle(abName);
    if (left <= 0) {
        (void)m_ResCacheList.take(abName);
        (void)m_UnloadAbList.take(abName);
    } else if (auto* cache = m_ResCacheList.find(abName)) {
        if (const auto it = cache->find(resName); it != cache->end()) cache->erase(it);
    }
}

void CMiniResLoader::Clear() {
    m_ResCacheList.clear();
    // The counts are moved out first, so the loader is already empty while the references go back;
    // a count of 3 makes three calls.
    const auto held = std::move(m_UnloadAbList);
    m_UnloadAbList.clear();
    held.forEach([](const std::string& abName, int count) {
        for (int i = 0; i < count; ++i) CResourceMgr::Instance()->UnloadAssetBundle(abName);
    });
}

int CMiniResLoader::HeldReferences(std::string_view abName) const {
    const int* count = m_UnloadAbList.find(abName);
    return count ? *count : 0;
}

// True also for an asset cached as null.
bool CMiniResLoader::IsCached(std::string_view abName, std::string_view resName) const {
    const auto* cache = m_ResCacheList.find(abName);
    return cache != nullptr && cache->contains(resName);
}

} // namespace tb
