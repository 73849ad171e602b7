// The decorative and frame-driven components for scripts (reached through
// node:GetComponent("CBubbleAnim") and the like), and the skeletal-animation player
// CResetSpine works on: `spine:SetAnimation(0, "idle", true).trackTime`.

#include "engine/skeleton/SkeletonAnimation.h"
#include "src/lua/Bind.h"
#include "src/ui/effects/CFrameAnimations.h"
#include "src/ui/effects/CTweenAnimations.h"

namespace tb {

void RegisterSkeletonTypes();
void RegisterTweenTypes();

namespace {

void SaveCache(ReferGameObjects& self, const std::string& key, lua::LuaRef value) { self.SaveCache(key, value); }

lua::LuaRef GetCache(const ReferGameObjects& self, const std::string& key) {
    const std::any* v = self.GetCache(key);
    if (v == nullptr) return {};
    const auto* ref = std::any_cast<lua::LuaRef>(v);
    return ref ? *ref : lua::LuaRef();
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
        .Method<&CBubbleAnim::StopFloat>("StopFloat")
        .Method<&CBubbleAnim::SetShakeAnim>("SetShakeAnim")
        .Method<&CBubbleAnim::StopShake>("StopShake");
    b.Class<CResetSpine>("CResetSpine").Base<Component>();
    b.Class<CImageFrameAnimation>("CImageFrameAnimation")
        .Base<Component>()
        .Method<&CImageFrameAnimation::ChangeName>("ChangeName")
        .Method<&CImageFrameAnimation::UnloadAtlas>("UnloadAtlas")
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
        .Method<&ReferGameObjects::GetByType>("GetByType")
        .Method<&SaveCache>("SaveCache")
        .Method<&GetCache>("GetCache")
        .Method<&ReferGameObjects::HasKey>("HasKey")
        .Method<&ReferGameObjects::Length>("Length");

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
        .Method<[](SkeletonAnimation& s, int track) { return s.state()->GetCurrent(track); }>("GetCurrent")
        .Method<[](SkeletonAnimation& s, int track) { s.state()->ClearTrack(track); }>("ClearTrack")
        .Method<[](SkeletonAnimation& s) { s.state()->ClearTracks(); }>("ClearTracks")
        .Method<&SkeletonAnimation::UpdateAnimation>("Update")
        .Property<&SkeletonAnimation::poseCount>("poseCount");
}

} // namespace

void RegisterEffectsTypes() {
    RegisterSkeletonTypes();
    RegisterTweenTypes();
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
    TypeRegistry::Register<CImageFrameAnimation>();
    TypeRegistry::Register<CUIVisibilityController>();
    TypeRegistry::Register<ReferGameObjects>();
    lua::AddBinding("CBubbleAnim", &BindEffects);
}

} // namespace tb
