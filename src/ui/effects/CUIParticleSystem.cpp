/*
 * Draws a particle system as quads in a UI mesh, in place of the particle renderer's own output.
 * Initialize takes over the renderer's texture, hides its drawing and prepares the particle buffer
 * and sheet data. Update then advances the simulation and marks the graphic dirty, which leads to
 * OnPopulateMesh copying the live particles into the buffer and adding one quad for each. Awake
 * must succeed first; without a particle system the component disables itself.
 */
#include "src/ui/effects/CUIParticleSystem.h"

#include "engine/bundle/Asset.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widgets.h"

#include <cmath>

namespace tb {
namespace {

std::shared_ptr<Material> HiddenMaterial() {
    // The shader is registered before a material is made that refers to it by name.
    RegisterHiddenParticleShader();
    return std::make_shared<Material>(CUIParticleSystem::kHiddenShader, CUIParticleSystem::kHiddenShader);
}

} // namespace

void CUIParticleSystem::Declare(TypeBuilder<CUIParticleSystem>& t) { t.Field("csf", &CUIParticleSystem::csf).Doc("A size fitter kept with the scene; the effect does not use it"); }

std::shared_ptr<Texture> CUIParticleSystem::mainTexture() const {
    // A texture taken from the particle material wins over the sprite, the same order Initialize
    // uses to choose the UVs.
    if (particleTexture) return particleTexture;
    if (particleSprite) return particleSprite->GetTexture();
    return nullptr;
}

// Returns false only when the object has no particle system. The texture is taken just the first
// time, while the particle system handle is still empty; later calls only restore a missing
// renderer or material and refresh the UV and sheet data.
bool CUIParticleSystem::Initialize() {
    if (!_transform.get()) _transform = Handle<Transform>(&transform());
    particleRenderer = Handle<ParticleSystemRenderer>(node()->GetComponent<ParticleSystemRenderer>());
    if (!_particleSystem.get()) {
        _particleSystem = Handle<ParticleSystem>(node()->GetComponent<ParticleSystem>());
        if (!_particleSystem.get()) return false;
        if (!particleRenderer.get())
            particleRenderer = Handle<ParticleSystemRenderer>(node()->AddComponent<ParticleSystemRenderer>());
        const auto material = particleRenderer->sharedMaterial();
        // This must come before the hidden material is set below, or the effect's real texture
        // could no longer be read from the renderer.
        if (material && material->HasProperty("_MainTex")) particleTexture = material->GetTexture("_MainTex");
        _particleSystem->main.scalingMode = ParticleScalingMode::Local;
        _particles.clear();
        _particles.shrink_to_fit();
        // The effect's own drawing shows nothing; these quads stand in for it.
        particleRenderer->SetSharedMaterial(HiddenMaterial());
    } else if (!particleRenderer.get() || !particleRenderer->sharedMaterial()) {
        if (!particleRenderer.get())
            particleRenderer = Handle<ParticleSystemRenderer>(node()->AddComponent<ParticleSystemRenderer>());
        particleRenderer->SetSharedMaterial(HiddenMaterial());
    }
    // Sized for the largest number of live particles, with a negative limit counted as 0.
    if (_particles.empty()) _particles.resize(static_cast<std::size_t>(std::max(_particleSystem->main.maxParticles, 0)));
    if (particleTexture) _uv = {0, 0, 1, 1};
    else if (particleSprite) _uv = SpriteOuterUV(*particleSprite);
    // Points into the particle system itself, so it may be used only while that component lives;
    // OnPopulateMesh checks the handle first.
    _textureSheetAnimation = &_particleSystem->textureSheetAnimation;
    _textureSheetAnimationFrames = 0;
    _textureSheedAnimationFrameSize = {0, 0};
    if (_textureSheetAnimation->enabled) {
        // Tile counts below 1 are raised to 1 to avoid dividing by zero. A sheet of 4 by 2 tiles
        // gives 8 frames, each 0.25 wide and 0.5 high in UV units.
        const int x = std::max(_textureSheetAnimation->numTilesX, 1);
        const int y = std::max(_textureSheetAnimation->numTilesY, 1);
        _textureSheetAnimationFrames = x * y;
        _textureSheedAnimationFrameSize = {1.0f / static_cast<float>(x), 1.0f / static_cast<float>(y)};
    }
    return true;
}

void CUIParticleSystem::Awake() {
    Graphic::Awake();
    if (!Initialize()) {
        SetEnabled(false);
        return;
    }
    _particleSystem->Simulate(0);  // from now on only this component advances it
}

void CUIParticleSystem::Update() {
    ParticleSystem* ps = _particleSystem.get();
    if (ps == nullptr) return;
    // Unscaled time keeps the effect moving when game time is slowed or stopped.
    ps->Simulate(Time::unscaledDeltaTime(), false, false);
    SetAllDirty();
}

void CUIParticleSystem::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    ParticleSystem* ps = _particleSystem.get();
    if (ps == nullptr || !node()->activeInHierarchy() || ps->particleCount() == 0) return;
    // The cap may have been raised since the array was sized (grows once, then reused).
    if (_particles.size() < static_cast<std::size_t>(ps->main.maxParticles))
        _particles.resize(static_cast<std::size_t>(ps->main.maxParticles));
    const int count = ps->GetParticles(_particles);

