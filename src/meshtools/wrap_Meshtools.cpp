// Mesh combining, saved lightmaps, UV2 and shader reload for scripts: components reached
// through node:GetComponent("CCombineMesh") and the like.

#include "src/lua/Bind.h"
#include "src/meshtools/CBindUV2Data.h"
#include "src/meshtools/CCombineMesh.h"
#include "src/meshtools/CPrefabLightmapData.h"
#include "src/meshtools/CReloadShader.h"
#include "src/resources/LuaAssets.h"

namespace tb {
namespace {

std::vector<Transform*> NotMerge(const std::vector<Handle<Transform>>& list) {
    std::vector<Transform*> out;
    for (const auto& h : list)
        if (Transform* t = h.get()) out.push_back(t);
    return out;
}
std::vector<Handle<Transform>> NotMergeFrom(const std::vector<Transform*>& list) {
    return {list.begin(), list.end()};
}

std::vector<MeshRenderer*> GetAllCom(Node* go) {
    std::vector<MeshRenderer*> renders;
    if (go) CPrefabLightmapData::GetAllCom(*go, renders);
    return renders;
}

void BindMeshtools(lua::Binder& b) {
    b.Class<CCombineMesh>("CCombineMesh")
        .Base<Component>()
        .Method<&CCombineMesh::RefreshMergeMesh>("RefreshMergeMesh")
        .Method<&CCombineMesh::SetMergeMeshActive>("SetMergeMeshActive")
        .Method<static_cast<void (CCombineMesh::*)()>(&CCombineMesh::MergeMesh)>("MergeMesh")
        .Property<[](const CCombineMesh& c) { return NotMerge(c.m_notMerge); },
                  [](CCombineMesh& c, std::vector<Transform*> l) { c.m_notMerge = NotMergeFrom(l); }>("m_notMerge")
        .Property<[](CCombineMesh& c) {
            std::map<std::string, Node*> out;
            for (auto& [key, merged] : c.mergeObjs) out[key] = merged.get();
            return out;
        }>("mergeObjs");

    b.Class<CCombineSkinnedMeshes>("CCombineSkinnedMeshes")
        .Base<Component>()
        .Method<&CCombineSkinnedMeshes::RefreshMergeMesh>("RefreshMergeMesh")
        .Method<&CCombineSkinnedMeshes::SetMergeMeshActive>("SetMergeMeshActive")
        .Method<static_cast<void (CCombineSkinnedMeshes::*)()>(&CCombineSkinnedMeshes::MergeMesh)>("MergeMesh")
        .Field<&CCombineSkinnedMeshes::mergeMeshName>("mergeMeshName")
        .Property<[](const CCombineSkinnedMeshes& c) { return NotMerge(c.m_notMerge); },
                  [](CCombineSkinnedMeshes& c, std::vector<Transform*> l) { c.m_notMerge = NotMergeFrom(l); }>("m_notMerge")
        .Property<[](CCombineSkinnedMeshes& c) {
            std::map<std::string, SkinnedMeshRenderer*> out;
            for (auto& [key, merged] : c.mergeMeshs) out[key] = merged.get();
            return out;
        }>("mergeMeshs");

    b.Class<CPrefabLightmapData>("CPrefabLightmapData")
        .Base<Component>()
        .Method<&CPrefabLightmapData::SaveLightmap>("SaveLightmap")
        .Method<&CPrefabLightmapData::LoadLightmap>("LoadLightmap")
        .Method<[](CPrefabLightmapData&, Node* go) { return GetAllCom(go); }>("GetAllCom")
        .Property<[](const CPrefabLightmapData& c) {
            std::vector<std::string> names;
            for (const auto& info : c.mLightmapInfo) names.push_back(info.name);
            return names;
        }>("recordNames")
        .Field<&CPrefabLightmapData::previewName>("previewName");

    b.Class<CPersistentUV2>("CPersistentUV2")
        .Constructor<lua::Args<>>()
        .Field<&CPersistentUV2::uv2>("uv2");
    b.Class<CBindUV2Data>("CBindUV2Data")
        .Base<Component>()
        .Property<[](const CBindUV2Data& c) { return c.uv2Data.get(); },
                  [](CBindUV2Data& c, CPersistentUV2* d) { c.uv2Data = d ? d->shared_from_this() : nullptr; }>("uv2Data")
        .Field<&CBindUV2Data::isShared>("isShared")
        .Method<&CBindUV2Data::Apply>("Apply");

    b.Class<CReloadShader>("CReloadShader").Base<Component>().Method<&CReloadShader::ReloadShader>("ReloadShader");
    b.Class<CUIReloadShader>("CUIReloadShader").Base<Component>().Method<&CUIReloadShader::ReloadShader>("ReloadShader");
}

}  // namespace

void RegisterMeshtoolsTypes() {
    TypeRegistry::Register<CCombineMesh>();
    TypeRegistry::Register<CCombineSkinnedMeshes>();
    TypeRegistry::Register<CPrefabLightmapData>();
    TypeRegistry::Register<CBindUV2Data>();
    TypeRegistry::Register<CReloadShader>();
    TypeRegistry::Register<CUIReloadShader>();
    lua::AddBinding("CCombineMesh", &BindMeshtools);
}

}  // namespace tb
