/*
 * Checks the assets the renderer reads, without an engine or a backend: meshes going to JSON and
 * back, refused mesh documents, a bundle built and opened in memory, and pixel edits on a texture.
 * The bundle test runs the full path, from a writer's named entries through bytes to loaded
 * objects that refer to each other, and ends by closing the bundle while still holding one of
 * them.
 */
#include "engine/bundle/Bundle.h"
#include "engine/bundle/Decode.h"
#include "engine/bundle/Mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tb {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(MeshTest, JsonKeepsEveryAttributeAndSubMeshAndIndexWidthFollowsTheVertexCount) {
    auto m = std::make_shared<Mesh>("m");
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetColors({Color::white(), Color::black(), Color{1, 0, 0, 0.5f}});
    m->SetUV({{0, 0}, {1, 0}, {0, 1}});
    m->SetUV2({{0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1}});
    m->SetBindposes({Matrix4x4::identity()});
    // Bone index 0 needs the bind pose set just above; a document whose weights point past the
    // bind poses is refused, as the next test shows.
    m->SetBoneWeights(std::vector<BoneWeight>(3, BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    // Filling sub-mesh 1 first leaves sub-mesh 0 present but empty. That gap has to survive the
    // round trip, so the count is 2.
    ASSERT_TRUE(m->SetTriangles({0, 1, 2}, 1));
    // Both refused calls aim at sub-mesh 0, and its being empty after the round trip shows that
    // they left nothing behind.
    EXPECT_FALSE(m->SetTriangles({0, 1, 3}));  // past the vertices
    EXPECT_FALSE(m->SetTriangles({0, 1}));     // not whole triangles
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->indexFormat(), IndexFormat::UInt16);

    std::string error;
    auto back = Mesh::FromJson("m", m->ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->vertices().size(), 3u);
    EXPECT_EQ(back->uv2()[2].y, 1);
    EXPECT_EQ(back->colors()[2].a, 0.5f);
    EXPECT_EQ(back->boneWeights()[1].weight[0], 1);
    EXPECT_EQ(back->GetTriangles(1), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(back->GetTriangles(0).empty());
    // Extents are half the size: x runs from 0 to 1.
    EXPECT_EQ(back->bounds().extents.x, 0.5f);

    // More vertices than a 16-bit index can address (65536), so the format must widen; 69999 is
    // the last valid index.
    std::vector<Vector3> many(70000);
    auto big = std::make_shared<Mesh>("big");
    big->SetVertices(std::move(many));
    ASSERT_TRUE(big->SetTriangles({0, 1, 69999}));
    EXPECT_EQ(big->indexFormat(), IndexFormat::UInt32);
}

TEST(MeshTest, BadDocumentsAreRefusedWithTheirFault) {
    // Each document breaks one rule and is paired with a fragment of the message it must cause.
    // The third, for example, has one position but uses index 1, and the fourth names bone 3
    // without any bind pose.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"positions": [0, 0]})", "3 per entry"},
        {R"({"positions": [0, 0, 0], "uv": [0, 0, 1, 1]})", "2 entries for 1 positions"},
        {R"({"positions": [0, 0, 0], "submeshes": [[0, 0, 1]]})", "sub-mesh 0"},
        {R"({"positions": [0, 0, 0], "boneWeights": [3, 0, 0, 0, 1, 0, 0, 0]})", "no bind pose"},
        {R"({"positions": [0, "x", 0]})", "not a finite number"},
        {R"([1])", "JSON object"},
    };
    for (const auto& [doc, fault] : cases) {
        std::string error;
        EXPECT_FALSE(Mesh::FromJson("m", nlohmann::json::parse(doc), error)) << doc;
        EXPECT_NE(error.find(fault), std::string::npos) << doc << ": " << error;
    }
}

TEST(RenderAssetsTest, BundlesCarryMeshesSpriteBordersAndMaterialTextures) {
    BundleWriter w("art.bundle");
    const std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    w.Add("tex", AssetKind::Texture, EncodePng(4, 4, px));
    w.AddSpriteOfTexture("panel", "tex", {{"border", {1, 1, 1, 1}}});
    // "_Detail" names a texture the bundle doesn't hold: loading must still succeed, keeping the
    // name and giving a null texture. "_Color" has three numbers and gets an alpha of 1.
    w.Add("mat", AssetKind::Material, Bytes(R"({"shader": "Unlit/Texture", "properties": {"_MainTex": "tex", "_Detail": "elsewhere", "_Color": [1, 0, 0]}})"));
    w.Add("tri", AssetKind::Mesh, Bytes(R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "submeshes": [[0, 1, 2]]})"));
    std::string error;
    auto bytes = w.Build(error);
    ASSERT_TRUE(error.empty()) << error;
    auto opened = Bundle::OpenMemory(std::move(bytes), "art.bundle");
    ASSERT_TRUE(opened.bundle) << opened.error;
    auto& bundle = opened.bundle;

    auto sprite = bundle->Load<Sprite>("panel", AssetKind::Sprite);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Border(), (std::array<float, 4>{1, 1, 1, 1}));
    auto mat = bundle->Load<Material>("mat", AssetKind::Material);
    ASSERT_TRUE(mat);
    // Compares pointers: the material and a direct load must share one texture object, not two
    // copies.
    EXPECT_EQ(mat->GetTexture("_MainTex"), bundle->Load<Texture>("tex", AssetKind::Texture));
    EXPECT_EQ(mat->GetTexture("_Detail"), nullptr);
    EXPECT_EQ(mat->GetTextureName("_Detail"), "elsewhere");
    EXPECT_EQ(mat->GetVector("_Color"), (std::array<float, 4>{1, 0, 0, 1}));
    auto mesh = bundle->Load<Mesh>("tri", AssetKind::Mesh);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 3u);

    // The test still holds a shared pointer to the mesh, so the object itself survives; closing
    // has to mark it destroyed and empty its data.
    bundle->Close();
    EXPECT_TRUE(mesh->IsDestroyed());
    EXPECT_EQ(mesh->vertexCount(), 0);
}

TEST(RenderAssetsTest, TexturesTakePixelBlocksAndGrowInPlace) {
    Texture t("t", 2, 2);
    const std::vector<std::uint8_t> red{255, 0, 0, 255};
    const auto before = t.revision();
    t.SetPixels(1, 1, 1, 1, red);
    // The revision must grow with an edit, so that a copy made from older pixels can be recognised
    // as stale.
    EXPECT_GT(t.revision(), before);
    EXPECT_EQ(t.GetPixel(1, 1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    // A 2 × 2 block at (1, 1) of a 2 × 2 texture overlaps it in a single pixel.
    t.SetPixels(1, 1, 2, 2, std::vector<std::uint8_t>(16, 7));  // clipped to the texture
    EXPECT_EQ(t.GetPixel(1, 1)[0], 7);
    t.Resize(4, 3);
    // Pixels keep their coordinates, not their place in memory: (1, 1) is pixel 3 at width 2 and
    // pixel 5 at width 4. The added area is transparent.
    EXPECT_EQ(t.GetPixel(1, 1)[0], 7);
    EXPECT_EQ(t.GetPixel(3, 2)[3], 0);
    // Gives up the readable pixels, so Pixels() is empty from here on.
    t.MakeUnreadable();
    EXPECT_FALSE(t.isReadable());
    EXPECT_TRUE(t.Pixels().empty());
}

} // namespace
} // namespace tb