    const bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
    // Particles simulated outside local space have to be brought into this object's space, because
    // the mesh vertices are local.
    const Matrix4x4 toLocal = local ? Matrix4x4::identity() : transform().worldToLocalMatrix();
    const bool shapeScaling = ps->main.scalingMode == ParticleScalingMode::Shape;
    const Canvas* c = canvas();
    const float scaleFactor = c ? c->scaleFactor() : 1.0f;
    const ParticleSystemRenderer* r = particleRenderer.get();
    const bool billboard = r == nullptr || r->renderMode == ParticleRenderMode::Billboard;
    const float length = r ? r->lengthScale : 1.0f;
    const auto* sheet = _textureSheetAnimation;
    const bool animated = sheet != nullptr && sheet->enabled && _textureSheetAnimationFrames > 0;
    const int tilesX = animated ? std::max(sheet->numTilesX, 1) : 1;
    // The negative sign makes a positive particle rotation turn clockwise: 90 degrees becomes
    // about -1.57 radians.
    constexpr float kRadPerDegree = -0.017453292f;
    constexpr float kQuarter = 1.5707964f;

    for (int i = 0; i < count; ++i) {
        const Particle& particle = _particles[static_cast<std::size_t>(i)];
        Vector2 p;
        if (local) {
            p = {particle.position.x, particle.position.y};
        } else {
            const Vector3 l = toLocal.MultiplyPoint(particle.position);
            p = {l.x, l.y};
        }
        const float a = particle.rotation * kRadPerDegree;
        const Color color = particle.GetCurrentColor();
        const float half = particle.GetCurrentSize() * 0.5f;
        // Only the position is divided by the canvas scale, not the size: x = 100 at a scale
        // factor of 2 becomes 50.
        if (shapeScaling) p = p * (1.0f / scaleFactor);

        Vector4 uv = _uv;
        if (animated) {
            // Share of the life used, repeated cycleCount times, with the whole part dropped. With
            // 1.5 s left of 2 s and 2 cycles, 0.25 becomes 0.5. On a 4 by 2 sheet, WholeSheet
            // gives frame 4 (column 0, row 1), while SingleRow with rowIndex 1 gives 2 + 4 = frame
            // 6 (column 2, row 1).
            float progress = 1.0f - particle.remainingLifetime / particle.startLifetime;
            progress = progress * sheet->cycleCount;
            progress = std::clamp(progress - std::floor(progress), 0.0f, 1.0f);
            int frame = 0;
            if (sheet->animation == ParticleSheetAnimation::WholeSheet)
                frame = static_cast<int>(std::floor(progress * static_cast<float>(_textureSheetAnimationFrames)));
            else if (sheet->animation == ParticleSheetAnimation::SingleRow)
                frame = static_cast<int>(std::floor(progress * static_cast<float>(tilesX))) + sheet->rowIndex * tilesX;
            // Wraps a frame past the end, such as from a large rowIndex, back into the sheet.
            frame %= _textureSheetAnimationFrames;
            const int column = frame % tilesX;
            const int row = frame / tilesX;
            uv.x = _textureSheedAnimationFrameSize.x * static_cast<float>(column);
            uv.y = _textureSheedAnimationFrameSize.y * static_cast<float>(row);
            uv.z = uv.x + _textureSheedAnimationFrameSize.x;
            uv.w = uv.y + _textureSheedAnimationFrameSize.y;
        }

        // The UV corners run bottom left, top left, top right, bottom right; the positions below
        // must keep this order or the image is twisted.
        _quad[0] = {{}, color, {uv.x, uv.y}};
        _quad[1] = {{}, color, {uv.x, uv.w}};
        _quad[2] = {{}, color, {uv.z, uv.w}};
        _quad[3] = {{}, color, {uv.z, uv.y}};
        const Vector2 right = Vector2{std::cos(a), std::sin(a)} * half;
        // A quarter turn from right, with the same half-size length, so a billboard is a square
        // centred on p.
        const Vector2 up = Vector2{std::cos(a + kQuarter), std::sin(a + kQuarter)} * half;
        const auto at = [](Vector2 v) { return Vector3{v.x, v.y, 0}; };
        if (billboard) {
            _quad[0].position = at(p - right - up);
            _quad[1].position = at(p - right + up);
            _quad[2].position = at(p + right + up);
            _quad[3].position = at(p + right - up);
        } else {
            // A stretched quad starts at p instead of being centred on it. With size 2 and
            // lengthScale 3 it is 2 wide and reaches 6 along up.
            const Vector2 stretch = up * (2 * length);
            _quad[0].position = at(p - right);
            _quad[1].position = at(p - right + stretch);
            _quad[2].position = at(p + right + stretch);
            _quad[3].position = at(p + right);
        }
        vh.AddUIVertexQuad(_quad);
    }
}

} // namespace tb
