/*
 * Builds small scenes from quads and cameras, steps the engine through the inherited RenderTest
 * fixture, then inspects the draw calls, cameras and lighting recorded in Frame(). Scene changes
 * show up there after a Step(), so each case finishes its setup first and reads the frame
 * afterwards. MakeQuad registers its nodes in a list that Sources() uses to turn recorded instance
 * ids back into node names, which lets draw order be compared as plain strings. The last case
 * needs no scene and exercises GraphicsBuffer directly.
 */
#include "tests/engine/render/RenderFixture.h"

#include "engine/log/Log.h"
#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"

#include <gmock/gmock.h>

#include <cstring>

namespace tb::test {
namespace {

// The corners lie 0.5 either side of the origin and the two triangles give six indices; the
// skinning and submesh cases depend on both numbers. EXPECT_TRUE is used because a fatal ASSERT
// cannot appear in a function that returns a value.
std::shared_ptr<Mesh> Quad(const std::string& name = "quad") {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    m->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_TRUE(m->SetTriangles({0, 1, 2, 0, 2, 3}));
    return m;
}

class WorldDrawTest : public RenderTest {
protected:
    // The quads share one mesh unless a case replaces it, so draws differ by node, position, layer
    // and material. Nodes added here become visible to Sources().
    Node* MakeQuad(const std::string& name, Vector3 pos, std::shared_ptr<Material> mat, int layer = 0) {
        Node* n = Node::Create(name);
        n->transform().SetPosition(pos);
        n->SetLayer(layer);
        n->AddComponent<MeshFilter>()->sharedMesh = mesh;
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
        made.push_back(n);
        return n;
    }
    // Cameras sit at z = -10, so a quad with a larger z is farther away. The default mask of -1
    // has every bit set and therefore includes each layer.
    Camera* MakeCamera(const std::string& name, float depth, int mask = -1) {
        Node* n = Node::Create(name);
        n->transform().SetPosition({0, 0, -10});
        auto* c = n->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }
    // The camera argument is a position in Frame().cameras, not a creation index. Names come out
    // in draw order, and a node drawn twice would appear twice. Draws from nodes that MakeQuad did
    // not create are left out.
    std::vector<std::string> Sources(int camera) const {
        std::vector<std::string> out;
        for (const auto& d : Frame().draws)
            if (d.pass == RenderPass::World && d.camera == camera)
                for (Node* n : made)
                    if (n->GetInstanceID() == d.source) out.push_back(n->name());
        return out;
    }
    // Sources() dereferences these pointers, so a node listed here has to stay alive until the
    // last call to it.
    std::vector<Node*> made;
    std::shared_ptr<Mesh> mesh = Quad();
    std::shared_ptr<Material> opaque = std::make_shared<Material>("opaque", "Unlit/Texture");
    std::shared_ptr<Material> glass = std::make_shared<Material>("glass", "Unlit/Transparent");
};

TEST_F(WorldDrawTest, CamerasDrawInDepthOrderAndSeeOnlyTheLayersOfTheirMask) {
    MakeQuad("world", {0, 0, 0}, opaque, 0);
    MakeQuad("ui3d", {1, 0, 0}, opaque, 5);
    // The camera with the higher depth is created first, so creation order alone cannot produce
    // the expected result.
    MakeCamera("overlay", 1, 1 << 5);
    MakeCamera("main", 0, 1 << 0);
    Step();
    ASSERT_EQ(Frame().cameras.size(), 2u);
    EXPECT_EQ(Frame().cameras[0].name, "main");
    EXPECT_EQ(Frame().cameras[1].name, "overlay");
    EXPECT_THAT(Sources(0), ::testing::ElementsAre("world"));
    EXPECT_THAT(Sources(1), ::testing::ElementsAre("ui3d"));
    // The main camera fills draw 0 with its single quad, so the overlay's draws begin at index 1
    // of the shared list.
    EXPECT_EQ(Frame().cameras[1].firstDraw, 1);
}

TEST_F(WorldDrawTest, OpaqueFirstThenTransparentBackToFront) {
    MakeCamera("main", 0);
    // With the camera at z = -10 the distances are 11, 18, 19 and 14. The wall is the farthest and
    // is created third, yet must come first because it is opaque; the glass then follows as 18,
    // 14, 11.
    MakeQuad("nearGlass", {0, 0, 1}, glass);
    MakeQuad("farGlass", {0, 0, 8}, glass);
    MakeQuad("wall", {0, 0, 9}, opaque);
    MakeQuad("midGlass", {0, 0, 4}, glass);
    Step();
    EXPECT_THAT(Sources(0), ::testing::ElementsAre("wall", "farGlass", "midGlass", "nearGlass"));
}

TEST_F(WorldDrawTest, RendererMaterialIsAnOwnCopyAndTheSharedOneStaysAsItWas) {
    opaque->SetVector("_Color", {1, 0, 0, 1});
    Node* a = MakeQuad("a", {0, 0, 0}, opaque);
    Node* b = MakeQuad("b", {1, 0, 0}, opaque);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto own = ra->material();
    EXPECT_EQ(ra->material(), own);  // made once
    // Changing the copy after it was taken shows that the two materials no longer share property
    // storage: the shared one must still hold red.
    own->SetVector("_Color", {0, 0, 1, 1});
    EXPECT_EQ(own->Name(), "opaque (Instance)");
    EXPECT_EQ(opaque->GetVector("_Color"), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), opaque);
    MakeCamera("main", 0);
    Step();
    ASSERT_EQ(Frame().draws.size(), 2u);
    // Both comparisons are by pointer, so a draw has to carry the renderer's own copy itself and
    // not just an equal material.
    EXPECT_EQ(Frame().draws[0].material, own);
    EXPECT_EQ(Frame().draws[1].material, opaque);
}

TEST_F(WorldDrawTest, EachSubMeshDrawsWithItsMaterialAndCarriesTheLightmapOfItsRenderer) {
    auto two = Quad("two");
    // Submesh 1 gets a single triangle, so its three indices tell its draw apart from the six of
    // submesh 0.
    ASSERT_TRUE(two->SetTriangles({0, 2, 3}, 1));
    Node* n = MakeQuad("n", {0, 0, 0}, opaque);
    n->GetComponent<MeshFilter>()->sharedMesh = two;
    auto* r = n->GetComponent<MeshRenderer>();
    auto second = std::make_shared<Material>("second", "Lit/Simple");
    // Materials pair with submeshes by position: "second" belongs to submesh 1.
    r->SetSharedMaterials({opaque, second});
    r->lightmapIndex = 1;
    r->lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0};
    auto lm = std::make_shared<Texture>("lm", 2, 2);
    LightmapSettings::lightmaps = {{nullptr, nullptr}, {lm, nullptr}};
    MakeCamera("main", 0);
    Step();
    // The lightmap list is static and would leak into later tests. It is cleared before the ASSERT
    // lines because a failing ASSERT returns from the test at once. The recorded frame must still
    // hold both entries afterwards.
    LightmapSettings::lightmaps.clear();
    ASSERT_EQ(Frame().draws.size(), 2u);
    EXPECT_EQ(Frame().draws[0].indexCount, 6);
    EXPECT_EQ(Frame().draws[1].indexCount, 3);
    EXPECT_EQ(Frame().draws[1].shader->name, "Lit/Simple");
    EXPECT_EQ(Frame().draws[1].lightmapIndex, 1);
    EXPECT_EQ(Frame().draws[1].lightmapScaleOffset.x, 0.5f);
    ASSERT_EQ(Frame().lighting.lightmaps.size(), 2u);
    EXPECT_EQ(Frame().lighting.lightmaps[1], lm);
}

