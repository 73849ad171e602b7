// CResourceMgr and CMiniResLoader as scripts see them; generic loaders take the asset
// kind name as an optional last argument.
#include "src/resources/CMiniResLoader.h"
#include "src/resources/CResourceMgr.h"
#include "src/resources/LuaAssets.h"

namespace tb {

// These three are defined in the other wrap files and have no header, so the declarations must
// match the definitions exactly; a mismatch appears only when linking.
void BindAssets(lua::Binder& b);
void BindRenderers(lua::Binder& b);
void BindLoadInfo(lua::Binder& b);

namespace {

// Gives the manager shared ownership of a script's request, so that a background load can still
// hold it after the script has let go. A nil request raises an error before the manager is called.
std::shared_ptr<CLoadInfo> Request(CLoadInfo* info) {
    if (info == nullptr) throw std::invalid_argument("a load request (CLoadInfo) is required");
    return info->shared_from_this();
}

// The loaders named after one kind are bound directly. LoadResSync and LoadResObject need lambdas
// for their optional arguments, and both request loaders need Request to turn the raw pointer into
// a shared one. The s_TaskIdGenerator pair reads and writes the static itself, so a value assigned
// by a script is what the C++ side sees next.
void BindCResourceMgr(lua::Binder& b) {
    b.Class<CResourceMgr>("CResourceMgr")
        .Doc("Loads assets from bundles, counting references per bundle and its dependencies")
        .Base<Component>()
        .StaticProperty<&CResourceMgr::Instance>("Instance")
        .Doc("The one resource manager")
        .StaticProperty<[] { return CResourceMgr::s_TaskIdGenerator; }, [](int v) { CResourceMgr::s_TaskIdGenerator = v; }>(
            "s_TaskIdGenerator")
        .Doc("Last background task id given out (ids run 1 to 1000000, then start again)")
        .Static<&CResourceMgr::FormatAssetBundlePostfix>("FormatAssetBundlePostfix")
        .Doc("Lower-cases a bundle name and adds the bundle suffix when missing", "name")
        .Method<&CResourceMgr::Init>("Init")
        .Doc("Opens the asset root's manifest bundle (the framework calls it at start)")
        .Method<[](CResourceMgr& m, std::string_view ab, std::string_view res, std::optional<std::string> kind) {
            // Counting the manager as argument 1, abName is 2, resName 3 and the kind 4, the
            // number an error reports. The kind is resolved first, so an unknown one throws before
            // the manager loads or counts anything.
            return m.LoadResSync(ab, res, lua::AssetKindArg(kind, 4));
        }>("LoadResSync")
        .Doc("Loads an asset now (kind: asset kind name, any when omitted); nil when the bundle lacks it", "abName, resName, kind")
        .Method<&CResourceMgr::LoadObject>("LoadObject")
        .Doc("Loads an asset of any kind now", "abName, resName")
        .Method<&CResourceMgr::LoadSprite>("LoadSprite")
        .Doc("Loads a sprite now", "abName, spriteName")
        .Method<&CResourceMgr::LoadGameObject>("LoadGameObject")
        .Doc("Loads a node template now", "abName, objName")
        .Method<&CResourceMgr::LoadAudio>("LoadAudio")
        .Doc("Loads an audio clip now", "abName, audioName")
        .Method<&CResourceMgr::LoadMaterial>("LoadMaterial")
        .Doc("Loads a material now", "abName, objName")
        .Method<&CResourceMgr::LoadAssetBundle>("LoadAssetBundle")
        .Doc("Opens a bundle, counted like a load; nil when its file did not open", "abName")
        .Method<[](CResourceMgr& m, CLoadInfo* info, std::optional<bool> isAsync) {
            // Leaving isAsync out means an immediate load, so loadCompleted has run by the time
            // this returns; the task is not returned here, unlike in LoadResAsync.
            m.LoadResObject(Request(info), isAsync.value_or(false));
        }>("LoadResObject")
        .Doc("Loads a request's asset now (loadCompleted called at once) or in the background", "loadInfo, isAsync")
        .Method<[](CResourceMgr& m, CLoadInfo* info) { return m.LoadResAsync(Request(info)); }>("LoadResAsync")
        .Doc("Queues a background load; loadCompleted runs in a later frame; returns the task", "loadInfo")
        .Method<&CResourceMgr::UnloadAssetBundle>("UnloadAssetBundle")
        .Doc("Releases one reference on a bundle and its dependencies", "abName")
        .Method<&CResourceMgr::LoadImage>("LoadImage")
        .Doc("A loose image file of the asset root as a sprite; nil on failure", "name")
        .Method<&CResourceMgr::ResLoadTextAsset>("ResLoadTextAsset")
        .Doc("A text asset of the built-in resources; nil when absent", "resPath")
        .Method<&CResourceMgr::DebugInfo>("DebugInfo")
        .Doc("Logs one line per loaded bundle record");
}

// Scripts create this loader themselves, one per screen, whereas the manager is reached through
// its Instance. Both loading methods accept nil for abName and pass an empty name on; the
// background one does so for resName too.
void BindCMiniResLoader(lua::Binder& b) {
    b.Class<CMiniResLoader>("CMiniResLoader")
        .Doc("A per-screen cache in front of the resource manager, released with one Clear")
        .Constructor<lua::Args<>>()
        .Doc("An empty loader")
        .Method<[](CMiniResLoader& l, std::optional<std::string> ab, std::string_view res, std::optional<std::string> kind) {
            // Here resName is a plain string_view, so it must be given. The kind is argument 4, as
            // in the manager's LoadResSync.
            return l.LoadResSync(ab.value_or(""), res, lua::AssetKindArg(kind, 4));
        }>("LoadResSync")
        .Doc("The asset now, cached for repeat requests; nil when missing or of another kind", "abName, resName, kind")
        .Method<[](CMiniResLoader& l, std::optional<std::string> ab, std::optional<std::string> res,
                   std::optional<lua::LuaFunction> callback, std::optional<std::string> kind) {
            // Stays empty when the script gives no callback, and is passed on like that, so a
            // script can load something just to have it cached.
            std::function<void(const std::shared_ptr<Asset>&)> done;
            // The function is moved into the closure because the call may come in a later frame,
            // long after this binding has returned; a reference to the local argument would dangle
            // by then.
            if (callback) done = [fn = std::move(*callback)](const std::shared_ptr<Asset>& asset) { fn.Call(asset); };
            // The callback sits before the kind and makes it argument 5, so a script that wants a
            // kind but no callback passes nil in fourth place. A bad kind throws before the load
            // starts.
            l.LoadResAsync(ab.value_or(""), res.value_or(""), std::move(done), lua::AssetKindArg(kind, 5));
        }>("LoadResAsync")
        .Doc("Loads in the background and calls callback(asset) (nil when missing); a cached asset at once",
             "abName, resName, callback, kind")
        .Method<&CMiniResLoader::UnloadRes>("UnloadRes")
        .Doc("Releases one cached asset", "abName, resName")
        .Method<&CMiniResLoader::Clear>("Clear")
        .Doc("Releases every reference the loader holds");
}

} // namespace

// Makes the types of this folder known to the engine and to scripts. CResourceMgr is the only
// component among them, so it alone also goes into the type registry. The Assets binding comes
// first, ahead of those whose methods take or return assets and bundles. A new binding function
// needs a line here to be reachable from scripts.
void RegisterResourceTypes() {
    TypeRegistry::Register<CResourceMgr>();
    lua::AddBinding("Assets", &BindAssets);
    lua::AddBinding("Renderers", &BindRenderers);
    lua::AddBinding("CLoadInfo", &BindLoadInfo);
    lua::AddBinding("CResourceMgr", &BindCResourceMgr);
    lua::AddBinding("CMiniResLoader", &BindCMiniResLoader);
}

} // namespace tb
