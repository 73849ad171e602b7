#pragma once
// The one gateway to the game's packaged content. Opens bundles with everything they depend
// on, keeps one counted record per open bundle, hands out assets, and closes bundles whose
// count fell to zero at its next per-frame update (so a bundle released and wanted again in
// the same frame is never closed and reopened). Background loads merge per bundle and feed
// the same records.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Asset.h"
#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundleManifest.h"
#include "src/core/CMgrBase.h"
#include "src/resources/CAsyncLoadTask.h"
#include "src/resources/CLoadInfo.h"
#include "src/resources/InsertionMap.h"

namespace tb {

// A resource load that cannot be served: an empty bundle name or a bundle that did not open.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CResourceMgr : public Declared<CResourceMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CResourceMgr";
    static constexpr int kMaxTaskId = 1000000;

    // The manager, created on first use on the node "CResourceMgr" under "MgrRoot".
    [[nodiscard]] static CResourceMgr* Instance();
    // Id source of background tasks; ids run 1 .. 1000000 and start again at 1.
    static inline int s_TaskIdGenerator = 0;
    // The platform code the scheduler compares with m_iosTag (CUtility.GetPlatform).
    static inline int (*s_PlatformCode)() = nullptr;

    // Opens the manifest bundle "StreamingAssets" of the asset root and keeps its manifest.
    void Init();

    // Lower-cases the name and appends the bundle suffix unless it is already there.
    [[nodiscard]] static std::string FormatAssetBundlePostfix(std::string_view name);

    // One asset of `kind` (Any: whatever the name holds), taking one reference on the bundle
    // and along its dependencies. Null when the bundle has no such asset; ResourceError for
    // an empty name or a bundle that did not open.
    [[nodiscard]] std::shared_ptr<Asset> LoadResSync(std::string_view abName, std::string_view resName,
                                                     AssetKind kind = AssetKind::Any);
    template <class T> [[nodiscard]] std::shared_ptr<T> LoadResSync(std::string_view abName, std::string_view resName) {
        return std::dynamic_pointer_cast<T>(LoadResSync(abName, resName, AssetKindOf<T>()));
    }
    [[nodiscard]] std::shared_ptr<Asset> LoadObject(std::string_view abName, std::string_view resName) {
        return LoadResSync(abName, resName, AssetKind::Any);
    }
    [[nodiscard]] std::shared_ptr<Sprite> LoadSprite(std::string_view abName, std::string_view spriteName) {
        return LoadResSync<Sprite>(abName, spriteName);
    }
    [[nodiscard]] std::shared_ptr<TemplateAsset> LoadGameObject(std::string_view abName, std::string_view objName) {
        return LoadResSync<TemplateAsset>(abName, objName);
    }
    [[nodiscard]] std::shared_ptr<AudioClip> LoadAudio(std::string_view abName, std::string_view audioName) {
        return LoadResSync<AudioClip>(abName, audioName);
    }
    [[nodiscard]] std::shared_ptr<Material> LoadMaterial(std::string_view abName, std::string_view objName) {
        return LoadResSync<Material>(abName, objName);
    }
    // The open bundle, counted like a resource load; null when its file did not open.
    std::shared_ptr<Bundle> LoadAssetBundle(std::string_view abName);

    // Synchronously (then calls loadCompleted at once) or through LoadResAsync.
    void LoadResObject(const std::shared_ptr<CLoadInfo>& loadInfo, bool isAsync);
    // Queues a background load; loadCompleted runs on the main thread when it completes.
    std::shared_ptr<CAsyncLoadTask> LoadResAsync(const std::shared_ptr<CLoadInfo>& loadInfo);

    // Releases one reference on the bundle and along its dependencies.
    void UnloadAssetBundle(std::string_view abName);

    // A loose image file of the asset root as a sprite over the whole image; null on failure.
    [[nodiscard]] std::shared_ptr<Sprite> LoadImage(const std::string& name);
    // A text asset of the application's built-in resources; null when absent.
    [[nodiscard]] std::shared_ptr<TextAsset> ResLoadTextAsset(const std::string& resPath);
    // The folder of the built-in resources (the package's "Resources" folder).
    [[nodiscard]] static std::string BuiltinResourcesPath();

    // Logs one line per live record.
    void DebugInfo() const;

    void Update() override;
    void OnDestroy() override;

    // State, for scripts' diagnostics and tests.
    [[nodiscard]] const std::shared_ptr<BundleManifest>& abManifest() const noexcept { return m_ABManifest; }
    [[nodiscard]] const CGameAsset* FindGameAsset(std::string_view name) const;
    [[nodiscard]] const CGameAsset* FindDelGameAsset(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> GameAssetNames() const { return m_GameAssets.keys(); }
    [[nodiscard]] std::vector<std::string> DelGameAssetNames() const { return m_DelGameAssets.keys(); }
    [[nodiscard]] bool isDeleting() const noexcept { return m_IsDeleting; }
    [[nodiscard]] bool isAsyncLoading() const noexcept { return m_isAsyncLoading; }
    [[nodiscard]] int iosTag() const noexcept { return m_iosTag; }
    [[nodiscard]] const std::vector<std::shared_ptr<CAsyncLoadTask>>& waitAsyncLoadTasks() const noexcept {
        return m_WaitAsyncLoadTasks;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<CAsyncLoadTask>>& doingAsyncLoadTasks() const noexcept {
        return m_DoingAsyncLoadTasks;
    }

private:
    [[nodiscard]] static bool IsEmptyName(const std::string& name);
    [[nodiscard]] std::shared_ptr<Bundle> OpenSync(const std::string& abName);
    void SyncOpen(const std::string& name);
    void Release(const std::string& name);
    [[nodiscard]] bool OnPath(const std::string& name, const char* what) const;

    std::shared_ptr<CAsyncLoadTask> Enqueue(const std::shared_ptr<CLoadInfo>& info,
                                            const std::shared_ptr<CAsyncLoadTask>& parent);
    [[nodiscard]] int NextTaskId();
    void Schedule();
    void CompleteTask(const std::shared_ptr<CAsyncLoadTask>& task);
    Routine LoadRoutine(std::shared_ptr<CAsyncLoadTask> task);
    Routine UnloadRoutine();
    [[nodiscard]] int PlatformCode() const;
    void RemoveFrom(std::vector<std::shared_ptr<CAsyncLoadTask>>& list, const CAsyncLoadTask* task);
    [[nodiscard]] CGameAsset* LiveRecord(const std::string& name);

    static inline Handle<CResourceMgr> s_Instance;

    std::shared_ptr<BundleManifest> m_ABManifest;
    InsertionMap<std::unique_ptr<CGameAsset>> m_GameAssets;
    InsertionMap<std::unique_ptr<CGameAsset>> m_DelGameAssets;
    bool m_IsDeleting = false;
    std::vector<std::shared_ptr<CAsyncLoadTask>> m_WaitAsyncLoadTasks;
    std::vector<std::shared_ptr<CAsyncLoadTask>> m_DoingAsyncLoadTasks;
    bool m_isAsyncLoading = false;
    int m_iosTag = 3;

    std::shared_ptr<Bundle> m_ManifestBundle;  // never recorded, counted or closed
    // Background opens in flight by bundle name, so a synchronous open can take one over.
    std::vector<std::pair<std::string, std::shared_ptr<BundleOpenRequest>>> m_InFlight;
    // Names being opened, released or queued right now: a name met again is a cycle.
    std::vector<std::string> m_Path;
};

// Registers the manager's component type (called through RegisterAllTypes).
void RegisterResourceTypes();

} // namespace tb
