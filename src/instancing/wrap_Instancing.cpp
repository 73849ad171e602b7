// Crowds and vertex animation for scripts: BRGSystem.Instance and its groups, the
// test hook that reads a group back (README.md), GPUAnimator and its clip records.

#include "src/instancing/BRGSystem.h"
#include "src/instancing/GPUAnimator.h"
#include "src/lua/Bind.h"
#include "src/resources/LuaAssets.h"

#include <cstring>

namespace tb {

namespace {

template <class T> std::shared_ptr<T> Shared(T* asset) {
    return asset ? std::static_pointer_cast<T>(asset->shared_from_this()) : nullptr;
}

void CreateGroup(BRGSystem& self, const std::string& name, Mesh* mesh, Material* mat, int maxInstanceCount, bool castShadows) {
    if (maxInstanceCount < 1) throw lua::ArgError(4, "maxInstanceCount must be at least 1");
    self.CreateBatchRendererGroup(name, Shared(mesh), Shared(mat), maxInstanceCount, castShadows);
}

void SetTransform(BRGSystem& s, std::string_view g, int id, Vector3 p, Vector3 f, Vector3 sc) { s.SetAgentTransform(g, id, p, f, sc); }
void SetTransformUp(BRGSystem& s, std::string_view g, int id, Vector3 p, Vector3 f, Vector3 sc, Vector3 up) {
    s.SetAgentTransformUp(g, id, p, f, sc, up);
}
void SetTransformAnim(BRGSystem& s, std::string_view g, int id, Vector3 p, Vector3 f, Vector3 sc, Vector4 anim) {
    s.SetAgentTransformAnim(g, id, p, f, sc, anim);
}

void SetInt(lua_State* L, const char* key, lua_Integer v) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, key);
}
void SetBool(lua_State* L, const char* key, bool v) {
    lua_pushboolean(L, v);
    lua_setfield(L, -2, key);
}
template <class V> void SetValue(lua_State* L, const char* key, const V& v) {
    lua::Stack<V>::Push(L, v);
    lua_setfield(L, -2, key);
}