TEST_F(WorldDrawTest, AnUnknownShaderDrawsWithTheErrorShaderAfterOneWarning) {
    std::vector<std::string> warnings;
    // The listener captures a local vector by reference, so it has to be removed before the test
    // can return, including through a failed ASSERT.
    const int id = Log::AddListener([&](const std::string& text, const std::string&, LogLevel level) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    MakeQuad("odd", {0, 0, 0}, std::make_shared<Material>("odd", "Custom/Missing"));
    MakeCamera("main", 0);
    // Three frames draw the same material, so a warning issued per frame would give three entries
    // instead of one.
    Step(3);
    Log::RemoveListener(id);
    ASSERT_EQ(Frame().draws.size(), 1u);
    EXPECT_EQ(Frame().draws[0].shader->name, "Hidden/Error");
    EXPECT_THAT(warnings, ::testing::ElementsAre("render: no shader named \"Custom/Missing\"; drawn with \"Hidden/Error\""));
}

TEST_F(WorldDrawTest, SkinnedMeshesFollowTheirBones) {
    auto m = Quad("skin");
    // Each vertex follows bone 0 with full weight, and the identity bind pose adds no offset, so
    // the bone's transform alone decides where the vertices land.
    m->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    m->SetBindposes({Matrix4x4::identity()});
    Node* bone = Node::Create("bone");
    Node* n = Node::Create("body");
    auto* smr = n->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = m;
    smr->bones = {Handle<Node>(bone)};
    smr->SetSharedMaterial(opaque);
    bone->transform().SetPosition({3, 0, 0});
    MakeCamera("main", 0);
    Step();
    ASSERT_EQ(Frame().draws.size(), 1u);
    ASSERT_EQ(Frame().draws[0].skinned, 0);
    // The bone was moved to x = 3 while the body stayed put: -0.5 + 3 = 2.5 for corner 0 and 0.5 +
    // 3 = 3.5 for corner 2.
    EXPECT_FLOAT_EQ(Frame().skinned[0].positions[0].x, 2.5f);
    EXPECT_FLOAT_EQ(Frame().skinned[0].positions[2].x, 3.5f);
}

TEST_F(WorldDrawTest, DrawGroupsAnswerCullingWithInstancedCommandsReadingTheirBatchWindow) {
    MakeCamera("main", 0);
    MakeCamera("second", 1, 1 << 3);  // does not see layer 0: the group's range is not drawn there
    // 1000 * 112 / 4 gives 28000 elements of 4 bytes, or 112000 bytes in total. The _BaseColor
    // offset of 96000 used below falls inside that.
    auto buffer = std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Raw, 1000 * 112 / 4, 4);
    // The callback captures these ids by reference, so it sees the values assigned after the group
    // is constructed. They must be filled in before Step() runs the culling.
    BatchID batch = kInvalidID;
    MeshID meshId = kInvalidID;
    MaterialID matId = kInvalidID;
    std::vector<int> cullMasks;
    // The group is declared after the locals its callback captures, so it is destroyed before
    // them.
    DrawGroup group([&](const CullingContext& ctx, DrawCommandOutput& out) {
        cullMasks.push_back(ctx.cullingMask);
        out.ranges.push_back({0, 3, {}});
        for (int i = 0; i < 5; ++i) out.visibleInstances.push_back(i);
        // The last two numbers select a window of the visible list: start 0 with 3 instances, then
        // start 3 with 2, which ends exactly at the list's 5 entries. The third command would
        // reach 3 + 9 = 12.
        out.commands.push_back({batch, matId, meshId, 0, 0, 3});
        out.commands.push_back({batch, matId, meshId, 0, 3, 2});
        out.commands.push_back({batch, matId, meshId, 0, 3, 9});  // past the visible list: dropped
    });
    meshId = group.RegisterMesh(mesh);
    matId = group.RegisterMaterial(std::make_shared<Material>("crowd", "Instanced/Unlit"));
    EXPECT_EQ(group.RegisterMesh(mesh), meshId);
    batch = group.AddBatch({{"_ObjectToWorld", kPerInstanceBit | 0}, {"_BaseColor", kPerInstanceBit | 96000}}, buffer);
    ASSERT_NE(batch, kInvalidID);
    // A window 16 bytes longer than the buffer must be refused with the invalid id.
    EXPECT_EQ(group.AddBatch({}, buffer, 0, std::uint32_t(buffer->sizeBytes() + 16)), kInvalidID);
    Step();
    // Culling is asked once per camera in depth order, so the callback also runs for the camera
    // whose mask excludes the group. The two draws counted next therefore come from the first
    // camera.
    EXPECT_THAT(cullMasks, ::testing::ElementsAre(-1, 1 << 3));
    ASSERT_EQ(Frame().draws.size(), 2u);
    const DrawCall& d = Frame().draws[0];
    EXPECT_EQ(d.instanceCount, 3);
    EXPECT_EQ(d.visibleStart, 0);
    EXPECT_EQ(Frame().draws[1].instanceCount, 2);
    EXPECT_EQ(Frame().draws[1].visibleStart, 3);
    ASSERT_EQ(d.buffers.size(), 1u);
    EXPECT_EQ(d.buffers[0].name, "InstanceData");
    EXPECT_EQ(d.buffers[0].buffer, buffer);
    ASSERT_EQ(d.metadata.size(), 2u);
    EXPECT_EQ(d.metadata[1].value, kPerInstanceBit | 96000);
    EXPECT_EQ(d.shader->name, "Instanced/Unlit");

    // Removing the batch leaves commands that name it undrawn.
    group.RemoveBatch(batch);
    // The callback keeps emitting commands with the old batch id, since that variable is
    // unchanged. Another Step() is needed because Frame() still describes the previous one.
    Step();
    EXPECT_TRUE(Frame().draws.empty());
}

