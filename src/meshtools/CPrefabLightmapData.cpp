/*
 * Keeps lightmap records that tie saved values to the renderers of one hierarchy. Saving walks
 * that hierarchy and stores a handle to each lit renderer, and loading writes through those
 * handles, so a copy must have them redirected by CopyInstanceData first. The texture list they
 * index belongs to the whole scene, not to the component.
 */
#include "src/meshtools/CPrefabLightmapData.h"

#include "engine/render/Lighting.h"

namespace tb {

void CPrefabLightmapData::Declare(TypeBuilder<CPrefabLightmapData>& t) { t.Field("previewName", &CPrefabLightmapData::previewName); }

void CPrefabLightmapData::GetAllCom(Node& go, std::vector<MeshRenderer*>& renders) {
    if (auto* r = go.GetComponent<MeshRenderer>()) renders.push_back(r);
    for (int i = 0; i < go.childCount(); ++i) GetAllCom(*go.GetChild(i), renders);
}

void CPrefabLightmapData::CopyInstanceData(const Component& original, const std::function<Object*(Object*)>& remap) {
    mLightmapInfo = static_cast<const CPrefabLightmapData&>(original).mLightmapInfo;
    // The copied handles still point into the original; an entry whose remapped object is no
    // MeshRenderer becomes null, and LoadLightmap skips it.
    for (LightmapInfo& info : mLightmapInfo)
        for (RendererInfo& entry : info.rendererInfoList)
            entry.renderer = dynamic_cast<MeshRenderer*>(remap(entry.renderer.get()));
}

void CPrefabLightmapData::SaveLightmap(const std::string& name) {
    // Going backwards keeps the indices still to visit valid after an erase.
    for (std::size_t i = mLightmapInfo.size(); i-- > 0;)
        if (mLightmapInfo[i].name == name) mLightmapInfo.erase(mLightmapInfo.begin() + static_cast<std::ptrdiff_t>(i));
    LightmapInfo info;
    info.name = name;
    std::vector<MeshRenderer*> renders;
    GetAllCom(*node(), renders);
    for (MeshRenderer* r : renders)
        if (r->lightmapIndex != -1) info.rendererInfoList.push_back({r, r->lightmapIndex, r->lightmapScaleOffset});
    for (const LightmapData& data : LightmapSettings::lightmaps) info.lightmapTexs.push_back(data.lightmapColor);
    mLightmapInfo.push_back(std::move(info));
}

void CPrefabLightmapData::LoadLightmap(const std::string& name) {
    const LightmapInfo* info = nullptr;
    for (std::size_t i = mLightmapInfo.size(); i-- > 0;)
        if (mLightmapInfo[i].name == name) {
            info = &mLightmapInfo[i];
            break;
        }
    // A record without renderers returns here, so even its textures leave the scene's set alone.
    if (!info || info->rendererInfoList.empty()) return;
    for (const RendererInfo& entry : info->rendererInfoList) {
        if (MeshRenderer* r = entry.renderer.get()) {
            r->lightmapIndex = entry.lightmapIndex;
            r->lightmapScaleOffset = entry.lightmapOffsetScale;
        }
    }
    if (info->lightmapTexs.empty()) return;
    std::vector<LightmapData> set;
    // Position matters: a renderer with index 2 draws with the third texture pushed.
    for (const auto& tex : info->lightmapTexs) set.push_back({tex, nullptr});
    LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
    LightmapSettings::lightmaps = std::move(set);
}

}  // namespace tb
