// Saved lightmap records, UV2 put back, and shaders resolved again.

#include "src/meshtools/CBindUV2Data.h"
#include "src/meshtools/CPrefabLightmapData.h"
#include "src/meshtools/CReloadShader.h"

#include "engine/render/Lighting.h"
#include "engine/render/Shader.h"

#include "SceneFixture.h"

namespace tb {
namespace {

// Checks that lightmap records, second UV sets and shaders can be put back on a node tree.
// SaveLightmap stores renderer indices, scale-offsets and the current textures under a name, and
// LoadLightmap writes them back to the renderers and to LightmapSettings. That lightmap list is
// static and shared between tests, so the fixture empties it before and after each one. The tests
// alter the live state between saving and loading, so a matching value afterwards must have come
// from the record.
class Lightmaps : public test::PartsScene {
protected:
    void SetUp() override { LightmapSettings::lightmaps.clear(); }
    void TearDown() override { LightmapSettings::lightmaps.clear(); }
    static std::shared_ptr<Texture> Tex(const std::string& name) { return std::make_shared<Texture>(name, 2, 2); }
};

TEST_F(Lightmaps, SaveKeepsTheNewestRecordAndLoadPutsItBack) {
    Node* root = Node::Create("house");
    auto* data = root->AddComponent<CPrefabLightmapData>();
    auto* lit = Part(root, "lit", "Wall 1")->GetComponent<MeshRenderer>();
    auto* unlit = Part(root, "unlit", "Wall 2")->GetComponent<MeshRenderer>();
    Node* hidden = Part(root, "hidden", "Wall 3");
    hidden->SetActive(false);
    auto* hiddenR = hidden->GetComponent<MeshRenderer>();
    lit->lightmapIndex = 1;
    lit->lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0};
    hiddenR->lightmapIndex = 0;
    const auto day0 = Tex("day0"), day1 = Tex("day1");
    LightmapSettings::lightmaps = {{day0, nullptr}, {day1, nullptr}};

    data->SaveLightmap("day");
    lit->lightmapIndex = 0;
    // The index changed from 1 to 0 between the two saves, so finding 0 in the only record shows
    // that the second save replaced the first under the same name.
    data->SaveLightmap("day");   // replaces the first
    ASSERT_EQ(data->mLightmapInfo.size(), 1u);
    const LightmapInfo& rec = data->mLightmapInfo[0];
    // The two entries are lit and hidden. An index of 0 counts as lightmapped, so only the
    // renderer whose index was never set is left out.
    ASSERT_EQ(rec.rendererInfoList.size(), 2u) << "the unlit renderer is not recorded; inactive ones are";
    EXPECT_EQ(rec.rendererInfoList[0].renderer.get(), lit);
    EXPECT_EQ(rec.rendererInfoList[0].lightmapIndex, 0);
    EXPECT_EQ(rec.rendererInfoList[1].renderer.get(), hiddenR);
    ASSERT_EQ(rec.lightmapTexs.size(), 2u);
    EXPECT_EQ(rec.lightmapTexs[1], day1);

    // A change of scene, then the record comes back: indices, scale-offsets and textures.
    lit->lightmapIndex = 5;
    lit->lightmapScaleOffset = {};
    unlit->lightmapIndex = -1;
    const auto other = Tex("other");
    LightmapSettings::lightmaps = {{other, other}};
    // Set to a different mode from the one expected at the end, so the final check shows that
    // LoadLightmap changes the mode as well as the textures.
    LightmapSettings::lightmapsMode = LightmapsMode::CombinedDirectional;
    data->LoadLightmap("day");
    EXPECT_EQ(lit->lightmapIndex, 0);
    EXPECT_EQ(lit->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0.25f, 0));
    EXPECT_EQ(unlit->lightmapIndex, -1) << "never recorded, never touched";
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, day0);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapDir, nullptr);
    EXPECT_EQ(LightmapSettings::lightmapsMode, LightmapsMode::NonDirectional);
}

TEST_F(Lightmaps, UnknownNamesEmptyRecordsAndDestroyedRenderers) {
    Node* root = Node::Create("shed");
    auto* data = root->AddComponent<CPrefabLightmapData>();
    const auto scene = Tex("scene");
    LightmapSettings::lightmaps = {{scene, nullptr}};
    data->SaveLightmap("empty");   // no lightmapped renderer: an empty list with the texture
    ASSERT_EQ(data->mLightmapInfo[0].lightmapTexs.size(), 1u);
    LightmapSettings::lightmaps = {};
    data->LoadLightmap("empty");
    EXPECT_TRUE(LightmapSettings::lightmaps.empty()) << "an empty renderer list leaves the scene alone";
    // A name with no record must simply return. Nothing is asserted, so the test only requires the
    // call to come back without failing.
    data->LoadLightmap("never saved");

    Node* part = Part(root, "p", "Wall 1");
    part->GetComponent<MeshRenderer>()->lightmapIndex = 0;
    LightmapSettings::lightmaps = {{scene, nullptr}};
    data->SaveLightmap("gone");
    Node::Destroy(part);
    engine.Tick();
    // Emptied so that the single texture found after loading can only come from the record.
    LightmapSettings::lightmaps = {};
    data->LoadLightmap("gone");   // the entry is skipped, the textures still come back
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 1u);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, scene);
}

