// The decorative and frame-driven components for scripts (reached through
// node:GetComponent("CBubbleAnim") and the like), and the skeletal-animation player
// CResetSpine works on: `spine:SetAnimation(0, "idle", true).trackTime`.

#include "engine/skeleton/SkeletonAnimation.h"
#include "src/lua/Bind.h"
#include "src/ui/effects/CFrameAnimations.h"
#include "src/ui/effects/CModelColorFlash.h"
#include "src/ui/effects/CTweenAnimations.h"
#include "src/ui/effects/CUIParticleSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/bundle/Asset.h"

namespace tb {

void RegisterSkeletonTypes();
void RegisterParticleTypes();
void RegisterTweenTypes();

namespace {

void SaveCache(ReferGameObjects& self, const std::string& key, lua::LuaRef value) { self.SaveCache(key, value); }

lua::LuaRef GetCache(const ReferGameObjects& self, const std::string& key) {
    const std::any* v = self.GetCache(key);
    if (v == nullptr) return {};
    const auto* ref = std::any_cast<lua::LuaRef>(v);
    return ref ? *ref : lua::LuaRef();
}

// The interface vertices the graphic built last, as {position, color, uv0} records.
int GetVertices(lua_State* L) {
    const auto& self = *lua::Check<CUIParticleSystem*>(L, 1);
    const auto& vertices = self.mesh().vertices;
    lua_createtable(L, static_cast<int>(vertices.size()), 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        lua_createtable(L, 0, 3);
        lua::Push(L, vertices[i].position);
        lua_setfield(L, -2, "position");
        lua::Push(L, vertices[i].color);
        lua_setfield(L, -2, "color");
        lua::Push(L, vertices[i].uv0);
        lua_setfield(L, -2, "uv0");
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

// Assets come from scripts as the userdata of a shared asset.
template <class T>
std::shared_ptr<T> Shared(T* asset) {
    if (asset == nullptr || asset->IsDestroyed()) return nullptr;
    return std::shared_ptr<T>(asset->shared_from_this(), asset);
}

std::vector<Particle> Particles(const ParticleSystem& ps) {
    return {ps.particles().begin(), ps.particles().end()};
}

void BindParticles(lua::Binder& b) {
    b.Class<Particle>("Particle")
        .Value()
        .Constructor<lua::Args<>>()
        .Field<&Particle::position>("position")
        .Field<&Particle::velocity>("velocity")
        .Field<&Particle::remainingLifetime>("remainingLifetime")
        .Field<&Particle::startLifetime>("startLifetime")
        .Field<&Particle::startSize>("startSize")
        .Field<&Particle::rotation>("rotation")
        .Field<&Particle::startColor>("startColor")
        .Field<&Particle::color>("color")
        .Field<&Particle::size>("size")
        .Method<&Particle::GetCurrentColor>("GetCurrentColor")
        .Method<&Particle::GetCurrentSize>("GetCurrentSize");
    b.Class<ParticleSystem>("ParticleSystem")
        .Base<Component>()
        .Method<&ParticleSystem::Play>("Play")
        .Method<[](ParticleSystem& p, std::optional<bool> clear) { p.Stop(clear.value_or(false)); }>("Stop")
        .Method<&ParticleSystem::Clear>("Clear")
        .Method<[](ParticleSystem& p, float t, std::optional<bool> withChildren, std::optional<bool> restart) {
            p.Simulate(t, withChildren.value_or(false), restart.value_or(false));
        }>("Simulate")
        .Doc("Advances the effect by t seconds now and takes over its clock", "t, withChildren, restart")
        .Method<&ParticleSystem::Emit>("Emit")
        .Doc("Adds count particles now", "count")
        .Method<&Particles>("GetParticles")
        .Doc("The live particles, oldest first")
        .Method<[](ParticleSystem& p, const std::vector<Particle>& in) { p.SetParticles(in); }>("SetParticles")
        .Doc("Replaces the live particles", "particles")
        .Method<&ParticleSystem::IsAlive>("IsAlive")
        .Property<&ParticleSystem::isPlaying>("isPlaying")
        .Property<&ParticleSystem::isPaused>("isPaused")
        .Property<&ParticleSystem::particleCount>("particleCount")
        .Property<&ParticleSystem::time>("time");
    b.Class<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Base<Component>()
        .Property<[](const ParticleSystemRenderer& r) { return r.sharedMaterial(); },
                  [](ParticleSystemRenderer& r, Material* m) { r.SetSharedMaterial(Shared(m)); }>(
            "sharedMaterial");
    b.Class<CUIParticleSystem>("CUIParticleSystem")
        .Base<Graphic>()
        .Property<[](const CUIParticleSystem& c) { return c.particleTexture; },
                  [](CUIParticleSystem& c, Texture* t) { c.particleTexture = Shared(t); }>(
            "particleTexture")
        .Property<[](const CUIParticleSystem& c) { return c.particleSprite; },
                  [](CUIParticleSystem& c, Sprite* s) { c.particleSprite = Shared(s); }>(
            "particleSprite")
        .Property<&CUIParticleSystem::mainTexture>("mainTexture")
        .Property<&CUIParticleSystem::uvRect>("uvRect")
        .Property<&CUIParticleSystem::renderer>("particleRenderer")
        .Method<&CUIParticleSystem::Initialize>("Initialize")
        .Doc("Finds the effect and prepares the UVs and sheet frames again; false without an effect")
        .Method<[](CUIParticleSystem& c) { c.Rebuild(); }>("Rebuild")
        .Property<[](const CUIParticleSystem& c) { return static_cast<int>(c.mesh().vertices.size()); }>(
            "vertexCount")
        .Property<&CUIParticleSystem::particleSystem>("particleSystem")
        .Raw<&GetVertices>("GetVertices")
        .Doc("The vertices built last: {position, color, uv0} per vertex, four per particle");
}

void BindEffects(lua::Binder& b) {
    b.Class<CBuildBubbleShakeAnimation>("CBuildBubbleShakeAnimation")
        .Base<Component>()
        .Property<[](const CBuildBubbleShakeAnimation& c) -> Tween { return c.m_TweenSequence; }>("m_TweenSequence");
    b.Class<CFBLoopRotateTween>("CFBLoopRotateTween")
        .Base<Component>()
        .Property<[](const CFBLoopRotateTween& c) { return c.m_Tweener; }>("m_Tweener");
    b.Class<CFBLoopScaleTween>("CFBLoopScaleTween").Base<Component>();
    b.Class<CLoopScaleTween>("CLoopScaleTween").Base<Component>();
    b.Class<CGuideFingerAnimation>("CGuideFingerAnimation")
        .Base<Component>()
        .Property<[](const CGuideFingerAnimation& c) -> Tween { return c.m_fingerSequence; }>("m_fingerSequence")
        .Property<[](const CGuideFingerAnimation& c) -> Tween { return c.m_circleSequence; }>("m_circleSequence");
    b.Class<CTextDiscountAnimation>("CTextDiscountAnimation")
        .Base<Component>()
        .Method<&CTextDiscountAnimation::PlayAnimation>("PlayAnimation")
        .Doc("Strikes through content1, then flips the text to content2 (0.55 s after the delay)", "delayTime, content1, content2")
        .Property<[](const CTextDiscountAnimation& c) -> Tween { return c.m_Sequence; }>("m_Sequence");
    b.Class<CJumpLoopAnimation>("CJumpLoopAnimation").Base<Component>();

    b.Class<CDelayHideObject>("CDelayHideObject").Base<Component>().Field<&CDelayHideObject::m_Timer>("m_Timer");
    b.Class<CLoopRotateTween>("CLoopRotateTween").Base<Component>();
    b.Class<CLoopMoveTween>("CLoopMoveTween")
        .Base<Component>()
        .Field<&CLoopMoveTween::m_Value>("m_Value")
        .Field<&CLoopMoveTween::m_DeltaVec3>("m_DeltaVec3");
    b.Class<CBubbleAnim>("CBubbleAnim")
        .Base<Component>()
        .Method<&CBubbleAnim::SetFloatAnim>("SetFloatAnim")
        .Doc("Starts the float bounce of node", "node, animSpeed, wave")
        .Method<&CBubbleAnim::StopFloat>("StopFloat")
        .Doc("Puts the float node back at (0, 0, 0)")
        .Method<&CBubbleAnim::SetShakeAnim>("SetShakeAnim")
        .Doc("Swings node shakeTimes sine periods of shakeDuration s after every shakeGap s", "node, shakeTimes, shakeGap, shakeDuration, shakeWave")
        .Method<&CBubbleAnim::StopShake>("StopShake")
        .Doc("Puts the shake node back to no rotation");
    b.Class<CResetSpine>("CResetSpine").Base<Component>();
    b.Class<CModelColorFlash>("CModelColorFlash")
        .Base<Component>()
        .Static<&CModelColorFlash::AddComponent>("AddComponent")
        .Doc("Adds the flash (collecting each mesh renderer's own material) unless there is one; sets the limits", "obj, min, max, speed")
        .Method<&CModelColorFlash::SetFlash>("SetFlash")
        .Doc("On: ramps \"_ColorRatio\" for duration s (0: until off); off: every material back to 0", "state, duration")
        .Property<[](const CModelColorFlash& c) { return c.m_ChildMatList; }>("m_ChildMatList");
    b.Class<CImageFrameAnimation>("CImageFrameAnimation")
        .Base<Component>()
        .Method<&CImageFrameAnimation::ChangeName>("ChangeName")
        .Doc("\"atlas,prefix,count,interval\" loads the atlas (releasing another one); nil releases it", "param")
        .Method<&CImageFrameAnimation::UnloadAtlas>("UnloadAtlas")
        .Doc("Releases the loaded atlas")
        .ReadOnlyField<&CImageFrameAnimation::m_spriteIndex>("m_spriteIndex")
        .ReadOnlyField<&CImageFrameAnimation::m_spriteNamePrefix>("m_spriteNamePrefix")
        .ReadOnlyField<&CImageFrameAnimation::m_spriteMaxIndex>("m_spriteMaxIndex")
        .ReadOnlyField<&CImageFrameAnimation::m_switchingIntervalBase>("m_switchingIntervalBase")
        .ReadOnlyField<&CImageFrameAnimation::m_isInited>("m_isInited")
        .Property<[](const CImageFrameAnimation& c) { return c.m_atlas != nullptr; }>("hasAtlas");
    b.Class<CUIVisibilityController>("CUIVisibilityController")
        .Base<Component>()
        .ReadOnlyField<&CUIVisibilityController::m_isVisible>("m_isVisible")
        .ReadOnlyField<&CUIVisibilityController::m_maxX>("m_maxX")
        .ReadOnlyField<&CUIVisibilityController::m_maxY>("m_maxY");
    b.Class<ReferGameObjects>("ReferGameObjects")
        .Base<Component>()
        .Method<&ReferGameObjects::Get>("Get")
        .Doc("The object listed under name, or nil", "name")
        .Method<&ReferGameObjects::GetByType>("GetByType")
        .Doc("Get, then nil unless the object is a typeName (\"GameObject\" for a node)", "name, typeName")
        .Method<&SaveCache>("SaveCache")
        .Doc("Stores or replaces a value", "key, value")
        .Method<&GetCache>("GetCache")
        .Doc("The stored value, or nil", "key")
        .Method<&ReferGameObjects::HasKey>("HasKey")
        .Doc("Whether names lists it", "name")
        .Method<&ReferGameObjects::Length>("Length")
        .Doc("How many objects are listed");

    b.Class<TrackEntry>("TrackEntry")
        .Field<&TrackEntry::trackTime>("trackTime")
        .Field<&TrackEntry::timeScale>("timeScale")
        .Field<&TrackEntry::loop>("loop")
        .ReadOnlyField<&TrackEntry::animationName>("animationName")
        .ReadOnlyField<&TrackEntry::animationEnd>("animationEnd")
        .ReadOnlyField<&TrackEntry::trackIndex>("trackIndex")
        .Property<&TrackEntry::AnimationTime>("animationTime")
        .Method<&TrackEntry::IsComplete>("IsComplete");
    b.Class<SkeletonAnimation>("SkeletonAnimation")
        .Base<Component>()
        .Method<&SkeletonAnimation::SetAnimation>("SetAnimation")
        .Doc("Plays the animation on the track at once; nil for an unknown name", "track, name, loop")
        .Method<[](SkeletonAnimation& s, int track) { return s.state()->GetCurrent(track); }>("GetCurrent")
        .Doc("The entry playing on the track, or nil", "track")
        .Method<[](SkeletonAnimation& s, int track) { s.state()->ClearTrack(track); }>("ClearTrack")
        .Method<[](SkeletonAnimation& s) { s.state()->ClearTracks(); }>("ClearTracks")
        .Method<&SkeletonAnimation::UpdateAnimation>("Update")
        .Property<&SkeletonAnimation::poseCount>("poseCount");
}

} // namespace

void RegisterEffectsTypes() {
    RegisterSkeletonTypes();
    RegisterTweenTypes();
    RegisterParticleTypes();
    TypeRegistry::Register<CUIParticleSystem>();
    TypeRegistry::Register<CBuildBubbleShakeAnimation>();
    TypeRegistry::Register<CFBLoopRotateTween>();
    TypeRegistry::Register<CFBLoopScaleTween>();
    TypeRegistry::Register<CLoopScaleTween>();
    TypeRegistry::Register<CGuideFingerAnimation>();
    TypeRegistry::Register<CTextDiscountAnimation>();
    TypeRegistry::Register<CJumpLoopAnimation>();
    TypeRegistry::Register<CDelayHideObject>();
    TypeRegistry::Register<CLoopRotateTween>();
    TypeRegistry::Register<CLoopMoveTween>();
    TypeRegistry::Register<CBubbleAnim>();
    TypeRegistry::Register<CResetSpine>();
    TypeRegistry::Register<CModelColorFlash>();
    TypeRegistry::Register<CImageFrameAnimation>();
    TypeRegistry::Register<CUIVisibilityController>();
    TypeRegistry::Register<ReferGameObjects>();
    lua::AddBinding("CBubbleAnim", &BindEffects);
    lua::AddBinding("CUIParticleSystem", &BindParticles);
}

} // namespace tb
