// Mesh combining: the walk, grouping by material word, doors, exclusions, refresh and
// switching, for static and skinned parts.

#include "src/meshtools/CCombineMesh.h"

#include "SceneFixture.h"

#include <algorithm>

namespace tb {
namespace {

using Combine = test::PartsScene;

// Builds small node trees, runs the combining components over them and checks which parts were
// merged, hidden or left alone. Parts are grouped by the first word of their material name, so
// "Floor A" and "Floor B" share the group "Floor", and a group of two or more becomes one mesh
// while its source parts are deactivated. CCombineMesh is driven here by explicit MergeMesh or
// RefreshMergeMesh calls after a tick, while CCombineSkinnedMeshes has already merged once the
// tick returns. SetMergeMeshActive then switches between the merged object and its parts.
TEST_F(Combine, PartsOfOneMaterialWordMergeIntoOneWorldSpaceMesh) {
    Node* root = Node::Create("building");
    root->transform().SetLocalPosition({10, 0, 0});
    Node* a = Part(root, "a", "Floor A", {0, 0, 0});
    Node* b = Part(root, "b", "Floor B", {2, 0, 0});
    Node* lone = Part(root, "lone", "Roof 1");
    auto* c = root->AddComponent<CCombineMesh>();
    engine.Tick();
    c->RefreshMergeMesh();

    ASSERT_EQ(c->mergeObjs.size(), 1u);
    Node* merged = c->mergeObjs.Find("Floor")->get();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->name(), "MergeMesh");
    EXPECT_EQ(merged->parent(), root);
    EXPECT_TRUE(merged->activeSelf());
    // The merged node sits at world x 0.3 although its parent is at 10, so its local x is 0.3 - 10
    // = -9.7.
    EXPECT_EQ(merged->transform().localPosition(), Vector3(0.3f, 0, 0) - Vector3(10, 0, 0));
    EXPECT_EQ(merged->GetComponent<MeshRenderer>()->sharedMaterial(), Mat("Floor B")) << "the second part's material";
    const auto mesh = merged->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 12u);
    // world space: the building's offset plus each part's
    EXPECT_EQ(mesh->vertices()[1], Vector3(11, 0, 0));
    // Vertex 5 is corner 1 of the second quad: 10 for the building, 2 for the part and 1 for the
    // corner give 13.
    EXPECT_EQ(mesh->vertices()[5], Vector3(13, 0, 0));
    // Entry 6 is the first index of the second quad. It was 0 in the source mesh and moves up by
    // the four vertices of the first quad.
    EXPECT_EQ(mesh->GetTriangles(0)[6], 4u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(lone->activeSelf()) << "a group of one is never merged";
    EXPECT_EQ(c->objs.Find("Roof")->size(), 1u);
}

TEST_F(Combine, DoorsExclusionsAndPartsWithoutMaterialStayUntouched) {
    Node* root = Node::Create("house");
    Node* kept = Node::Create("kept", root);
    Part(kept, "k1", "Wall 1");
    Node* deep = Node::Create("deep", kept);
    Part(deep, "k2", "Wall 2");
    Part(root, "w1", "Wall 3");
    Part(root, "w2", "Wall 4");
    Part(root, "d1", "doorFrame 1");
    Part(root, "d2", "doorFrame 2");
    Part(root, "n1", "");
    Part(root, "n2", "");
    auto* c = root->AddComponent<CCombineMesh>();
    c->m_notMerge = {&kept->transform()};
    engine.Tick();
    c->MergeMesh();

    // The six are w1, w2, d1, d2, n1 and n2. Doors and parts without a material are therefore
    // walked, and dropped only when groups are formed.
    EXPECT_EQ(c->meshRenderers.size(), 6u) << "the excluded subtree is not walked";
    // Two door frames would be enough for a merge, so the missing group comes from the door rule
    // and not from the group size.
    EXPECT_EQ(c->objs.Find("doorFrame"), nullptr);
    EXPECT_TRUE(root->Find("d1")->activeSelf());
    EXPECT_TRUE(root->Find("n1")->activeSelf());
    EXPECT_TRUE(root->Find("kept/k1")->activeSelf());
    EXPECT_TRUE(root->Find("kept/deep/k2")->activeSelf());
    EXPECT_FALSE(root->Find("w1")->activeSelf());
    const auto mesh = c->mergeObjs.Find("Wall")->get()->GetComponent<MeshFilter>()->sharedMesh;
    // Two quads, w1 and w2. With k1 and k2 from the excluded subtree it would be 16.
    EXPECT_EQ(mesh->vertexCount(), 8);
}

TEST_F(Combine, RefreshRemergesHiddenPartsAndSkipsMergedObjects) {
    Node* root = Node::Create("set");
    Part(root, "a", "other 1");
    Part(root, "b", "other 2");
    Part(root, "c", "Stone 1");
    Part(root, "d", "Stone 2");
    auto* c = root->AddComponent<CCombineMesh>();
    engine.Tick();
    c->RefreshMergeMesh();
    Node* merged = c->mergeObjs.Find("other")->get();
    const auto first = merged->GetComponent<MeshFilter>()->sharedMesh;

    Part(root, "e", "other 3", {5, 0, 0});
    c->RefreshMergeMesh();
    EXPECT_EQ(c->mergeObjs.Find("other")->get(), merged) << "the merged object is reused";
    const auto second = merged->GetComponent<MeshFilter>()->sharedMesh;
    // A refresh assigns a new mesh to the reused object instead of editing the old one in place.
    EXPECT_NE(second, first);
    // Parts a and b were deactivated by the first merge, yet the refresh must collect them again:
    // three quads of four vertices make 12.
    EXPECT_EQ(second->vertexCount(), 12) << "the hidden parts and the new one";
    EXPECT_EQ(c->meshRenderers.size(), 5u) << "no merged object was walked";

    // Only "other" groups switch.
    c->SetMergeMeshActive(false);
    EXPECT_FALSE(merged->activeSelf());
    EXPECT_TRUE(root->Find("a")->activeSelf());
    EXPECT_FALSE(root->Find("c")->activeSelf());
    EXPECT_TRUE(c->mergeObjs.Find("Stone")->get()->activeSelf());
    c->SetMergeMeshActive(true);
    EXPECT_TRUE(merged->activeSelf());
    // Part e joined the group only at the refresh, and it is hidden along with the older members.
    EXPECT_FALSE(root->Find("e")->activeSelf());
}

TEST_F(Combine, ManyPartsTakeThirtyTwoBitIndices) {
    Node* root = Node::Create("big");
    auto big = std::make_shared<Mesh>("big");
    // One mesh of 40000 vertices still fits 16-bit indices, which end at 65535, but two together
    // make 80000 and do not.
    std::vector<Vector3> verts(40000);
    for (std::size_t i = 0; i < verts.size(); ++i) verts[i] = {float(i), 0, 0};
    big->SetVertices(verts);
    // The triangle uses the last vertex, so the merged copy of this index is the highest one
    // possible.
    big->SetTriangles({0, 1, 39999});
    for (const char* name : {"x", "y"}) {
        Node* n = Part(root, name, std::string("Big ") + name);
        n->GetComponent<MeshFilter>()->sharedMesh = big;
    }
    auto* c = root->AddComponent<CCombineMesh>();
    engine.Tick();
    c->MergeMesh();
    const auto mesh = c->mergeObjs.Find("Big")->get()->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_EQ(mesh->vertexCount(), 80000);
    EXPECT_EQ(mesh->indexFormat(), IndexFormat::UInt32);
    // Entry 5 is the last index of the second triangle: 39999 plus the 40000 vertices before it.
    EXPECT_EQ(mesh->GetTriangles(0)[5], 79999u);
}

TEST_F(Combine, SkinnedPartsMergeAtStartOnTheFirstPartsBones) {
    Node* root = Node::Create("body");
    Node* bone = Node::Create("bone", root);
    // Part() would add a plain MeshFilter and MeshRenderer, so skinned parts are built here. Each
    // of the four vertices has its full weight on bone 0, matching the single bindpose and the
    // single entry in bones.
    const auto skinned = [&](const std::string& name, const std::string& mat, bool active = true) {
        Node* n = Node::Create(name, root);
        auto* r = n->AddComponent<SkinnedMeshRenderer>();
        auto mesh = Quad(name);
        mesh->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
        mesh->SetBindposes({Matrix4x4::identity()});
        r->sharedMesh = mesh;
        r->bones = {bone};
        r->SetSharedMaterial(Mat(mat));
        n->SetActive(active);
        return n;
    };
    Node* a = skinned("a", "Body 1");
    Node* b = skinned("b", "Body 2");
    Node* off = skinned("off", "Body 3", false);
    skinned("hat", "Hat 1");
    auto* c = root->AddComponent<CCombineSkinnedMeshes>();
    c->m_notMerge = {&a->transform()};   // dropped when the component starts
    engine.Tick();

    ASSERT_NE(c->mergeMeshs.Find("Body"), nullptr);
    SkinnedMeshRenderer* merged = c->mergeMeshs.Find("Body")->get();
    EXPECT_EQ(merged->node()->name(), "MergeMeshBody");
    // Parts a and b give 8 vertices. It would be 4 if the m_notMerge entry for a had survived the
    // start, and 12 if the inactive part had been taken.
    EXPECT_EQ(merged->sharedMesh->vertexCount(), 8) << "the inactive part is not walked";
    EXPECT_EQ(merged->sharedMesh->boneWeights().size(), 8u);
    // Both parts are bound to the same bone, and the merged list holds it once instead of once per
    // part.
    ASSERT_EQ(merged->bones.size(), 1u);
    EXPECT_EQ(merged->bones[0].get(), bone);
    EXPECT_EQ(merged->sharedMaterial(), Mat("Body 2"));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    // A single "Hat" part gets no merged entry, the same lower limit of two as for static parts.
    EXPECT_EQ(c->mergeMeshs.Find("Hat"), nullptr);

    c->SetMergeMeshActive(false);   // every group switches
    EXPECT_FALSE(merged->node()->activeSelf());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    c->SetMergeMeshActive(true);
    EXPECT_TRUE(merged->node()->activeSelf());
    EXPECT_FALSE(a->activeSelf());
}

}  // namespace
}  // namespace tb
