// Crowds and animators as scripts use them: real Lua, the recording renderer, the
// read-back hook.

#include "src/instancing/BRGSystem.h"
#include "src/instancing/GPUAnimator.h"
#include "src/lua/Bind.h"
#include "src/resources/LuaAssets.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace tb {
// Declared in tb and outside the unnamed namespace; inside it they would name different functions
// that have no definition.
void RegisterInstancingTypes();
void RegisterResourceTypes();
namespace {

// Gives each test an engine with a recording renderer and a Lua state whose globals are mesh, mat,
// brg and f. The crowd system behind brg is one shared instance, so TearDown shuts it down to keep
// groups from leaking into the next test.
class CrowdLua : public ::testing::Test {
protected:
    // Runs once, before the first fixture object is built, so the types are registered before any
    // of these Lua states exists.
    static void SetUpTestSuite() {
        RegisterResourceTypes();
        RegisterInstancingTypes();
    }
    Engine engine{EngineOptions{.fixedFrameTime = 1.0 / 60}};
    RenderSystem render{std::make_unique<RecordingBackend>()};
    lua::State lua;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("cube");
    std::shared_ptr<Material> mat = std::make_shared<Material>("crowd", "Instanced/Crowd");

    void SetUp() override {
        render.Attach(engine);
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 1, 2});
        lua::PushObject<Mesh>(lua.Get(), mesh.get());
        lua_setglobal(lua.Get(), "mesh");
        lua::PushObject<Material>(lua.Get(), mat.get());
        lua_setglobal(lua.Get(), "mat");
        // f reads a little-endian float at a byte offset counted from 0; string.unpack counts from
        // 1, hence the + 1. This lets the tests use the same offsets as InstanceLayout.
        lua.DoString(R"(
            brg = BRGSystem.Instance
            brg:Init()
            function f(bytes, offset) return (string.unpack("<f", bytes, offset + 1)) end
        )");
    }
    // TearDown runs before the fixture's members are destroyed, so the groups go while the
    // renderer, mesh and material still exist.
    void TearDown() override { BRGSystem::Instance().OnDestroy(); }
};

