#pragma once
// Baked lighting that travels with a template: SaveLightmap records, under a name, each
// mesh renderer's lightmap index and scale-offset and the scene's lightmap textures;
// LoadLightmap puts a record back on an instantiated copy. Loading a record with
// textures replaces the scene-wide lightmap set, which its indices refer to.

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace tb {

struct RendererInfo {
    Handle<MeshRenderer> renderer;
    int lightmapIndex = -1;
    Vector4 lightmapOffsetScale{1, 1, 0, 0};   // x-scale, y-scale, x-offset, y-offset
};

struct LightmapInfo {
    std::string name;
    std::vector<std::shared_ptr<Texture>> lightmapTexs;   // colour maps in lightmap-index order
    std::vector<RendererInfo> rendererInfoList;
};

class CPrefabLightmapData : public Declared<CPrefabLightmapData> {
public:
    static constexpr const char* TypeName = "CPrefabLightmapData";
    static void Declare(TypeBuilder<CPrefabLightmapData>& t);

    void SaveLightmap(const std::string& name);
    // The last record of that name; an unknown name does nothing.
    void LoadLightmap(const std::string& name);
    // go's mesh renderer, then its descendants', depth first (inactive ones too).
    static void GetAllCom(Node& go, std::vector<MeshRenderer*>& renders);
    // A copy of the template keeps the records, pointing at its own renderers.
    void CopyInstanceData(const Component& original, const std::function<Object*(Object*)>& remap) override;

    std::vector<LightmapInfo> mLightmapInfo;
    std::string previewName;
};

}  // namespace tb