TEST_F(Lightmaps, UV2IsPutBackOnlyWhenTheCountMatches) {
    struct Case {
        bool shared;
        std::size_t count;
        bool written;
    } cases[] = {{true, 4, true}, {false, 4, true}, {true, 3, false}, {false, 5, false}};
    // The quad has four vertices, so a count of 4 matches while 3 and 5 miss it on either side.
    // Matching data is tried with isShared on and off, because that decides which mesh receives
    // it.
    for (const auto& c : cases) {
        Node* n = Node::Create("part");
        // The node is inactive while the component is added and filled in, so isShared and uv2Data
        // are already set when activation makes it act.
        n->SetActive(false);
        auto mesh = Quad();
        // Zeros give uv2()[2] a value to read in the cases where nothing is written, and one that
        // differs from the test data.
        mesh->SetUV2(std::vector<Vector2>(4, Vector2{}));
        n->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* bind = n->AddComponent<CBindUV2Data>();
        bind->isShared = c.shared;
        bind->uv2Data = std::make_shared<CPersistentUV2>();
        bind->uv2Data->uv2.assign(c.count, Vector2{0.5f, 0.25f});
        n->SetActive(true);   // made: the component acts once
        const auto drawn = n->GetComponent<MeshFilter>()->sharedMesh;
        EXPECT_EQ(drawn->uv2()[2] == Vector2(0.5f, 0.25f), c.written) << c.count;
        EXPECT_EQ(mesh->uv2()[2] == Vector2(0.5f, 0.25f), c.written && c.shared) << "the shared mesh changes only when shared";
        // A separate mesh appears only for matching data with isShared off. In the {false, 5} case
        // nothing is written, so no copy is made and the part still draws the original.
        EXPECT_EQ(drawn == mesh, c.shared || !c.written);
    }
}

TEST_F(Lightmaps, ShaderReloadResolvesMaterialsByName) {
    (void)ShaderRegistry::Instance();   // built-in shaders in
    Node* root = Node::Create("fx");
    auto* reload = root->AddComponent<CReloadShader>();
    Part(root, "a", "Wall 1");
    Node* deep = Node::Create("deep", root);
    Part(deep, "b", "Wall 2");
    // The shader name is the same before and after a reload, so the revision number is what shows
    // that the material was resolved again. Mat returns the cached material that Part gave to the
    // renderer.
    const auto before = Mat("Wall 1")->revision();
    // One part is a direct child and the other sits under "deep", so a count of 2 shows that the
    // whole subtree is searched.
    EXPECT_EQ(reload->ReloadShader(), 2);
    EXPECT_GT(Mat("Wall 1")->revision(), before);
    EXPECT_EQ(Mat("Wall 2")->Shader(), "Lit/Simple");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST_F(Lightmaps, AnInstantiatedCopyRestoresItsOwnRenderers) {
    // The template is lit and recorded; its copy made at run time gets the record back.
    Node* tpl = Node::Create("house");
    auto* data = tpl->AddComponent<CPrefabLightmapData>();
    Node* wall = Part(tpl, "wall", "Wall 1");
    wall->GetComponent<MeshRenderer>()->lightmapIndex = 0;
    wall->GetComponent<MeshRenderer>()->lightmapScaleOffset = {0.5f, 0.5f, 0, 0.5f};
    const auto baked = Tex("baked");
    LightmapSettings::lightmaps = {{baked, nullptr}};
    data->SaveLightmap("night");

    Node* copy = Node::Instantiate(*tpl, nullptr, false);
    auto* copyWall = copy->Find("wall")->GetComponent<MeshRenderer>();
    copyWall->lightmapIndex = -1;   // as a copy made in another scene
    EXPECT_EQ(copyWall->sharedMaterial(), Mat("Wall 1")) << "the copy draws with the original's material";
    // Instantiating copies the nodes and components but not the mesh: both filters point to the
    // same one.
    EXPECT_EQ(copy->Find("wall")->GetComponent<MeshFilter>()->sharedMesh, wall->GetComponent<MeshFilter>()->sharedMesh);
    LightmapSettings::lightmaps.clear();
    // Called on the copy's own component, whose record must now refer to the copy's renderers. If
    // it still pointed at the template's wall, copyWall would keep its -1.
    copy->GetComponent<CPrefabLightmapData>()->LoadLightmap("night");
    EXPECT_EQ(copyWall->lightmapIndex, 0);
    EXPECT_EQ(copyWall->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0, 0.5f));
    // The list was cleared after the copy was made, so this entry was restored from the record
    // that the copy carries.
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 1u);
    EXPECT_EQ(wall->GetComponent<MeshRenderer>()->lightmapIndex, 0) << "the template's own renderer is not the copy's";
}

}  // namespace
}  // namespace tb