TEST(GraphicsBufferTest, WritesByteRangesAndRefusesOnesPastTheEnd) {
    GraphicsBuffer b(GraphicsBuffer::Target::Constant, 4, 16);
    EXPECT_EQ(b.sizeBytes(), 64u);
    const std::vector<float> four{1, 2, 3, 4};
    EXPECT_TRUE(b.SetData(std::span<const float>(four), 16));
    EXPECT_TRUE(b.SetData(std::span<const float>(four), 48));
    // The dirty range is one span covering both writes, 16 to 32 and 48 to 64, so it includes the
    // untouched bytes between them.
    EXPECT_EQ(b.dirtyBegin(), 16u);
    EXPECT_EQ(b.dirtyEnd(), 64u);
    // 52 + 16 = 68 runs past the 64 bytes; the write just before, at 48, ended exactly on the
    // limit.
    EXPECT_FALSE(b.SetData(std::span<const float>(four), 52));
    float read[4];
    std::memcpy(read, b.bytes().data() + 48, 16);
    // Had the refused write gone through, even partly, the float at byte 60 would be 3, so reading
    // 4 shows that nothing was stored.
    EXPECT_EQ(read[3], 4);
    b.MarkClean();
    EXPECT_EQ(b.dirtyBegin(), b.dirtyEnd());
}

} // namespace
} // namespace tb::test
