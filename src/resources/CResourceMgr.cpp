/*
 * Opens bundles after the dependencies the manifest lists for them, and shares each open bundle
 * through a counted record. Synchronous loads go through SyncOpen; background loads are queued by
 * Enqueue, started by Schedule from Update, read in LoadRoutine and delivered by CompleteTask.
 * Both paths meet in m_GameAssets. Release moves a record whose count ran out to m_DelGameAssets,
 * where LiveRecord can still bring it back until UnloadRoutine closes it. Init has to run before
 * the first load, or bundles open without their dependencies. Loose images and built-in texts are
 * read from files without any counting.
 */
#include "src/resources/CResourceMgr.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "engine/bundle/Decode.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/SafePath.h"
#include "src/native/CSdkFacades.h"
#include "src/core/CAppConst.h"

namespace tb {

namespace {

// Keeps a name on the current open / release / queue path for the scope.
class PathGuard {
public:
    // The destructor takes off the last name, so guards on one path must end in the reverse order
    // of their making. It also runs when an exception leaves the scope, which keeps m_Path from
    // holding a stale name that would later look like a cycle.
    PathGuard(std::vector<std::string>& path, const std::string& name) : m_path(path) { m_path.push_back(name); }
    ~PathGuard() { m_path.pop_back(); }
    // A copy would pop a second name that it never pushed.
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

private:
    std::vector<std::string>& m_path;
};

// Walked when no manifest is loaded, so the dependency loops need no separate case.
const std::vector<std::string> kNoDependencies;

// Already in the form FormatAssetBundlePostfix gives (the manifest's names are).
bool IsNormalised(const std::string& name) {
    return name.find(kBundleSuffix) != std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The platform code of this desktop build (CUtility.GetPlatform's answer here).
int DesktopPlatformCode() { return CUtilityNative::GetPlatform(); }

// A relative path of plain names, as the built-in resource store addresses its files.
bool IsStorePath(std::string_view path) { return IsSafeRelativePath(path); }

} // namespace

CResourceMgr* CResourceMgr::Instance() { return InstanceOf(s_Instance, "CResourceMgr"); }

std::string CResourceMgr::FormatAssetBundlePostfix(std::string_view name) { return NormaliseBundleName(name); }

// Normalising an empty name leaves the bare suffix, so both forms mean that no bundle was named.
bool CResourceMgr::IsEmptyName(const std::string& name) { return name.empty() || name == kBundleSuffix; }

// The s_PlatformCode hook wins when it is set.
int CResourceMgr::PlatformCode() const { return s_PlatformCode != nullptr ? s_PlatformCode() : DesktopPlatformCode(); }

void CResourceMgr::Init() {
    // Dropped first, so a repeated Init that fails leaves no manifest from the earlier one behind.
    m_ManifestBundle.reset();
    m_ABManifest.reset();
    const std::string path = CAppConst::AssetBundleRootPath() + std::string(kManifestBundleName);
    std::error_code ec;
    // With the error code this does not throw; a path that cannot be checked is treated like an
    // absent one.
    if (!std::filesystem::exists(path, ec)) {
        // A game without bundles: nothing is wrong.
        Log::Info("CResourceMgr: no bundle manifest at " + path + ", the game has no bundles");
        return;
    }
    auto opened = Bundle::OpenFile(path);
    if (!opened.bundle) {
        Log::Error(opened.error);
        Log::Error("CResourceMgr Error : no bundle manifest at " + path + ", bundles open without their dependencies");
        return;
    }
    m_ManifestBundle = std::move(opened.bundle);
    m_ABManifest = m_ManifestBundle->LoadManifest();
    if (!m_ABManifest) {
        Log::Error(m_ManifestBundle->LastError().empty() ? "Unable to load the bundle manifest from " + path
                                                         : m_ManifestBundle->LastError());
        Log::Error("CResourceMgr Error : no bundle manifest at " + path + ", bundles open without their dependencies");
    }
}

// Answers whether name is already on the current path, and logs the loop if so. With m_Path
// holding a, b, c and name b, the text is "b -> c -> b"; a is left out because it only leads to
// the loop.
bool CResourceMgr::OnPath(const std::string& name, const char* what) const {
    if (std::find(m_Path.begin(), m_Path.end(), name) == m_Path.end()) return false;
    std::string cycle;
    for (auto it = std::find(m_Path.begin(), m_Path.end(), name); it != m_Path.end(); ++it) cycle += *it + " -> ";
    Log::Error("CResourceMgr Error : dependency cycle " + cycle + name + " in the manifest, " + what + " " + name +
               " once only");
    return true;
}

// Returns the record for a load to use, taking it back from m_DelGameAssets if it waits there to
// be closed. That spares a second read of the file. It adds no reference: callers that need one
// call AddRef themselves.
CGameAsset* CResourceMgr::LiveRecord(const std::string& name) {
    if (auto* live = m_GameAssets.find(name)) return live->get();
    if (auto waiting = m_DelGameAssets.take(name)) return m_GameAssets.insert(name, std::move(*waiting)).get();
    return nullptr;
}

const CGameAsset* CResourceMgr::FindGameAsset(std::string_view name) const {
    const auto* r = m_GameAssets.find(name);
    return r ? r->get() : nullptr;
}

// Looks only, unlike LiveRecord: the record stays in line to be closed. The name is compared as
// given, so it must already be normalised.
const CGameAsset* CResourceMgr::FindDelGameAsset(std::string_view name) const {
    const auto* r = m_DelGameAssets.find(name);
    return r ? r->get() : nullptr;
}

std::shared_ptr<Bundle> CResourceMgr::OpenSync(const std::string& name) {
    const std::string path = CAppConst::AssetBundleRootPath() + name;
    // A background open of the same bundle is taken over rather than read a second time.
    for (const auto& [inFlight, request] : m_InFlight) {
        if (inFlight != name) continue;
        // Finishes the read now, so the caller gets its bundle in this call. The bundle is taken
        // out of the request; LoadRoutine later finds the record made here and completes its task
        // with that.
        request->RunHereOrWait();
        std::shared_ptr<Bundle> bundle = request->TakeBundle();
        if (!bundle) Log::Error(request->Error());
        return bundle;
    }
    auto opened = Bundle::OpenFile(path);
    if (!opened.bundle) Log::Error(opened.error);
    return std::move(opened.bundle);
}

// Opens the dependencies first, then the bundle, and adds a reference to each name it reaches. If
// the manifest lists b and c for a, and c for b, loading a adds 1 to a, 1 to b and 2 to c. Release
// makes the same walk, so the two must be changed together.
void CResourceMgr::SyncOpen(const std::string& name) {
    if (IsEmptyName(name)) return;
    if (OnPath(name, "opening")) return;
    {
        PathGuard guard(m_Path, name);
        const auto manifest = m_ABManifest;  // keeps the lists alive while they are walked
        // Each dependency opens at the asset root under its manifest name.
        for (const std::string& dep : manifest ? manifest->GetAllDependencies(name) : kNoDependencies) SyncOpen(dep);
    }
    // A record whose file did not open is found here as well, so the file is not tried again while
    // that record exists.
    CGameAsset* record = LiveRecord(name);
    if (record == nullptr) {
        // The record is stored and counted even when the file did not open.
        auto bundle = OpenSync(name);
        record = m_GameAssets.insert(name, std::make_unique<CGameAsset>(name, std::move(bundle))).get();
    }
    record->AddRef();
}

std::shared_ptr<Asset> CResourceMgr::LoadResSync(std::string_view abName, std::string_view resName, AssetKind kind) {
    // The request's path would be the asset root + name; the open derives it there.
    const std::string name = FormatAssetBundlePostfix(abName);
    // The reference is taken before the checks below. A caller that gets an exception for an
    // unopened bundle, or a null asset, still has to give it back with UnloadAssetBundle.
    SyncOpen(name);
    const auto* record = m_GameAssets.find(name);
    if (record == nullptr)
        throw ResourceError("CResourceMgr Error : cannot load \"" + std::string(resName) + "\" without a bundle name");
    const auto& bundle = (*record)->assetBundle;
    if (!bundle)
        throw ResourceError("CResourceMgr Error : cannot load \"" + std::string(resName) + "\" from " + name +
                            ", the bundle did not open");
    // An empty resource name still opens and counts the bundle.
    if (resName.empty()) return nullptr;
    auto asset = bundle->LoadAsset(resName, kind);
    if (!asset && !bundle->LastError().empty()) Log::Error(bundle->LastError());
    return asset;
}

std::shared_ptr<Bundle> CResourceMgr::LoadAssetBundle(std::string_view abName) {
    const std::string name = FormatAssetBundlePostfix(abName);
    SyncOpen(name);
    const auto* record = m_GameAssets.find(name);
    if (record == nullptr) throw ResourceError("CResourceMgr Error : cannot load a bundle without a name");
    // A bundle that did not open comes back as null here, where LoadResSync throws.
    return (*record)->assetBundle;
}

void CResourceMgr::LoadResObject(const std::shared_ptr<CLoadInfo>& loadInfo, bool isAsync) {
    if (!loadInfo) throw std::invalid_argument("LoadResObject needs a load request");
    if (isAsync) {
        (void)LoadResAsync(loadInfo);
        return;
    }
    (void)LoadResSync(loadInfo->assetBundleName, loadInfo->resName, AssetKind::Any);
    // The load above was made for the open and its reference; its asset is dropped, and the
    // callback gets the name and the bundle instead. If the bundle did not open, the load throws
    // and the callback is not reached.
    const auto* record = m_GameAssets.find(FormatAssetBundlePostfix(loadInfo->assetBundleName));
    if (record != nullptr && loadInfo->loadCompleted) {
        const std::shared_ptr<Bundle> bundle = (*record)->assetBundle;
        loadInfo->loadCompleted(loadInfo->resName, bundle, loadInfo->otherInfo);
    }
}

void CResourceMgr::Release(const std::string& name) {
    // A bundle that is not live, or already waits to be closed, is left alone together with its
    // dependencies, so a surplus release does not reach them.
    if (m_GameAssets.find(name) == nullptr) return;
    if (OnPath(name, "releasing")) return;
    {
        PathGuard guard(m_Path, name);
        const auto manifest = m_ABManifest;
        for (const std::string& dep : manifest ? manifest->GetAllDependencies(name) : kNoDependencies)
            Release(IsNormalised(dep) ? dep : FormatAssetBundlePostfix(dep));
    }
    // Looked up only after the walk, because releasing dependencies takes entries out of
    // m_GameAssets.
    auto* record = m_GameAssets.find(name);
    if (record == nullptr) return;
    // From 2 the record stays live with 1; from 1 it moves to the waiting list, with its bundle
    // still open.
    if ((*record)->SubRef() <= 0) {
        auto taken = m_GameAssets.take(name);
        m_DelGameAssets.insert(name, std::move(*taken));
    }
}

void CResourceMgr::UnloadAssetBundle(std::string_view abName) {
    if (abName.empty()) return;
    Release(FormatAssetBundlePostfix(abName));
}

// ---- background loads ---------------------------------------------------------------------

int CResourceMgr::NextTaskId() {
    // When the id reaches 1000000 the generator goes back to 0: after 999999 come 1000000 and then
    // 1.
    const int id = s_TaskIdGenerator + 1;
    s_TaskIdGenerator = id >= kMaxTaskId ? 0 : id;
    return id;
}

std::shared_ptr<CAsyncLoadTask> CResourceMgr::LoadResAsync(const std::shared_ptr<CLoadInfo>& loadInfo) {
    if (!loadInfo) throw std::invalid_argument("LoadResAsync needs a load request");
    // The request is changed in place, so the caller's object holds the normalised name and path
    // afterwards.
    loadInfo->assetBundleName = FormatAssetBundlePostfix(loadInfo->assetBundleName);
    // The name rule applies to the bundle's part of the path; the folders above it keep
    // their letter case, which matters on case-sensitive file systems.
    const std::string root = CAppConst::AssetBundleRootPath();
    std::string& path = loadInfo->assetBundlePath;
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
        // With the root "/Data/", the path "/Data/UI/Main" becomes "/Data/ui/main" plus the
        // suffix: everything below the root counts as the bundle's name.
        path = root + FormatAssetBundlePostfix(std::string_view(path).substr(root.size()));
    } else {
        // Outside the root only the last part is rewritten: "/Other/UI/Main" keeps its first 10
        // characters and becomes "/Other/UI/main" plus the suffix. Without a slash the whole path
        // is rewritten.
        const std::size_t slash = path.rfind('/');
        const std::size_t keep = slash == std::string::npos ? 0 : slash + 1;
        path = path.substr(0, keep) + FormatAssetBundlePostfix(std::string_view(path).substr(keep));
    }
    return Enqueue(loadInfo, nullptr);
}

std::shared_ptr<CAsyncLoadTask> CResourceMgr::Enqueue(const std::shared_ptr<CLoadInfo>& info,
                                                      const std::shared_ptr<CAsyncLoadTask>& parent) {
    const std::string name = info->assetBundleName;
    std::shared_ptr<CAsyncLoadTask> task;
    // A bundle that is already loading or queued gets the new request added to its task, so its
    // file is read once for all of them.
    for (const auto* list : {&m_DoingAsyncLoadTasks, &m_WaitAsyncLoadTasks}) {
        const auto it = std::find_if(list->begin(), list->end(), [&](const auto& t) { return t->assetBundleName() == name; });
        if (it != list->end()) {
            task = *it;
            break;
        }
    }
    if (task) {
        task->AddLoadInfo(info);
    } else {
        task = std::make_shared<CAsyncLoadTask>(NextTaskId(), info);
        m_WaitAsyncLoadTasks.push_back(task);
    }
    if (parent) {
        // Linked both ways: the parent is not started while it has children, and a finished child
        // uses its parent links to let them go.
        parent->AddChildTask(task);
        task->AddParentTask(parent);
    }
    PathGuard guard(m_Path, name);
    const auto manifest = m_ABManifest;
    // Walked for a merged request too. Each pass adds one request to every dependency's task, and
    // CompleteTask turns each request into one reference, which matches what Release takes back
    // later.
    for (const std::string& dep : manifest ? manifest->GetAllDependencies(name) : kNoDependencies) {
        // Skipped before any link is made; otherwise the tasks of a cycle would wait for each
        // other.
        if (std::find(m_Path.begin(), m_Path.end(), dep) != m_Path.end()) {
            (void)OnPath(dep, "queueing");
            continue;
        }
        auto depInfo = std::make_shared<CLoadInfo>();
        depInfo->assetBundleName = dep;
        depInfo->assetBundlePath = CAppConst::AssetBundleRootPath() + dep;
        Enqueue(depInfo, task);
    }
    return task;
}

void CResourceMgr::RemoveFrom(std::vector<std::shared_ptr<CAsyncLoadTask>>& list, const CAsyncLoadTask* task) {
    // Matched by address; a task that is no longer in the list is ignored.
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == task; });
    if (it != list.end()) list.erase(it);
}

