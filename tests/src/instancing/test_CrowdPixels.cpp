// Crowds and baked animation drawn on the GLES backend, off-screen: pixels at known
// places. Skipped where the machine has no EGL or GLES 3.1.

#include "src/instancing/BRGSystem.h"
#include "src/instancing/GPUAnimationData.h"
#include "src/instancing/GPUAnimator.h"
#include "src/instancing/VertexAnimationBaker.h"

#include "tests/engine/render/GlesFixture.h"

#include <nlohmann/json.hpp>

namespace tb {
namespace {

class CrowdPixels : public test::GlesTest {
protected:
    void TearDown() override {
        crowds.OnDestroy();
        RenderSettings::ambientLight = saved;
        test::GlesTest::TearDown();
    }
    // An orthographic camera looking along +z over [0, w] x [0, h] world units.
    void Camera2D(float w, float h) {
        Node* cam = Node::Create("Main Camera");
        cam->transform().SetPosition({w / 2, h / 2, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = h / 2;
        c->backgroundColor = {0, 0, 0, 1};
        // Unlit look: full ambient, no sun, so a pixel shows its albedo.
        RenderSettings::ambientLight = {1, 1, 1, 1};
    }
    static std::shared_ptr<Mesh> Cube(float size) {
        auto m = std::make_shared<Mesh>("cube");
        std::vector<Vector3> v;
        std::vector<std::uint32_t> idx;
        const float h = size / 2;
        for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
        for (auto f : {std::array<std::uint32_t, 4>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
            idx.insert(idx.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
        m->SetVertices(v);
        m->SetTriangles(idx);
        m->RecalculateNormals();
        return m;
    }
    BRGSystem crowds;
    Color saved = RenderSettings::ambientLight;
};

TEST_F(CrowdPixels, AThousandAgentsInAGridTakeTheirPlacesAndColours) {
    // 40 x 25 agents one unit apart, 5 pixels per unit; red and green by parity.
    Open(200, 125);
    Camera2D(40, 25);
    auto mat = std::make_shared<Material>("crowd", shaders::kInstancedCrowd);
    crowds.CreateBatchRendererGroup("grid", Cube(0.5f), mat, 1000, false);
    for (int k = 0; k < 1000; ++k) {
        const int id = crowds.AddAgent("grid", {}, {}, {});
        const Vector4 colour = k % 2 == 0 ? Vector4(255, 0, 0, 255) : Vector4(0, 255, 0, 255);
        crowds.SetAgentTransformAnim("grid", id, {float(k % 40) + 0.5f, float(k / 40) + 0.5f, 0}, {0, 0, 1}, {1, 1, 1}, colour);
    }
    crowds.Update();
    Step();
    EXPECT_EQ(gles->lastDrawCalls(), 1) << "one instanced draw for the one window";
    const PixelImage img = Shot();
    const auto at = [&](int k) { return img.At(int((float(k % 40) + 0.5f) * 5), 125 - 1 - int((float(k / 40) + 0.5f) * 5)); };
    for (int k : {0, 1, 39, 40, 517, 998, 999})
        EXPECT_TRUE(Near(at(k), k % 2 == 0 ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 255, 0})) << "agent " << k;
    EXPECT_TRUE(Near(img.At(5, 124 - 5), {0, 0, 0})) << "the corner between four agents";

    // Moving one agent and removing another shows on the next frame.
    crowds.SetAgentTransformAnim("grid", 1, {20.5f, 30, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 255, 255});   // off screen
    crowds.SetAgentTransformAnim("grid", 2, {0.5f, 0.5f, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 255, 255});    // onto agent 1's place
    crowds.Update();
    Step();
    EXPECT_TRUE(Near(Shot().At(2, 124 - 2), {0, 0, 255}));
}

// A unit quad whose top edge rises from y = 1 to y = 3 over a ten-frame clip.
std::shared_ptr<GPUAnimationData> BakeRiser(std::string& error) {
    const auto source = nlohmann::json::parse(R"({
      "mesh": {"positions": [0,0,0, 1,0,0, 0,1,0, 1,1,0], "submeshes": [[0,2,1, 1,2,3]]},
      "bones": ["root", "top"], "vertexBones": [0, 0, 1, 1],
      "clips": [{"name": "rise", "length": 1.0, "frameRate": 10,
                 "keys": {"top": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.9, "position": [0, 2, 0]}]}}]})");
    return GPUAnimationData::FromJson("riser", BakeAnimationDocument(source), error);
}

TEST_F(CrowdPixels, ABakedClipShowsDifferentSilhouettesAtTwoTimes) {
    std::string error;
    auto data = BakeRiser(error);
    ASSERT_TRUE(data) << error;
    Open(40, 40);
    Camera2D(4, 4);   // 10 pixels per unit
    Node* node = Node::Create("riser");
    node->transform().SetPosition({1.5f, 0.5f, 0});
    node->AddComponent<MeshFilter>()->sharedMesh = data->mesh;
    auto* renderer = node->AddComponent<MeshRenderer>();
    auto mat = std::make_shared<Material>("vat", shaders::kVertexAnimation);
    mat->SetTexture("_AnimTex", data->texture2D);
    mat->renderQueue = kOpaqueQueue;
    renderer->SetSharedMaterial(mat);
    GPUAnimator animator(renderer, data->animationClips, 0);
    const auto lit = [](const PixelImage& img, float y) { return img.At(20, 40 - 1 - int(y * 10)); };

    animator.OnUpdate(0);   // frame 0: the quad covers y 0.5 .. 1.5
    Step();
    PixelImage early = Shot();
    animator.OnUpdate(0.9f);   // frame 9: the top edge at y 3.5
    Step();
    PixelImage late = Shot();
    EXPECT_GT(lit(early, 1.0f)[0], 100) << "inside the quad at the start";
    EXPECT_LT(lit(early, 2.5f)[0], 20) << "above it at the start";
    EXPECT_GT(lit(late, 2.5f)[0], 100) << "the clip has raised its top";
    EXPECT_GT(lit(late, 3.3f)[0], 100);
    EXPECT_EQ(animator.AnimationTime(), Vector4(9, 0, 1, 1));
}

TEST_F(CrowdPixels, AnAnimatedCrowdPlaysTheClipAtTheMaterialsTime) {
    // Two agents of one group, white and blue, share the clip's frame; a frame past the
    // clip's end wraps back to its start. Agents are turned (they face along (1, 1, 1)),
    // so the silhouettes are compared by their area.
    std::string error;
    auto data = BakeRiser(error);
    ASSERT_TRUE(data) << error;
    Open(40, 40);
    Camera2D(4, 4);   // 10 pixels per unit
    auto mat = std::make_shared<Material>("walkers", shaders::kInstancedCrowdAnimation);
    mat->SetTexture("_AnimTex", data->texture2D);
    mat->SetFloat("_AnimationFrameCount", 10);
    crowds.CreateBatchRendererGroup("risers", data->mesh, mat, 4, false);
    for (const float x : {0.5f, 2.5f}) {
        const int id = crowds.AddAgent("risers", {}, {}, {});
        crowds.SetAgentTransformAnim("risers", id, {x, 0.5f, 0}, {0, 0, 1}, {1, 1, 1},
                                     x < 1 ? Vector4(255, 255, 255, 255) : Vector4(0, 0, 255, 255));
    }
    struct Area {
        int white = 0, blue = 0;
    };
    const auto shot = [&](float frame) {
        mat->SetVector("_AnimationTime", {frame, 0, 1, 1});
        crowds.Update();
        Step();
        const PixelImage img = Shot();
        Area a;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const auto p = img.At(x, y);
                a.white += p[0] > 100 && p[2] > 100;
                a.blue += p[0] < 20 && p[2] > 100;
            }
        return a;
    };
    const Area early = shot(0), late = shot(9), wrapped = shot(10);
    EXPECT_GT(early.white, 20) << "the agents are drawn at the start";
    EXPECT_GT(early.blue, 20);
    // The clip raises the top edge two units: about three times the area.
    EXPECT_GT(late.white, early.white * 2) << "the white agent plays the clip";
    EXPECT_GT(late.blue, early.blue * 2) << "and the blue one shows the same frame";
    EXPECT_EQ(wrapped.white, early.white) << "frame 10 is frame 0 again";
    EXPECT_EQ(wrapped.blue, early.blue);
    EXPECT_EQ(gles->lastDrawCalls(), 1) << "still one instanced draw";
}

}  // namespace
}  // namespace tb
