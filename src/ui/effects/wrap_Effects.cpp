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

// Makes the effect components, the particle system and the skeleton player usable from scripts.
// RegisterEffectsTypes is the entry point: it runs the three register functions declared here,
// adds the component types to the TypeRegistry and hands BindEffects and BindParticles to
// lua::AddBinding as callbacks. Those two describe each class to the binder as one chain, in which
// a Doc belongs to the class or member just before it. Where a member needs optional arguments, an
// owning asset pointer or a Lua table, a small lambda or helper stands between the script and the
// C++ call.
void RegisterSkeletonTypes();
void RegisterParticleTypes();
void RegisterTweenTypes();

namespace {

// The value goes into the cache as a lua::LuaRef, and GetCache casts back to exactly that type.
// Changing the type on one side only would make script reads come back empty.
void SaveCache(ReferGameObjects& self, const std::string& key, lua::LuaRef value) { self.SaveCache(key, value); }

// Two cases end in an empty reference: no entry under the key, and an entry whose std::any holds
// some type other than LuaRef, such as one stored by C++ code.
lua::LuaRef GetCache(const ReferGameObjects& self, const std::string& key) {
    const std::any* v = self.GetCache(key);
    if (v == nullptr) return {};
    // The pointer form of any_cast gives null on a type mismatch; the reference form would throw
    // instead.
    const auto* ref = std::any_cast<lua::LuaRef>(v);
    return ref ? *ref : lua::LuaRef();
}

// The interface vertices the graphic built last, as {position, color, uv0} records.
int GetVertices(lua_State* L) {
    // Reads the mesh as it stands and doesn't rebuild it, so after changing the component a script
    // calls Rebuild first if it wants the new vertices at once.
    const auto& self = *lua::Check<CUIParticleSystem*>(L, 1);
    const auto& vertices = self.mesh().vertices;
    // The array part is sized in advance, so filling it needs no regrowth: 5 particles at four
    // vertices each reserve 20 slots.
    lua_createtable(L, static_cast<int>(vertices.size()), 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // In the loop the result table lies below the new record. Each Push puts a value on top,
        // which moves the record to -2, and lua_setfield pops that value again. After three fields
        // the record is back on top for lua_rawseti to pop, so every pass leaves the stack at the
        // height it found; an extra push here would grow it with each vertex.
        lua_createtable(L, 0, 3);
        lua::Push(L, vertices[i].position);
        lua_setfield(L, -2, "position");
        lua::Push(L, vertices[i].color);
        lua_setfield(L, -2, "color");
        lua::Push(L, vertices[i].uv0);
        lua_setfield(L, -2, "uv0");
        // Lua lists start at 1, so vertex 0 goes to slot 1. With four vertices per particle,
        // particle k (from 0) fills slots 4k+1 to 4k+4: particle 2 has 9 to 12.
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    // Number of results handed to Lua: the finished table on top of the stack.
    return 1;
}

// Assets come from scripts as the userdata of a shared asset.
template <class T>
std::shared_ptr<T> Shared(T* asset) {
    // Nil from a script and an asset already destroyed both become a null pointer, so assigning
    // either one clears the field.
    if (asset == nullptr || asset->IsDestroyed()) return nullptr;
    // The aliasing constructor shares the count of the asset's existing owner while pointing at T,
    // whatever base type shared_from_this returns. Making a shared_ptr from the raw pointer alone
    // would start a second count and delete the asset twice. The asset must already be owned by a
    // shared_ptr, otherwise shared_from_this throws.
    return std::shared_ptr<T>(asset->shared_from_this(), asset);
}

// Builds a new list, so a script that edits an entry changes its own copy. The effect sees the
// edit only when the list goes back through SetParticles.
std::vector<Particle> Particles(const ParticleSystem& ps) {
    return {ps.particles().begin(), ps.particles().end()};
}

// One callback covers the whole particle group: the particle value, the effect, its renderer and
// the interface graphic that draws it. The helpers GetVertices, Shared and Particles above serve
// these chains.
void BindParticles(lua::Binder& b) {
    // Bound as a value with a constructor that takes no arguments, so a script can create
    // particles itself, fill in the fields and pass a list of them to SetParticles.
    b.Class<Particle>("Particle")
        .Doc("One particle of an effect")
        .Value()
        .Constructor<lua::Args<>>()
        .Doc("A particle with default values")
        .Field<&Particle::position>("position")
        .Doc("Position")
        .Field<&Particle::velocity>("velocity")
        .Doc("Velocity per second")
        .Field<&Particle::remainingLifetime>("remainingLifetime")
        .Doc("Seconds left to live")
        .Field<&Particle::startLifetime>("startLifetime")
        .Doc("Seconds it lives in all")
        .Field<&Particle::startSize>("startSize")
        .Doc("Size at birth")
        .Field<&Particle::rotation>("rotation")
        .Doc("Rotation in degrees")
        .Field<&Particle::startColor>("startColor")
        .Doc("Colour at birth")
        .Field<&Particle::color>("color")
        .Doc("Current colour")
        .Field<&Particle::size>("size")
        .Doc("Current size")
        .Method<&Particle::GetCurrentColor>("GetCurrentColor")
        .Doc("Current colour")
        .Method<&Particle::GetCurrentSize>("GetCurrentSize")
        .Doc("Current size");
    // Optional arguments arrive as std::optional and an empty one counts as false: Stop() keeps
    // the live particles and Stop(true) removes them, while Simulate(0.5) passes false for both
    // withChildren and restart. GetParticles and SetParticles handle whole lists, so changing one
    // particle means reading the list, editing the entry and writing the list back.
    b.Class<ParticleSystem>("ParticleSystem")
        .Doc("A particle effect on a node")
        .Base<Component>()
        .Method<&ParticleSystem::Play>("Play")
        .Doc("Starts emitting")
        .Method<[](ParticleSystem& p, std::optional<bool> clear) { p.Stop(clear.value_or(false)); }>("Stop")
        .Doc("Stops emitting; clear also removes the live particles", "clear")
        .Method<&ParticleSystem::Clear>("Clear")
        .Doc("Removes the live particles")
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
        .Doc("True while playing or while particles remain")
        .Property<&ParticleSystem::isPlaying>("isPlaying")
        .Doc("True while emitting")
        .Property<&ParticleSystem::isPaused>("isPaused")
        .Doc("True while paused")
        .Property<&ParticleSystem::particleCount>("particleCount")
        .Doc("Number of live particles")
        .Property<&ParticleSystem::time>("time")
        .Doc("Seconds the effect has played");
    // The setter receives a raw Material* from the script and passes it on through Shared, so the
    // renderer is given an owning pointer, or a null one for nil or a destroyed material.
    b.Class<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Doc("Draws a particle effect")
        .Base<Component>()
        .Property<[](const ParticleSystemRenderer& r) { return r.sharedMaterial(); },
                  [](ParticleSystemRenderer& r, Material* m) { r.SetSharedMaterial(Shared(m)); }>(
            "sharedMaterial")
        .Doc("The material drawn with");
    // The two asset setters only store the pointer. The UVs and sheet frames are worked out by
    // Initialize, so a script that swaps the sprite calls Initialize and then Rebuild. Since
    // mainTexture prefers particleTexture, a new sprite doesn't change the texture drawn until
    // particleTexture is nil. To learn only how much was built, vertexCount is cheaper than
    // GetVertices, which makes a table per vertex.
    b.Class<CUIParticleSystem>("CUIParticleSystem")
        .Doc("Draws a particle effect inside the interface")
        .Base<Graphic>()
        .Property<[](const CUIParticleSystem& c) { return c.particleTexture; },
                  [](CUIParticleSystem& c, Texture* t) { c.particleTexture = Shared(t); }>(
            "particleTexture")
        .Doc("Texture of the particles (nil for none)")
        .Property<[](const CUIParticleSystem& c) { return c.particleSprite; },
                  [](CUIParticleSystem& c, Sprite* s) { c.particleSprite = Shared(s); }>(
            "particleSprite")
        .Doc("Sprite of the particles (nil for none)")
        .Property<&CUIParticleSystem::mainTexture>("mainTexture")
        .Doc("The texture drawn with")
        .Property<&CUIParticleSystem::uvRect>("uvRect")
        .Doc("Part of the texture used")
        .Property<&CUIParticleSystem::renderer>("particleRenderer")
        .Doc("The effect's renderer")
        .Method<&CUIParticleSystem::Initialize>("Initialize")
        .Doc("Finds the effect and prepares the UVs and sheet frames again; false without an effect")
        .Method<[](CUIParticleSystem& c) { c.Rebuild(); }>("Rebuild")
        .Doc("Builds the vertices again now")
        .Property<[](const CUIParticleSystem& c) { return static_cast<int>(c.mesh().vertices.size()); }>(
            "vertexCount")
        .Doc("Number of vertices built last")
        .Property<&CUIParticleSystem::particleSystem>("particleSystem")
        .Doc("The effect drawn")
        .Raw<&GetVertices>("GetVertices")
        .Doc("The vertices built last: {position, color, uv0} per vertex, four per particle");
}

// A class bound with nothing but its base, such as CLoopRotateTween, still gives scripts a type of
// that name with the Component members. State that the component keeps up to date by itself goes
// out as ReadOnlyField or as a Property without a setter; a plain Field can also be written by
// scripts.
void BindEffects(lua::Binder& b) {
    // The lambda names Tween as its return type, so scripts receive the sequence converted to a
    // Tween. The other sequences below do the same, while the m_Tweener of CFBLoopRotateTween goes
    // out in its own type.
    b.Class<CBuildBubbleShakeAnimation>("CBuildBubbleShakeAnimation")
        .Doc("Pops a bubble in, then rocks it at intervals")
        .Base<Component>()
        .Property<[](const CBuildBubbleShakeAnimation& c) -> Tween { return c.m_TweenSequence; }>("m_TweenSequence")
        .Doc("The running sequence");
    b.Class<CFBLoopRotateTween>("CFBLoopRotateTween")
        .Doc("Rotates between two angles and back while enabled")
        .Base<Component>()
        .Property<[](const CFBLoopRotateTween& c) { return c.m_Tweener; }>("m_Tweener")
        .Doc("The running tween");
    b.Class<CFBLoopScaleTween>("CFBLoopScaleTween")
        .Doc("Scales to scaleNum and back for ever, from Start")
        .Base<Component>();
    b.Class<CLoopScaleTween>("CLoopScaleTween")
        .Doc("Scales to scaleNum and back for ever, from Start")
        .Base<Component>();
    b.Class<CGuideFingerAnimation>("CGuideFingerAnimation")
        .Doc("A tapping tutorial finger with a spreading ripple")
        .Base<Component>()
        .Property<[](const CGuideFingerAnimation& c) -> Tween { return c.m_fingerSequence; }>("m_fingerSequence")
        .Doc("The finger's sequence")
        .Property<[](const CGuideFingerAnimation& c) -> Tween { return c.m_circleSequence; }>("m_circleSequence")
        .Doc("The ripple's sequence");
    // PlayAnimation is bound directly, without the optional arguments that Stop and Simulate have,
    // so the script gives the delay and both texts.
    b.Class<CTextDiscountAnimation>("CTextDiscountAnimation")
        .Doc("Strikes through an old price and flips to the new one")
        .Base<Component>()
        .Method<&CTextDiscountAnimation::PlayAnimation>("PlayAnimation")
        .Doc("Strikes through content1, then flips the text to content2 (0.55 s after the delay)", "delayTime, content1, content2")
        .Property<[](const CTextDiscountAnimation& c) -> Tween { return c.m_Sequence; }>("m_Sequence")
        .Doc("The running sequence");
    // The chain adds no members, so the settings are not reachable as script fields through this
    // binding.
    b.Class<CJumpLoopAnimation>("CJumpLoopAnimation")
        .Doc("Settings of a jump loop (no tween of its own)")
        .Base<Component>();

    // m_Timer is writable, so a script can stretch or shorten a running countdown: writing 3
    // leaves three more seconds before the node hides.
    b.Class<CDelayHideObject>("CDelayHideObject")
        .Doc("Hides its node a set time after each enable")
        .Base<Component>()
        .Field<&CDelayHideObject::m_Timer>("m_Timer")
        .Doc("Seconds left until it hides (0 or less: not counting)");
    // Unlike CFBLoopRotateTween, which goes back and forth and exposes its tween, this one offers
    // no tween handle to scripts.
    b.Class<CLoopRotateTween>("CLoopRotateTween")
        .Doc("Turns its node at a constant rate")
        .Base<Component>();
    // The phase of a sine repeats every 2 pi (about 6.28), so writing m_Value jumps to another
    // point of the swing. m_DeltaVec3 is a snapshot from Start: moving an end point afterwards
    // does not update it.
    b.Class<CLoopMoveTween>("CLoopMoveTween")
        .Doc("Swings its node between two points on a sine wave")
        .Base<Component>()
        .Field<&CLoopMoveTween::m_Value>("m_Value")
        .Doc("Current phase in radians")
        .Field<&CLoopMoveTween::m_DeltaVec3>("m_DeltaVec3")
        .Doc("Offset from the from point to the to point, taken at Start");
    // Float and shake are started and stopped separately, each on the node given to its own Set
    // call. Both stops return to fixed values, not to the pose the node had before, so a node with
    // an offset or a rotation of its own loses it.
    b.Class<CBubbleAnim>("CBubbleAnim")
        .Doc("A bubble that floats up and down and shakes after each gap")
        .Base<Component>()
        .Method<&CBubbleAnim::SetFloatAnim>("SetFloatAnim")
        .Doc("Starts the float bounce of node", "node, animSpeed, wave")
        .Method<&CBubbleAnim::StopFloat>("StopFloat")
        .Doc("Puts the float node back at (0, 0, 0)")
        .Method<&CBubbleAnim::SetShakeAnim>("SetShakeAnim")
        .Doc("Swings node shakeTimes sine periods of shakeDuration s after every shakeGap s", "node, shakeTimes, shakeGap, shakeDuration, shakeWave")
        .Method<&CBubbleAnim::StopShake>("StopShake")
        .Doc("Puts the shake node back to no rotation");
    b.Class<CResetSpine>("CResetSpine")
        .Doc("Shows the first pose of a skeleton's animation when enabled")
        .Base<Component>();
    // AddComponent is static because the object may have no flash yet: the script calls it on the
    // class and passes the object, then uses SetFlash on the component. The m_ChildMatList lambda
    // returns by value, so the script gets a copy of the list and can't add or remove materials
    // through it.
    b.Class<CModelColorFlash>("CModelColorFlash")
        .Doc("Flashes a model's materials by ramping a colour ratio")
        .Base<Component>()
        .Static<&CModelColorFlash::AddComponent>("AddComponent")
        .Doc("Adds the flash (collecting each mesh renderer's own material) unless there is one; sets the limits", "obj, min, max, speed")
        .Method<&CModelColorFlash::SetFlash>("SetFlash")
        .Doc("On: ramps \"_ColorRatio\" for duration s (0: until off); off: every material back to 0", "state, duration")
        .Property<[](const CModelColorFlash& c) { return c.m_ChildMatList; }>("m_ChildMatList")
        .Doc("The materials flashed");
    // Prefix, count and interval are read only because ChangeName sets them together from one
    // text: a count of 8 and an interval of 0.1 give a pass of 0.8 s. m_spriteIndex keeps counting
    // past the end: at 10 with 8 sprites, the next one shown is 10 % 8 = 2. Scripts learn only
    // whether an atlas is loaded, not the atlas itself.
    b.Class<CImageFrameAnimation>("CImageFrameAnimation")
        .Doc("A flip-book of sprites from an atlas bundle")
        .Base<Component>()
        .Method<&CImageFrameAnimation::ChangeName>("ChangeName")
        .Doc("\"atlas,prefix,count,interval\" loads the atlas (releasing another one); nil releases it", "param")
        .Method<&CImageFrameAnimation::UnloadAtlas>("UnloadAtlas")
        .Doc("Releases the loaded atlas")
        .ReadOnlyField<&CImageFrameAnimation::m_spriteIndex>("m_spriteIndex")
        .Doc("Sprites switched so far; the next one shown is this modulo the count")
        .ReadOnlyField<&CImageFrameAnimation::m_spriteNamePrefix>("m_spriteNamePrefix")
        .Doc("Sprite name prefix")
        .ReadOnlyField<&CImageFrameAnimation::m_spriteMaxIndex>("m_spriteMaxIndex")
        .Doc("Number of sprites")
        .ReadOnlyField<&CImageFrameAnimation::m_switchingIntervalBase>("m_switchingIntervalBase")
        .Doc("Seconds per sprite")
        .ReadOnlyField<&CImageFrameAnimation::m_isInited>("m_isInited")
        .Doc("True while enabled (set on enable, cleared on disable)")
        .Property<[](const CImageFrameAnimation& c) { return c.m_atlas != nullptr; }>("hasAtlas")
        .Doc("True while an atlas is loaded");
    // Scripts can read the outcome and the limits it is judged by, but can't override them here.
    b.Class<CUIVisibilityController>("CUIVisibilityController")
        .Doc("Hides the children of a content rectangle while they are off screen")
        .Base<Component>()
        .ReadOnlyField<&CUIVisibilityController::m_isVisible>("m_isVisible")
        .Doc("True while on screen")
        .ReadOnlyField<&CUIVisibilityController::m_maxX>("m_maxX")
        .Doc("Horizontal screen limit")
        .ReadOnlyField<&CUIVisibilityController::m_maxY>("m_maxY")
        .Doc("Vertical screen limit");
    // SaveCache and GetCache bind the free functions above, which translate between LuaRef and the
    // std::any of the component. The named objects and the cache are separate: HasKey and Length
    // look at the listed names, so a value saved by a script doesn't count there.
    b.Class<ReferGameObjects>("ReferGameObjects")
        .Doc("Objects by name for scripts, and a small cache of values")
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

    // Has no Component base: a script gets an entry from SetAnimation or GetCurrent, not from a
    // node. For a looping animation 2 s long, a trackTime of 5 corresponds to an animationTime of
    // 1. IsComplete concerns entries that don't loop.
    b.Class<TrackEntry>("TrackEntry")
        .Doc("One animation playing on a skeleton track")
        .Field<&TrackEntry::trackTime>("trackTime")
        .Doc("Seconds into the entry")
        .Field<&TrackEntry::timeScale>("timeScale")
        .Doc("Speed factor")
        .Field<&TrackEntry::loop>("loop")
        .Doc("Whether it loops")
        .ReadOnlyField<&TrackEntry::animationName>("animationName")
        .Doc("Name of the animation")
        .ReadOnlyField<&TrackEntry::animationEnd>("animationEnd")
        .Doc("Length of the animation in seconds")
        .ReadOnlyField<&TrackEntry::trackIndex>("trackIndex")
        .Doc("Track it plays on")
        .Property<&TrackEntry::AnimationTime>("animationTime")
        .Doc("Time within the animation (wrapped when looping)")
        .Method<&TrackEntry::IsComplete>("IsComplete")
        .Doc("True once a non-looping entry has reached its end");
    // The track functions belong to the animation state, and the lambdas call through state() so
    // that scripts needn't know of it. SetAnimation gives nil for an unknown name, so a script
    // that reads a field straight from the result raises a Lua error in that case; GetCurrent does
    // likewise on an empty track.
    b.Class<SkeletonAnimation>("SkeletonAnimation")
        .Doc("Plays skeletal animations on tracks")
        .Base<Component>()
        .Method<&SkeletonAnimation::SetAnimation>("SetAnimation")
        .Doc("Plays the animation on the track at once; nil for an unknown name", "track, name, loop")
        .Method<[](SkeletonAnimation& s, int track) { return s.state()->GetCurrent(track); }>("GetCurrent")
        .Doc("The entry playing on the track, or nil", "track")
        .Method<[](SkeletonAnimation& s, int track) { s.state()->ClearTrack(track); }>("ClearTrack")
        .Doc("Stops the track", "track")
        .Method<[](SkeletonAnimation& s) { s.state()->ClearTracks(); }>("ClearTracks")
        .Doc("Stops every track")
        .Method<&SkeletonAnimation::UpdateAnimation>("Update")
        .Doc("Advances the animation by a time", "deltaTime")
        .Property<&SkeletonAnimation::poseCount>("poseCount")
        .Doc("Number of poses applied so far");
}

} // namespace

// A new component needs two entries: a Register line here for the type registry, and a Class chain
// in one of the binders above for scripts.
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
    // The name stands for the whole group: this one callback binds every class in BindEffects,
    // including ReferGameObjects, TrackEntry and SkeletonAnimation.
    lua::AddBinding("CBubbleAnim", &BindEffects);
    lua::AddBinding("CUIParticleSystem", &BindParticles);
}

} // namespace tb