void CResourceMgr::Schedule() {
    // On the platform whose code equals m_iosTag, nothing is completed or started while a load is
    // running.
    const bool oneAtATime = PlatformCode() == m_iosTag;
    if (oneAtATime && m_isAsyncLoading) return;
    const auto count = static_cast<std::ptrdiff_t>(m_WaitAsyncLoadTasks.size());
    // Goes from back to front, since Enqueue puts a new task in the list before those of its
    // dependencies. It also keeps the lower indexes valid when an entry is erased.
    for (std::ptrdiff_t i = count - 1; i >= 0; --i) {
        // Callbacks run by CompleteTask can change the list, so the index is checked again.
        if (i >= static_cast<std::ptrdiff_t>(m_WaitAsyncLoadTasks.size())) continue;
        const auto task = m_WaitAsyncLoadTasks[static_cast<std::size_t>(i)];
        const std::string& name = task->assetBundleName();
        if (m_GameAssets.contains(name) || m_DelGameAssets.contains(name)) {
            // Already open (or waiting to close, which brings it back): no file is read.
            (void)LiveRecord(name);
            // Taken off the list before the callbacks run; a callback asking for the same bundle
            // then gets a new task instead of joining one that is already being completed.
            m_WaitAsyncLoadTasks.erase(m_WaitAsyncLoadTasks.begin() + i);
            CompleteTask(task);
        } else if (!task->assetBundleRequest() && task->childTaskCount() == 0) {
            // Reached when the task has no request yet and no child left, so its dependencies have
            // been dealt with before its own file is read.
            m_isAsyncLoading = true;
            m_WaitAsyncLoadTasks.erase(m_WaitAsyncLoadTasks.begin() + i);
            m_DoingAsyncLoadTasks.push_back(task);
            StartRoutine(LoadRoutine(task));
            if (oneAtATime) break;
        }
    }
}

