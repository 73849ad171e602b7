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

// Turns stored handles into the plain pointers a script receives. Handles that give null are
// dropped, so three handles with one null read back as a list of two.
std::vector<Transform*> NotMerge(const std::vector<Handle<Transform>>& list) {
    std::vector<Transform*> out;
    for (const auto& h : list)
        if (Transform* t = h.get()) out.push_back(t);
    return out;
}
// The way back from a script's list. Iterators do not convert to handles, so the braces pick the
// vector's range constructor and make one handle per element. Null pointers and duplicates are
// kept here; NotMerge leaves the nulls out when the list is read again.
std::vector<Handle<Transform>> NotMergeFrom(const std::vector<Transform*>& list) {
    return {list.begin(), list.end()};
}

// The walk takes a reference, so a null node has to be caught here; it gives an empty list.
std::vector<MeshRenderer*> GetAllCom(Node* go) {
    std::vector<MeshRenderer*> renders;
    if (go) CPrefabLightmapData::GetAllCom(*go, renders);
    return renders;
}

void BindMeshtools(lua::Binder& b) {
    // The cast on MergeMesh names the void() signature, which a template argument needs when a
    // name is overloaded. Reading m_notMerge builds a new list, so a script that changes the list
    // must assign it back, and assigning only stores it: nothing is merged again until a merge
    // method is called.
    b.Class<CCombineMesh>("CCombineMesh")
        .Doc("Merges the static meshes under its node by material word into fewer drawn meshes")
        .Base<Component>()
        .Method<&CCombineMesh::RefreshMergeMesh>("RefreshMergeMesh")
        .Doc("Merges again and shows every merged object")
        .Method<&CCombineMesh::SetMergeMeshActive>("SetMergeMeshActive")
        .Doc("Shows the merged objects of the switchable groups (true) or their sources (false)", "value")
        .Method<static_cast<void (CCombineMesh::*)()>(&CCombineMesh::MergeMesh)>("MergeMesh")
        .Doc("Merges the parts under the node and hides them")
        .Property<[](const CCombineMesh& c) { return NotMerge(c.m_notMerge); },
                  [](CCombineMesh& c, std::vector<Transform*> l) { c.m_notMerge = NotMergeFrom(l); }>("m_notMerge")
        .Doc("Nodes left out of merging")
        .Property<[](CCombineMesh& c) {
            // A snapshot made on each read, with no setter. std::map sorts it by key, whatever
            // order mergeObjs holds. An entry whose object gives null keeps its key with a null
            // value, unlike the lists from NotMerge.
            std::map<std::string, Node*> out;
            for (auto& [key, merged] : c.mergeObjs) out[key] = merged.get();
            return out;
        }>("mergeObjs")
        .Doc("Merged objects by material word");

    b.Class<CCombineSkinnedMeshes>("CCombineSkinnedMeshes")
        .Doc("Merges skinned meshes sharing one skeleton into fewer drawn meshes")
        .Base<Component>()
        .Method<&CCombineSkinnedMeshes::RefreshMergeMesh>("RefreshMergeMesh")
        .Doc("Merges again and shows every merged object")
        .Method<&CCombineSkinnedMeshes::SetMergeMeshActive>("SetMergeMeshActive")
        .Doc("Shows the merged meshes (true) or their sources (false)", "value")
        .Method<static_cast<void (CCombineSkinnedMeshes::*)()>(&CCombineSkinnedMeshes::MergeMesh)>("MergeMesh")
        .Doc("Merges the skinned parts and hides them")
        .Field<&CCombineSkinnedMeshes::mergeMeshName>("mergeMeshName")
        .Doc("Name of the node holding the merged meshes")
        .Property<[](const CCombineSkinnedMeshes& c) { return NotMerge(c.m_notMerge); },
                  [](CCombineSkinnedMeshes& c, std::vector<Transform*> l) { c.m_notMerge = NotMergeFrom(l); }>("m_notMerge")
        .Doc("Nodes left out of merging")
        .Property<[](CCombineSkinnedMeshes& c) {
            // The same kind of snapshot as mergeObjs above, but the values are the merged
            // renderers themselves, not nodes.
            std::map<std::string, SkinnedMeshRenderer*> out;
            for (auto& [key, merged] : c.mergeMeshs) out[key] = merged.get();
            return out;
        }>("mergeMeshs")
        .Doc("Merged renderers by material word");

    // GetAllCom is static and fills a vector passed by reference, so a lambda gives it the shape
    // of a method. The component it is called on is ignored; the node passed in alone decides the
    // result.
    b.Class<CPrefabLightmapData>("CPrefabLightmapData")
        .Doc("Baked lighting kept with a template and put back on its copies")
        .Base<Component>()
        .Method<&CPrefabLightmapData::SaveLightmap>("SaveLightmap")
        .Doc("Records the renderers' lightmap settings under a name", "name")
        .Method<&CPrefabLightmapData::LoadLightmap>("LoadLightmap")
        .Doc("Puts a recorded lightmap back on the renderers", "name")
        .Method<[](CPrefabLightmapData&, Node* go) { return GetAllCom(go); }>("GetAllCom")
        .Doc("Every mesh renderer under a node", "node")
        .Property<[](const CPrefabLightmapData& c) {
            // Names come in stored order. SaveLightmap erases a record of the same name and
            // appends the new one, so with A and B saved, saving A again gives B, A.
            std::vector<std::string> names;
            for (const auto& info : c.mLightmapInfo) names.push_back(info.name);
            return names;
        }>("recordNames")
        .Doc("Names of the saved records")
        .Field<&CPrefabLightmapData::previewName>("previewName")
        .Doc("Record shown in the editor preview");

    // Not a component: it has no Component base but a constructor, so a script makes the set
    // itself, fills uv2 and hands it to CBindUV2Data.
    b.Class<CPersistentUV2>("CPersistentUV2")
        .Doc("Saved second texture coordinates, one per vertex")
        .Constructor<lua::Args<>>()
        .Doc("An empty set")
        .Field<&CPersistentUV2::uv2>("uv2")
        .Doc("The coordinates");
    // The uv2Data setter takes shared ownership through shared_from_this, so the set must already
    // be held by a shared_ptr; null clears the field. Setting uv2Data or isShared writes nothing
    // to a mesh by itself, which is why Apply is bound too.
    b.Class<CBindUV2Data>("CBindUV2Data")
        .Doc("Writes saved second texture coordinates into its node's mesh when made")
        .Base<Component>()
        .Property<[](const CBindUV2Data& c) { return c.uv2Data.get(); },
                  [](CBindUV2Data& c, CPersistentUV2* d) { c.uv2Data = d ? d->shared_from_this() : nullptr; }>("uv2Data")
        .Doc("The coordinates to write")
        .Field<&CBindUV2Data::isShared>("isShared")
        .Doc("Write into the shared mesh (true) or into the node's own copy")
        .Method<&CBindUV2Data::Apply>("Apply")
        .Doc("Writes the coordinates now; false when the vertex count differs");

    // Handles Renderer materials only; a tree that also holds UI images needs CUIReloadShader as
    // well.
    b.Class<CReloadShader>("CReloadShader")
        .Doc("Resolves the shaders of a node tree's materials again by name")
        .Base<Component>()
        .Method<&CReloadShader::ReloadShader>("ReloadShader")
        .Doc("Re-resolves every material under the node; returns how many");
    b.Class<CUIReloadShader>("CUIReloadShader")
        .Doc("Resolves the shaders of a UI tree's materials again by name")
        .Base<Component>()
        .Method<&CUIReloadShader::ReloadShader>("ReloadShader")
        .Doc("Re-resolves every UI material under the node; returns how many");
}

}  // namespace

// CPersistentUV2 is bound for scripts but not registered here, since it is not a component. The
// single binding entry carries the name of the first class, yet BindMeshtools binds all seven, so
// a new class in it needs no further AddBinding call.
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
