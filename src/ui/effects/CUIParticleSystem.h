#pragma once
// CUIParticleSystem: the particles of the effect on the same object drawn as interface
// geometry, so they sort and mask with the rest of the interface. It advances the
// effect itself on unscaled time, hides the effect's own drawing behind the material
// "UI/Particles/Hidden", and rebuilds one quad per live particle every frame (turned
// by the particle's rotation, in its colour, with its texture-sheet frame).

#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <memory>
#include <vector>

namespace tb {

class ContentSizeFitter;
class Sprite;
class Texture;

class CUIParticleSystem : public Declared<CUIParticleSystem, Graphic> {
public:
    static constexpr const char* TypeName = "CUIParticleSystem";
    static void Declare(TypeBuilder<CUIParticleSystem>& t);

    static constexpr const char* kHiddenShader = kHiddenParticleShader;

    std::shared_ptr<Texture> particleTexture;
    std::shared_ptr<Sprite> particleSprite;
    Handle<ContentSizeFitter> csf;  // kept for the scene; not used here

    // particleTexture, else the sprite's texture, else none.
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override;

    // Finds the effect and prepares the scratch arrays and UVs; false without an effect.
    bool Initialize();

    [[nodiscard]] ParticleSystem* particleSystem() const noexcept { return _particleSystem.get(); }
    [[nodiscard]] ParticleSystemRenderer* renderer() const noexcept { return particleRenderer.get(); }
    [[nodiscard]] Vector4 uvRect() const noexcept { return _uv; }
    [[nodiscard]] int sheetFrames() const noexcept { return _textureSheetAnimationFrames; }

    void Awake() override;
    void Update() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Handle<Transform> _transform;
    Handle<ParticleSystem> _particleSystem;
    std::vector<Particle> _particles;
    std::array<UIVertex, 4> _quad{};
    Vector4 _uv{0, 0, 0, 0};
    const ParticleSystem::TextureSheetAnimationModule* _textureSheetAnimation = nullptr;
    int _textureSheetAnimationFrames = 0;
    Vector2 _textureSheedAnimationFrameSize{0, 0};
    Handle<ParticleSystemRenderer> particleRenderer;
};

} // namespace tb