// The task is passed by value because the coroutine goes on after Schedule has dropped its own
// pointer.
Routine CResourceMgr::LoadRoutine(std::shared_ptr<CAsyncLoadTask> task) {
    const std::string name = task->assetBundleName();
    auto request = OpenBundleAsync(task->assetBundlePath());
    task->setAssetBundleRequest(request);
    // From here until the entry is erased below, OpenSync can take this read over.
    m_InFlight.emplace_back(name, request);
    // An open is never seen done in the frame that started it. In deterministic runs it is
    // always done one frame later (the rest of the read is waited for), so a run gives the
    // same frames every time; otherwise the frame loop never waits for a read.
    co_await NextFrame{};
    if (const Engine* engine = Engine::TryCurrent(); engine != nullptr && engine->deterministic())
        request->RunHereOrWait();
    else
        co_await WaitFor(*request);

    std::erase_if(m_InFlight, [&](const auto& entry) { return entry.second == request; });
    RemoveFrom(m_DoingAsyncLoadTasks, task.get());
    std::shared_ptr<Bundle> bundle = request->TakeBundle();
    if (LiveRecord(name) != nullptr) {
        // A synchronous open took this load over meanwhile; its record serves.
        if (bundle) bundle->Close();
        CompleteTask(task);
    } else if (bundle) {
        // Stored without a reference; CompleteTask adds one for each request.
        m_GameAssets.insert(name, std::make_unique<CGameAsset>(name, std::move(bundle)));
        CompleteTask(task);
    } else {
        // No record is stored in this case, and the callbacks of the task's requests are not
        // called.
        if (!request->Error().empty()) Log::Error(request->Error());
        Log::Error("CResourceMgr Error : " + name + " non-existent");
        // Tasks waiting for this one load without it instead of waiting for ever.
        for (const auto& parent : task->parentTasks())
            Log::Error("CResourceMgr Error : " + parent->assetBundleName() + " loads without its dependency " + name);
        task->RemoveAllParentTask();
    }
    m_isAsyncLoading = false;
}

