// CResourceMgr and CMiniResLoader as scripts see them; generic loaders take the asset
// kind name as an optional last argument.
#include "src/resources/CMiniResLoader.h"
#include "src/resources/CResourceMgr.h"
#include "src/resources/LuaAssets.h"

namespace tb {

void BindAssets(lua::Binder& b);
void BindRenderers(lua::Binder& b);
void BindLoadInfo(lua::Binder& b);

namespace {

std::shared_ptr<CLoadInfo> Request(CLoadInfo* info) {
    if (info == nullptr) throw std::invalid_argument("a load request (CLoadInfo) is required");
    return info->shared_from_this();
}

void BindCResourceMgr(lua::Binder& b) {
    b.Class<CResourceMgr>("CResourceMgr")
        .Base<Component>()
        .StaticProperty<&CResourceMgr::Instance>("Instance")
        .StaticProperty<[] { return CResourceMgr::s_TaskIdGenerator; }, [](int v) { CResourceMgr::s_TaskIdGenerator = v; }>(
            "s_TaskIdGenerator")
        .Static<&CResourceMgr::FormatAssetBundlePostfix>("FormatAssetBundlePostfix")
        .Method<&CResourceMgr::Init>("Init")
        .Method<[](CResourceMgr& m, std::string_view ab, std::string_view res, std::optional<std::string> kind) {
            return m.LoadResSync(ab, res, lua::AssetKindArg(kind, 4));
        }>("LoadResSync")
        .Method<&CResourceMgr::LoadObject>("LoadObject")
        .Method<&CResourceMgr::LoadSprite>("LoadSprite")
        .Method<&CResourceMgr::LoadGameObject>("LoadGameObject")
        .Method<&CResourceMgr::LoadAudio>("LoadAudio")
        .Method<&CResourceMgr::LoadMaterial>("LoadMaterial")
        .Method<&CResourceMgr::LoadAssetBundle>("LoadAssetBundle")
        .Method<[](CResourceMgr& m, CLoadInfo* info, std::optional<bool> isAsync) {
            m.LoadResObject(Request(info), isAsync.value_or(false));
        }>("LoadResObject")
        .Method<[](CResourceMgr& m, CLoadInfo* info) { return m.LoadResAsync(Request(info)); }>("LoadResAsync")
        .Method<&CResourceMgr::UnloadAssetBundle>("UnloadAssetBundle")
        .Method<&CResourceMgr::LoadImage>("LoadImage")
        .Method<&CResourceMgr::ResLoadTextAsset>("ResLoadTextAsset")
        .Method<&CResourceMgr::DebugInfo>("DebugInfo");
}

void BindCMiniResLoader(lua::Binder& b) {
    b.Class<CMiniResLoader>("CMiniResLoader")
        .Constructor<lua::Args<>>()
        .Method<[](CMiniResLoader& l, std::optional<std::string> ab, std::string_view res, std::optional<std::string> kind) {
            return l.LoadResSync(ab.value_or(""), res, lua::AssetKindArg(kind, 4));
        }>("LoadResSync")
        .Method<[](CMiniResLoader& l, std::optional<std::string> ab, std::optional<std::string> res,
                   std::optional<lua::LuaFunction> callback, std::optional<std::string> kind) {
            std::function<void(const std::shared_ptr<Asset>&)> done;
            if (callback) done = [fn = std::move(*callback)](const std::shared_ptr<Asset>& asset) { fn.Call(asset); };
            l.LoadResAsync(ab.value_or(""), res.value_or(""), std::move(done), lua::AssetKindArg(kind, 5));
        }>("LoadResAsync")
        .Doc("Loads in the background and calls callback(asset) (nil when missing); a cached asset at once",
             "abName, resName, callback, kind")
        .Method<&CMiniResLoader::UnloadRes>("UnloadRes")
        .Method<&CMiniResLoader::Clear>("Clear");
}

} // namespace

void RegisterResourceTypes() {
    TypeRegistry::Register<CResourceMgr>();
    lua::AddBinding("Assets", &BindAssets);
    lua::AddBinding("Renderers", &BindRenderers);
    lua::AddBinding("CLoadInfo", &BindLoadInfo);
    lua::AddBinding("CResourceMgr", &BindCResourceMgr);
    lua::AddBinding("CMiniResLoader", &BindCMiniResLoader);
}

} // namespace tb
