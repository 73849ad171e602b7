#pragma once
// Scene lighting for the lit shader: one directional light (the brightest enabled),
// an ambient colour, and the scene's lightmap set that renderers index.

#include "engine/bundle/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace tb {

enum class LightType : int { Directional = 1 };

// Shines along its node's +z axis.
class Light : public Declared<Light> {
public:
    static constexpr const char* TypeName = "Light";
    static void Declare(TypeBuilder<Light>& t);

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;

    [[nodiscard]] Vector3 direction() const;
    // The directional light the frame uses: the brightest enabled one, or null.
    [[nodiscard]] static Light* main();
    void OnEnable() override;
    void OnDisable() override;
};

struct RenderSettings {
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

struct LightmapData {
    std::shared_ptr<Texture> lightmapColor;
    std::shared_ptr<Texture> lightmapDir;
};

// Non-directional lightmaps hold colour only; combined-directional ones add the dominant
// light direction (lightmapDir).
enum class LightmapsMode : int { NonDirectional = 0, CombinedDirectional = 1 };

// The lightmap textures of the scene; a renderer's lightmapIndex picks one.
struct LightmapSettings {
    static inline std::vector<LightmapData> lightmaps;
    static inline LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;
};

} // namespace tb