void CResourceMgr::CompleteTask(const std::shared_ptr<CAsyncLoadTask>& task) {
    const std::string name = task->assetBundleName();
    if (m_GameAssets.find(name) == nullptr) return;
    // A copy, so requests added to the task by a callback do not disturb the loop.
    const auto requests = task->loadInfoList();
    for (const auto& info : requests) {
        // Looked up per request: a callback may have released the bundle meanwhile, and the
        // next request then brings it back like any new load.
        CGameAsset* record = LiveRecord(name);
        if (record == nullptr) break;
        // Counted before the callback, which may give the reference back at once. Requests without
        // a callback, such as those for dependencies, are counted as well.
        record->AddRef();
        if (!info->loadCompleted) continue;
        const std::shared_ptr<Bundle> bundle = record->assetBundle;
        // One failing callback must not cost the other requests theirs, nor leave the
        // scheduler thinking a load is still running.
        try {
            info->loadCompleted(info->resName, bundle, info->otherInfo);
        } catch (const std::exception& e) {
            Log::Failure("CResourceMgr: load callback of " + name, e);
        }
    }
    // Lets the waiting parents go only after the records are counted; a later step of Schedule can
    // then start them.
    task->RemoveAllParentTask();
}

// ---- per frame ----------------------------------------------------------------------------

