#pragma once
// A load request and the record of one open bundle.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/bundle/Bundle.h"

namespace tb {

// One load request; every field is the caller's to set.
class CLoadInfo : public std::enable_shared_from_this<CLoadInfo> {
public:
    // (asset name, the opened bundle, otherInfo)
    using Completed = std::function<void(const std::string&, const std::shared_ptr<Bundle>&, const std::any&)>;

    std::string assetBundleName;
    std::string resName;
    std::string assetBundlePath;
    Completed loadCompleted;
    // Caller data handed back unchanged to loadCompleted (scripts keep a table here).
    std::any otherInfo;
};

// A request with the way it should be loaded; kept for scripts that list preloads.
struct CPreloadInfo {
    std::shared_ptr<CLoadInfo> loadInfo;
    bool isAsync = false;
};

// The record of one open bundle, counted per load.
class CGameAsset {
public:
    CGameAsset(std::string name, std::shared_ptr<Bundle> bundle)
        : assetBundleName(std::move(name)), assetBundle(std::move(bundle)) {}

    std::string assetBundleName;
    // Null when the file failed to open, and after Unload.
    std::shared_ptr<Bundle> assetBundle;

    [[nodiscard]] int refCount() const noexcept { return m_RefCount; }
    int AddRef() noexcept { return ++m_RefCount; }
    int SubRef() noexcept { return --m_RefCount; }
    // Closes the bundle and destroys every asset loaded from it, also those still in use.
    void Unload() noexcept {
        if (!assetBundle) return;
        assetBundle->Close();
        assetBundle.reset();
    }

private:
    int m_RefCount = 0;
};

} // namespace tb
