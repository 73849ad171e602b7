// Crowds and vertex animation for scripts: BRGSystem.Instance and its groups, the
// test hook that reads a group back (README.md), GPUAnimator and its clip records.

#include "src/instancing/BRGSystem.h"
#include "src/instancing/GPUAnimator.h"
#include "src/lua/Bind.h"
#include "src/resources/LuaAssets.h"

#include <cstring>

namespace tb {

namespace {

// Bound functions receive raw asset pointers. This joins the ownership the asset already has,
// where building a new shared_ptr from the raw pointer would delete it twice. The asset must
// already be held by a shared_ptr; null passes through as null.
template <class T> std::shared_ptr<T> Shared(T* asset) {
    return asset ? std::static_pointer_cast<T>(asset->shared_from_this()) : nullptr;
}

// Refuses a capacity below 1 before the crowd system is called, so the script gets an error tied
// to the argument. The 4 counts from name and leaves out self; it has to change if the parameters
// are reordered.
void CreateGroup(BRGSystem& self, const std::string& name, Mesh* mesh, Material* mat, int maxInstanceCount, bool castShadows) {
    if (maxInstanceCount < 1) throw lua::ArgError(4, "maxInstanceCount must be at least 1");
    self.CreateBatchRendererGroup(name, Shared(mesh), Shared(mat), maxInstanceCount, castShadows);
}

// These three forwarders give the binder one signature each for a single script name. They differ
// only in what follows the scale: nothing, a Vector3 for up, or a Vector4 for the animation
// values.
void SetTransform(BRGSystem& s, std::string_view g, int id, Vector3 p, Vector3 f, Vector3 sc) { s.SetAgentTransform(g, id, p, f, sc); }
void SetTransformUp(BRGSystem& s, std::string_view g, int id, Vector3 p, Vector3 f, Vector3 sc, Vector3 up) {
    s.SetAgentTransformUp(g, id, p, f, sc, up);
}
void SetTransformAnim(BRGSystem& s, std::string_view g, int id, Vector3 p, Vector3 f, Vector3 sc, Vector4 anim) {
    s.SetAgentTransformAnim(g, id, p, f, sc, anim);
}

// Expects the target table on top of the stack. Pushing the value moves the table to -2, and
// lua_setfield pops the value again, so the table is back on top for the next call. SetBool and
// SetValue keep the same contract.
void SetInt(lua_State* L, const char* key, lua_Integer v) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, key);
}
void SetBool(lua_State* L, const char* key, bool v) {
    lua_pushboolean(L, v);
    lua_setfield(L, -2, key);
}
// Handles types that have a lua::Stack specialisation; its Push has to leave exactly one value, or
// -2 would no longer be the table.
template <class V> void SetValue(lua_State* L, const char* key, const V& v) {
    lua::Stack<V>::Push(L, v);
    lua_setfield(L, -2, key);
}

// The test hook: a group's uploaded bytes, layout, culling answer and agents.
int GetTestInfo(lua_State* L) {
    // In a colon call the system itself is argument 1, so the name is argument 2. Argument 1 is
    // not read, as the group is looked up through Instance().
    const std::string name = lua::Stack<std::string>::Check(L, 2);
    const BRGContainer* group = BRGSystem::Instance().Find(name);
    // A group that exists but is not initialized also gives nil, and this test comes before its
    // layout and buffer are used.
    if (!group || !group->IsInitialized()) {
        lua_pushnil(L);
        return 1;
    }
    const InstanceLayout& l = group->Layout();
    // The sizes passed to lua_createtable only reserve room, so a field can be added without
    // changing them, though keeping them close avoids regrowth.
    lua_createtable(L, 0, 12);
    const auto bytes = group->Buffer()->bytes();
    // The explicit length matters because the data may contain zero bytes. Lua copies the string,
    // so the script holds a snapshot that later uploads do not change.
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

    // Asks the group for its draw commands at the moment of the call, into a fresh output, so a
    // script can inspect them without drawing a frame.
    DrawCommandOutput out;
    group->OnPerformCulling(out);
    // From here the stack nests: the result table, the culling table, one list, then one entry.
    // Each lua_rawseti or lua_setfield pops one finished level into the table beneath it, so a
    // missed or extra call would file everything after it in the wrong table.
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
        // Lua lists start at 1, hence i + 1. Values inside the entries, such as begin and
        // visibleOffset, are copied without that shift.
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
    // Files the finished culling table under the result, which is then on top again for the
    // agents.
    lua_setfield(L, -2, "culling");

    // Agents are listed in the group's own order, so a position in this list need not equal an
    // agent's id; the id is given separately.
    const auto agents = group->Agents();
    lua_createtable(L, static_cast<int>(agents.size()), 0);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const ItemData& a = agents[i];
        lua_createtable(L, 0, 6);
        SetInt(L, "id", a.id);
        SetValue(L, "position", a.position);
        // This is the forward the group stores. The packed matrices do not reflect it, because
        // PackBatchBufferJob::Compose uses a fixed direction.
        SetValue(L, "forward", a.forward);
        SetValue(L, "scale", a.scale);
        SetValue(L, "up", a.up);
        SetValue(L, "animaInfo", a.animaInfo);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "agents");
    return 1;
}