void CResourceMgr::Update() {
    // Runs before the unloading, so a queued load can still bring back a bundle that waits to be
    // closed.
    Schedule();
    if (!m_IsDeleting && !m_DelGameAssets.empty()) {
        // Set before the start, because the routine clears it itself at its end; cleared here if
        // the routine could not be started, or no later frame would try again.
        m_IsDeleting = true;
        if (!StartRoutine(UnloadRoutine())) m_IsDeleting = false;
    }
}

Routine CResourceMgr::UnloadRoutine() {
    for (const std::string& name : m_DelGameAssets.keys())
        if (auto record = m_DelGameAssets.take(name)) (*record)->Unload();
    // The flag stays up until the next frame; records released meanwhile wait for a later Update.
    co_await NextFrame{};
    m_IsDeleting = false;
}

void CResourceMgr::OnDestroy() {
    // The links between tasks are cut before the lists let go of them.
    for (const auto* list : {&m_WaitAsyncLoadTasks, &m_DoingAsyncLoadTasks})
        for (const auto& task : *list) task->RemoveAllParentTask();
    m_WaitAsyncLoadTasks.clear();
    m_DoingAsyncLoadTasks.clear();
    m_InFlight.clear();
    m_isAsyncLoading = false;
    m_IsDeleting = false;
}