// The test hook: a group's uploaded bytes, layout, culling answer and agents.
int GetTestInfo(lua_State* L) {
    const std::string name = lua::Stack<std::string>::Check(L, 2);
    const BRGContainer* group = BRGSystem::Instance().Find(name);
    if (!group || !group->IsInitialized()) {
        lua_pushnil(L);
        return 1;
    }
    const InstanceLayout& l = group->Layout();
    lua_createtable(L, 0, 12);
    const auto bytes = group->Buffer()->bytes();
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    lua_setfield(L, -2, "bytes");
    SetInt(L, "windowSize", l.windowSize);
    SetInt(L, "instancesPerWindow", l.perWindow);
    SetInt(L, "windowCount", l.windowCount);
    SetInt(L, "bufferSize", static_cast<lua_Integer>(l.totalSize));
    SetBool(L, "storageBuffer", l.kind == InstanceBufferKind::Storage);
    SetInt(L, "count", group->CurInstanceCount());
    SetInt(L, "capacity", group->MaxInstanceCount());
    SetInt(L, "itemIndex", group->ItemIndex());

    DrawCommandOutput out;
    group->OnPerformCulling(out);
    lua_createtable(L, 0, 3);
    lua_createtable(L, static_cast<int>(out.ranges.size()), 0);
    for (std::size_t i = 0; i < out.ranges.size(); ++i) {
        const DrawRange& r = out.ranges[i];
        lua_createtable(L, 0, 5);
        SetInt(L, "begin", r.drawCommandsBegin);
        SetInt(L, "count", r.drawCommandsCount);
        SetBool(L, "castShadows", r.filter.castShadows);
        SetInt(L, "layer", r.filter.layer);
        SetInt(L, "renderingLayerMask", r.filter.renderingLayerMask);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "ranges");
    lua_createtable(L, static_cast<int>(out.visibleInstances.size()), 0);
    for (std::size_t i = 0; i < out.visibleInstances.size(); ++i) {
        lua_pushinteger(L, out.visibleInstances[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "visible");
    lua_createtable(L, static_cast<int>(out.commands.size()), 0);
    for (std::size_t i = 0; i < out.commands.size(); ++i) {
        const DrawCommand& c = out.commands[i];
        lua_createtable(L, 0, 7);
        SetInt(L, "batch", c.batch);
        SetInt(L, "mesh", c.mesh);
        SetInt(L, "material", c.material);
        SetInt(L, "submesh", c.submesh);
        SetInt(L, "visibleOffset", c.visibleOffset);
        SetInt(L, "visibleCount", c.visibleCount);
        SetInt(L, "splitVisibilityMask", c.splitVisibilityMask);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "commands");
    lua_setfield(L, -2, "culling");

    const auto agents = group->Agents();
    lua_createtable(L, static_cast<int>(agents.size()), 0);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const ItemData& a = agents[i];
        lua_createtable(L, 0, 6);
        SetInt(L, "id", a.id);
        SetValue(L, "position", a.position);
        SetValue(L, "forward", a.forward);
        SetValue(L, "scale", a.scale);
        SetValue(L, "up", a.up);
        SetValue(L, "animaInfo", a.animaInfo);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "agents");
    return 1;
}

std::vector<MountInfo> MountsOf(std::optional<std::vector<MountInfo>> mounts) { return mounts ? std::move(*mounts) : std::vector<MountInfo>{}; }

void BindInstancing(lua::Binder& b) {
    b.Class<BRGSystem>("BRGSystem")
        .StaticProperty<[]() -> BRGSystem& { return BRGSystem::Instance(); }>("Instance")
        .Method<&BRGSystem::Init>("Init")
        .Method<&CreateGroup>("CreateBatchRendererGroup")
        .Method<&BRGSystem::AddAgent>("AddAgent")
        .Method<&BRGSystem::RemoveAgent>("RemoveAgent")
        .Method<&SetTransform, &SetTransformUp, &SetTransformAnim>("SetAgentTransform")
        .Method<&BRGSystem::Update>("Update")
        .Method<&BRGSystem::OnDestroy>("OnDestroy")
        .Raw<&GetTestInfo>("GetTestInfo");

    b.Class<TestBRGInfo>("TestBRGInfo")
        .Constructor<lua::Args<>>()
        .Property<[](const TestBRGInfo& t) { return t.mesh; }, [](TestBRGInfo& t, Mesh* m) { t.mesh = Shared(m); }>("mesh")
        .Property<[](const TestBRGInfo& t) { return t.material; },
                  [](TestBRGInfo& t, Material* m) { t.material = Shared(m); }>("material");

    b.Class<CustomVector3>("CustomVector3")
        .Value()
        .Constructor<lua::Args<>, lua::Args<float, float, float>>()
        .Field<&CustomVector3::x>("x")
        .Field<&CustomVector3::y>("y")
        .Field<&CustomVector3::z>("z");
    b.Class<MountInfo>("MountInfo")
        .Value()
        .Constructor<lua::Args<>>()
        .Field<&MountInfo::name>("name")
        .Field<&MountInfo::localPosition>("localPosition")
        .Field<&MountInfo::localEulerAngles>("localEulerAngles")
        .Field<&MountInfo::scale>("scale");
    b.Class<AnimationClipInfo>("AnimationClipInfo")
        .Value()
        .Factory<[](std::string name, int frameBegin, float length, float frameRate, std::optional<std::vector<MountInfo>> mounts) {
            return AnimationClipInfo(std::move(name), frameBegin, length, frameRate, MountsOf(std::move(mounts)));
        }>()
        .ReadOnlyField<&AnimationClipInfo::name>("name")
        .ReadOnlyField<&AnimationClipInfo::frameBegin>("frameBegin")
        .ReadOnlyField<&AnimationClipInfo::frameCount>("frameCount")
        .ReadOnlyField<&AnimationClipInfo::length>("length")
        .ReadOnlyField<&AnimationClipInfo::frameRate>("frameRate")
        .Field<&AnimationClipInfo::mountInfo>("mountInfo");

    b.Class<GPUAnimationData>("GPUAnimationData")
        .Base<Asset>()
        .Property<[](const GPUAnimationData& d) { return d.animationClips; }>("animationClips")
        .Property<[](const GPUAnimationData& d) { return d.mesh; }>("mesh")
        .Property<[](const GPUAnimationData& d) { return d.texture2D; }>("texture2D");

    b.Class<GPUAnimator>("GPUAnimator")
        .Factory<[](Renderer* mesh, std::vector<AnimationClipInfo> infos, int defaultAnimationIndex) {
            return std::make_shared<GPUAnimator>(Handle<Renderer>(mesh), infos, defaultAnimationIndex);
        }>()
        .Method<&GPUAnimator::PlayAnimation>("PlayAnimation")
        .Method<&GPUAnimator::OnUpdate>("OnUpdate")
        .Property<[](const GPUAnimator& a) { return a.CurrentAnimation() ? std::optional<std::string>(a.CurrentAnimation()->name) : std::nullopt; }>(
            "currentAnimation")
        .Property<&GPUAnimator::CurrentAnimationTime>("currentAnimationTime")
        .Property<&GPUAnimator::AnimationTime>("animationTime");
}

}  // namespace

void RegisterInstancingTypes() {
    TypeRegistry::Register<CMountScript>();
    (void)GPUAnimationDataKind();
    lua::AddBinding("BRGSystem", &BindInstancing);
}

}  // namespace tb