// Lets a script leave out the mounts: no value becomes an empty list. The argument is taken by
// value so that its contents can be moved out instead of copied.
std::vector<MountInfo> MountsOf(std::optional<std::vector<MountInfo>> mounts) { return mounts ? std::move(*mounts) : std::vector<MountInfo>{}; }

// Each Doc describes the entry just before it, so a new member has to be added together with its
// Doc; placing it between an existing entry and that entry's text would attach the text to the
// wrong one.
void BindInstancing(lua::Binder& b) {
    // Most methods are bound straight from the class. The local functions stand in where a script
    // call needs an argument check, raw pointers turned into shared ones, or several signatures
    // under one name. GetTestInfo is bound raw because it builds its result on the Lua stack
    // itself.
    b.Class<BRGSystem>("BRGSystem")
        .Doc("Crowds drawn in batches: named groups of many copies of one mesh")
        .StaticProperty<[]() -> BRGSystem& { return BRGSystem::Instance(); }>("Instance")
        .Doc("The one crowd system")
        .Method<&BRGSystem::Init>("Init")
        .Doc("Starts from no groups, shutting down any there were")
        .Method<&CreateGroup>("CreateBatchRendererGroup")
        .Doc("Makes a group drawing up to maxInstanceCount copies of a mesh", "name, mesh, material, maxInstanceCount, castShadows")
        .Method<&BRGSystem::AddAgent>("AddAgent")
        .Doc("Adds a copy to a group; returns its id (-1 for an unknown group)", "groupName, position, forward, scale")
        .Method<&BRGSystem::RemoveAgent>("RemoveAgent")
        .Doc("Removes a copy (unknown groups are ignored)", "groupName, agentId")
        .Method<&SetTransform, &SetTransformUp, &SetTransformAnim>("SetAgentTransform")
        .Doc("Moves a copy; an extra up vector or animation vector may follow the scale",
             "groupName, agentId, position, forward, scale | groupName, agentId, position, forward, scale, up | "
             "groupName, agentId, position, forward, scale, animInfo")
        .Method<&BRGSystem::Update>("Update")
        .Doc("Uploads every group's changes (call once per frame)")
        .Method<&BRGSystem::OnDestroy>("OnDestroy")
        .Doc("Shuts every group down")
        .Raw<&GetTestInfo>("GetTestInfo")
        .Doc("A group's counts as a table (nil for an unknown group)", "groupName");

    // The setters take raw pointers and convert them through Shared, so a null pointer is stored
    // as null.
    b.Class<TestBRGInfo>("TestBRGInfo")
        .Doc("A mesh and material pair for a crowd group")
        .Constructor<lua::Args<>>()
        .Doc("An empty pair")
        .Property<[](const TestBRGInfo& t) { return t.mesh; }, [](TestBRGInfo& t, Mesh* m) { t.mesh = Shared(m); }>("mesh")
        .Doc("The mesh")
        .Property<[](const TestBRGInfo& t) { return t.material; },
                  [](TestBRGInfo& t, Material* m) { t.material = Shared(m); }>("material")
        .Doc("The material");

    b.Class<CustomVector3>("CustomVector3")
        .Doc("Three numbers")
        .Value()
        .Constructor<lua::Args<>, lua::Args<float, float, float>>()
        .Doc("Zero, or from x, y, z", "x, y, z")
        .Field<&CustomVector3::x>("x")
        .Doc("x")
        .Field<&CustomVector3::y>("y")
        .Doc("y")
        .Field<&CustomVector3::z>("z")
        .Doc("z");
    // In baked clips the position, angle and scale lists run in parallel, one entry per frame
    // counted from the clip's own start. A script that edits one list should keep the others at
    // the same length.
    b.Class<MountInfo>("MountInfo")
        .Doc("A point where something is attached to an animated model")
        .Value()
        .Constructor<lua::Args<>>()
        .Doc("An empty mount point")
        .Field<&MountInfo::name>("name")
        .Doc("Mount point name")
        .Field<&MountInfo::localPosition>("localPosition")
        .Doc("Position relative to the model")
        .Field<&MountInfo::localEulerAngles>("localEulerAngles")
        .Doc("Rotation relative to the model, in degrees")
        .Field<&MountInfo::scale>("scale")
        .Doc("Scale of what is attached");
    // The fields that tie a clip to its texture rows are read-only, and only the mounts can be
    // replaced. A clip with frameBegin 30 and frameCount 20 covers rows 30 to 49. The factory
    // takes no frame count; the record supplies it.
    b.Class<AnimationClipInfo>("AnimationClipInfo")
        .Doc("One clip of a baked vertex animation")
        .Value()
        .Factory<[](std::string name, int frameBegin, float length, float frameRate, std::optional<std::vector<MountInfo>> mounts) {
            return AnimationClipInfo(std::move(name), frameBegin, length, frameRate, MountsOf(std::move(mounts)));
        }>()
        .Doc("A clip record", "name, frameBegin, length, frameRate, mountInfo")
        .ReadOnlyField<&AnimationClipInfo::name>("name")
        .Doc("Clip name")
        .ReadOnlyField<&AnimationClipInfo::frameBegin>("frameBegin")
        .Doc("First frame row in the baked texture")
        .ReadOnlyField<&AnimationClipInfo::frameCount>("frameCount")
        .Doc("Number of frames")
        .ReadOnlyField<&AnimationClipInfo::length>("length")
        .Doc("Length in seconds")
        .ReadOnlyField<&AnimationClipInfo::frameRate>("frameRate")
        .Doc("Frames per second")
        .Field<&AnimationClipInfo::mountInfo>("mountInfo")
        .Doc("Mount points per frame");

    // The properties have getters only, and the lambdas return by value. Reading animationClips
    // therefore copies the whole list, so a script that needs it often should keep the result.
    b.Class<GPUAnimationData>("GPUAnimationData")
        .Doc("A baked vertex animation: clips, mesh and frame texture")
        .Base<Asset>()
        .Property<[](const GPUAnimationData& d) { return d.animationClips; }>("animationClips")
        .Doc("The clips")
        .Property<[](const GPUAnimationData& d) { return d.mesh; }>("mesh")
        .Doc("The mesh")
        .Property<[](const GPUAnimationData& d) { return d.texture2D; }>("texture2D")
        .Doc("The texture holding the frames");

    // The starting index is passed on exactly as the script gives it, with no adjustment for Lua's
    // counting from 1. currentAnimation tests the clip pointer before reading its name, which is
    // how having no clip becomes nil.
    b.Class<GPUAnimator>("GPUAnimator")
        .Doc("Plays baked vertex animation clips on a renderer")
        .Factory<[](Renderer* mesh, std::vector<AnimationClipInfo> infos, int defaultAnimationIndex) {
            return std::make_shared<GPUAnimator>(Handle<Renderer>(mesh), infos, defaultAnimationIndex);
        }>()
        .Doc("An animator for a renderer's clips, starting with one of them", "renderer, clips, defaultAnimationIndex")
        .Method<&GPUAnimator::PlayAnimation>("PlayAnimation")
        .Doc("Makes a clip current by name (unknown names change nothing)", "name, isLoop")
        .Method<&GPUAnimator::OnUpdate>("OnUpdate")
        .Doc("Advances the clip and tells the shader the frame", "deltaTime")
        .Property<[](const GPUAnimator& a) { return a.CurrentAnimation() ? std::optional<std::string>(a.CurrentAnimation()->name) : std::nullopt; }>(
            "currentAnimation")
        .Doc("Name of the current clip (nil for none)")
        .Property<&GPUAnimator::CurrentAnimationTime>("currentAnimationTime")
        .Doc("Seconds into the current clip")
        .Property<&GPUAnimator::AnimationTime>("animationTime")
        .Doc("The frame vector last given to the shader");
}

}  // namespace

// BindInstancing is only handed over by address here, not run. The result of GPUAnimationDataKind
// is discarded, so that call is made purely for its effect.
void RegisterInstancingTypes() {
    TypeRegistry::Register<CMountScript>();
    (void)GPUAnimationDataKind();
    lua::AddBinding("BRGSystem", &BindInstancing);
}

}  // namespace tb