// Slots and ids differ here: agent 1 is removed, so agents 2 and 3 fill slots 0 and 1. A slot's
// default place follows its one-based position in the group, so agent 2 stands at (0, 0, 1).
// Translation is floats 9..11 of a 12-float matrix, after the three axes; for 1000 instances the
// inverse matrices begin at byte 48000 and the float4 values at 96000.
TEST_F(CrowdLua, AgentsFromScriptsReachTheBufferAtTheirOffsets) {
    lua.DoString(R"(
        brg:CreateBatchRendererGroup("sheep", mesh, mat, 1000, true)
        local a = brg:AddAgent("sheep", Vector3(9, 9, 9), Vector3(0, 0, 1), Vector3(5, 5, 5))
        assert(a == 1, "first id " .. a)
        brg:RemoveAgent("sheep", a)
        local b = brg:AddAgent("sheep", Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 1, 1))
        assert(b == 2, "ids are never reused: " .. b)
        local c = brg:AddAgent("sheep", Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 1, 1))
        assert(brg:AddAgent("nobody", Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 1, 1)) == -1)
        brg:SetAgentTransform("sheep", c, Vector3(4, 5, 6), Vector3(0, 0, 1), Vector3(2, 2, 2), Vector4(10, 20, 30, 40))
        brg:SetAgentTransform("nobody", c, Vector3(4, 5, 6), Vector3(0, 0, 1), Vector3(2, 2, 2))
        brg:Update()

        local info = brg:GetTestInfo("sheep")
        assert(info.storageBuffer and info.windowCount == 1 and info.bufferSize == 112000, "layout")
        assert(#info.bytes == 112000)
        -- agent b never moved: slot 0 stands at (1 div 10, 0, 1 mod 10)
        assert(f(info.bytes, 9 * 4) == 0 and f(info.bytes, 11 * 4) == 1, "default place of the first agent")
        -- agent c in slot 1: translation, inverse and float4
        assert(f(info.bytes, 48 + 9 * 4) == 4 and f(info.bytes, 48 + 10 * 4) == 5 and f(info.bytes, 48 + 11 * 4) == 6)
        assert(f(info.bytes, 96000 + 16) == 10 and f(info.bytes, 96000 + 28) == 40, "the float4 at 96000")
        assert(math.abs(f(info.bytes, 48000) - f(info.bytes, 0)) < 1e-5, "a unit rotation is its own inverse's transpose")
        assert(info.count == 2 and info.capacity == 1000 and info.itemIndex == 3)
        assert(info.agents[2].id == 3 and info.agents[2].animaInfo == Vector4(10, 20, 30, 40))

        local cull = info.culling
        assert(#cull.ranges == 1 and cull.ranges[1].count == 1 and cull.ranges[1].castShadows)
        assert(#cull.commands == 1 and cull.commands[1].visibleCount == 2 and cull.commands[1].visibleOffset == 0)
        assert(#cull.visible == 2 and cull.visible[1] == 0 and cull.visible[2] == 1)
        assert(brg:GetTestInfo("nobody") == nil)
    )");
    // The renderer asked the group too, through the engine's draw group.
    engine.Tick();
    // The buffer is sized for the capacity, not the agents present: 1000 * 112 bytes although only
    // two are left.
    const BRGContainer* group = BRGSystem::Instance().Find("sheep");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Buffer()->bytes().size(), 112000u);
}

// Without storage buffers the group is cut into windows of 146. Capacity 300 reserves three, but
// 147 agents need only two draw commands, of 146 and 1. The visible list holds 146 entries rather
// than 147, since slots are numbered within a window and both commands can use the same list. The
// last agent's default place is (147 div 10, 0, 147 mod 10) = (14, 0, 7).
TEST_F(CrowdLua, ConstantBufferWindowsAndErrors) {
    (void)BRGSystem::Instance().Find("x");   // (the system is shared; every test starts from Init)
    RenderCaps caps;
    caps.storageBuffers = false;
    RenderSystem constant(std::make_unique<RecordingBackend>(8, caps));
    // Attached before the script creates its group, because the buffer layout is settled when the
    // group is made.
    constant.Attach(engine);
    lua.DoString(R"(
        brg:CreateBatchRendererGroup("cb", mesh, mat, 300, false)
        for i = 1, 147 do brg:AddAgent("cb", Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 1, 1)) end
        brg:Update()
        local info = brg:GetTestInfo("cb")
        assert(not info.storageBuffer and info.instancesPerWindow == 146 and info.windowCount == 3, "P and windows")
        assert(info.bufferSize == 3 * 16384)
        local cull = info.culling
        assert(#cull.commands == 2 and cull.commands[1].visibleCount == 146 and cull.commands[2].visibleCount == 1)
        assert(#cull.visible == 146)
        -- the 147th agent opens window 2 at slot 0: its place (14, 0, 7) sits at 16384 + 36
        assert(f(info.bytes, 16384 + 36) == 14 and f(info.bytes, 16384 + 44) == 7, "window 2, slot 0")
        brg:RemoveAgent("cb", 999)
        local ok, err = pcall(brg.CreateBatchRendererGroup, brg, "bad", mesh, mat, 0, false)
        assert(not ok and err:find("maxInstanceCount"), err)
        brg:OnDestroy()
        assert(brg:GetTestInfo("cb") == nil)
    )");
    // This render system is a local that dies before the fixture's engine, so it leaves the engine
    // first. The script has already called OnDestroy, and TearDown calls it again, so a second
    // shutdown must be harmless.
    constant.Detach();
}

// Thirty updates of 1/60 s at 30 fps make 15 frames, and half a second of "run" at 24 fps adds 12,
// giving 27 with first row 45. The unknown name "nothing" leaves "idle" playing, and default index
// 5 is refused for a list of two clips.
TEST_F(CrowdLua, AnimatorWritesIntoTheRenderersOwnMaterial) {
    Node* node = Node::Create("walker");
    node->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(mat);
    lua::PushObject<MeshRenderer>(lua.Get(), renderer);
    lua_setglobal(lua.Get(), "renderer");
    lua.DoString(R"(
        local clips = { AnimationClipInfo("idle", 0, 1.5, 30), AnimationClipInfo("run", 45, 1, 24) }
        assert(clips[1].frameCount == 45)
        anim = GPUAnimator(renderer, clips, 0)
        for i = 1, 30 do anim:OnUpdate(1 / 60) end
        assert(anim.animationTime == Vector4(15, 0, 1, 1), tostring(anim.animationTime))
        anim:PlayAnimation("nothing", true)
        assert(anim.currentAnimation == "idle")
        anim:PlayAnimation("run", true)
        anim:OnUpdate(0.5)
        assert(anim.animationTime == Vector4(27, 45, 1, 1), tostring(anim.animationTime))
        local ok, err = pcall(GPUAnimator, renderer, clips, 5)
        assert(not ok and err:find("default clip index"), err)
    )");
    // Read after the script has run, because the animator replaces the material that was set on
    // the renderer above.
    const auto own = renderer->sharedMaterial();
    ASSERT_NE(own, mat) << "the renderer's own copy";
    EXPECT_EQ(own->GetVector("_AnimationTime"), (std::array<float, 4>{27, 45, 1, 1}));
    // The original material must stay untouched, or other renderers sharing it would take on this
    // walker's frame.
    EXPECT_FALSE(mat->HasProperty("_AnimationTime"));
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Checks the recorded draw calls themselves: how 300 agents split into draws, which byte range of
// the buffer each one binds, and where the shader is told to find each array.
TEST(CrowdDraw, OneInstancedDrawPerWindowReadsTheGroupsBuffer) {
    Engine engine{EngineOptions{.fixedFrameTime = 1.0 / 60}};
    RenderCaps caps;
    caps.storageBuffers = false;
    RenderSystem render(std::make_unique<RecordingBackend>(4, caps));
    render.Attach(engine);
    Node* camera = Node::Create("camera");
    camera->AddComponent<Camera>();
    camera->transform().SetPosition({0, 5, -20});
    auto mesh = std::make_shared<Mesh>("tri");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    auto mat = std::make_shared<Material>("crowd", shaders::kInstancedCrowd);
    // A separate system, not the shared instance, so this test has to shut it down itself.
    BRGSystem crowds;
    crowds.CreateBatchRendererGroup("g", mesh, mat, 300, false);
    for (int i = 0; i < 300; ++i) crowds.AddAgent("g", {}, {}, {});
    // Update packs the agents into the buffer, so it has to come before the Tick that draws them.
    crowds.Update();
    engine.Tick();

    const BRGContainer* group = crowds.Find("g");
    // These pointers reach into the renderer's last frame, so they are used only before the next
    // Tick. The count filter drops ordinary draws, which have an instance count of 1.
    std::vector<const DrawCall*> draws;
    for (const DrawCall& d : render.lastFrame().draws)
        if (d.instanceCount > 1) draws.push_back(&d);
    ASSERT_EQ(draws.size(), 3u);
    // 300 = 146 + 146 + 8.
    const int expected[] = {146, 146, 8};
    for (std::size_t w = 0; w < draws.size(); ++w) {
        const DrawCall& d = *draws[w];
        EXPECT_EQ(d.instanceCount, expected[w]);
        EXPECT_EQ(d.shader->name, shaders::kInstancedCrowd);
        ASSERT_EQ(d.buffers.size(), 1u);
        EXPECT_EQ(d.buffers[0].buffer, group->Buffer());
        // Each draw binds its own window, at byte 0, 16384 or 32768. The full window size is bound
        // even for the last one, which holds only 8 agents.
        EXPECT_EQ(d.buffers[0].offset, w * 16384);
        EXPECT_EQ(d.buffers[0].size, 16384u);
        ASSERT_EQ(d.metadata.size(), 3u);
        EXPECT_EQ(d.metadata[1].name, "_WorldToObject");
        // The offset is relative to the bound window, so it is the same in all three draws: 146 *
        // 48 = 7008 for the inverse matrices and 146 * 96 = 14016 for the third array. The flag
        // bit is combined with the offset in one value.
        EXPECT_EQ(d.metadata[1].value, kPerInstanceBit | 146 * 48);
        EXPECT_EQ(d.metadata[2].value, kPerInstanceBit | 146 * 96);
    }
    // The packed windows are marked for upload.
    EXPECT_EQ(group->Buffer()->dirtyBegin(), 0u);
    // The end of the dirty range is exclusive and covers the third window whole, 49152 bytes in
    // all.
    EXPECT_EQ(group->Buffer()->dirtyEnd(), 3u * 16384);

    // The engine ticks once more after the shutdown, so a group still registered for drawing would
    // show up in the new frame.
    crowds.OnDestroy();
    engine.Tick();
    for (const DrawCall& d : render.lastFrame().draws) EXPECT_EQ(d.instanceCount, 1) << "a shut-down group draws nothing";
}

}  // namespace
}  // namespace tb