// ---- side loaders -------------------------------------------------------------------------

std::shared_ptr<Sprite> CResourceMgr::LoadImage(const std::string& name) {
    // The name is used as given, with no lower-casing or suffix, and the sprite is not counted in
    // any record.
    const std::string path = CAppConst::AssetBundleRootPath() + name;
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Log::Error("文件不存在：" + path);
            return nullptr;
        }
        const std::string bytes = ReadFile(path);
        DecodedImage image = DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (!image.error.empty()) {
            Log::Error("图片格式无法解析：" + path);
            return nullptr;
        }
        const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
        auto texture = std::make_shared<Texture>(name, image.width, image.height, std::move(image.rgba));
        // The rectangle covers the whole picture: an image of 64 by 32 gives {0, 0, 64, 32}.
        return std::make_shared<Sprite>(name, std::move(texture), SpriteRect{0, 0, w, h}, std::array<float, 2>{0.5f, 0.5f});
    } catch (const std::exception& e) {
        Log::Error(std::string("加载图片出错：") + e.what());
        return nullptr;
    }
}

std::string CResourceMgr::BuiltinResourcesPath() { return CAppConst::AppContentPath() + "Resources/"; }

std::shared_ptr<TextAsset> CResourceMgr::ResLoadTextAsset(const std::string& resPath) {
    // Checked before the path is joined to the folder, so a path that fails the check never
    // reaches the file system.
    if (!IsStorePath(resPath)) return nullptr;
    // The store is addressed without file extensions; these are the text forms it holds.
    static constexpr std::array<const char*, 10> kExtensions = {"", ".txt", ".json", ".bytes", ".xml", ".csv",
                                                                ".html", ".htm", ".yaml", ".fnt"};
    const std::string base = BuiltinResourcesPath() + resPath;
    // The first file found wins: with both "a.txt" and "a.json" present, "a" gives the .txt file.
    // The empty entry comes first, so a path that already has its extension works too.
    for (const char* ext : kExtensions) {
        const std::string path = base + ext;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        try {
            return std::make_shared<TextAsset>(resPath, ReadFile(path));
        } catch (const std::system_error&) {
            // A file that exists but cannot be read ends the search; later extensions are not
            // tried.
            return nullptr;
        }
    }
    return nullptr;
}

void CResourceMgr::DebugInfo() const {
    // Bundles waiting to be closed are not listed.
    m_GameAssets.forEach([](const std::string& name, const std::unique_ptr<CGameAsset>& record) {
        Log::Info("资源名字:" + name + ",引用次数:" + std::to_string(record->refCount()));
    });
}

} // namespace tb
