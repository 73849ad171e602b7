// Interface particles: the quads built from exact particles, and the effect advanced
// on unscaled time by the real frame loop.

#include "src/ui/effects/CUIParticleSystem.h"

#include "engine/bundle/Asset.h"
#include "engine/bundle/Mesh.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/lua/Bind.h"

#include <gtest/gtest.h>

#include <vector>

namespace tb {
// The script test calls both of these before it creates its Lua state, so that the particle and
// resource types are registered by then.
void RegisterEffectsTypes();
void RegisterResourceTypes();
namespace {

// A canvas with one effect under it. Emission and shape are switched off, so unless a test turns
// emission on, the particles are exactly those passed to SetParticles and the corners can be
// worked out by hand.
class UIParticles : public ::testing::Test {
protected:
    void SetUp() override {
        canvasNode = Node::Create("Canvas");
        canvasNode->ReplaceTransform<RectTransform>();
        canvas = canvasNode->AddComponent<Canvas>();
        fx = Node::Create("fx", canvasNode);
        fx->ReplaceTransform<RectTransform>();
        // The particle system goes on first: a CUIParticleSystem added to a node without one
        // disables itself.
        ps = fx->AddComponent<ParticleSystem>();
        ps->emission.rateOverTime = 0;
        ps->shape.enabled = false;
        ui = fx->AddComponent<CUIParticleSystem>();
    }
    void TearDown() override {
        // The time scale is global and one test sets it to 0, so it is put back for the tests that
        // follow.
        Time::SetTimeScale(1);
        // The effect's nodes are children of the canvas and go with it.
        Node::DestroyImmediate(canvasNode);
    }
    // One particle at rest, then the graphic rebuilt.
    std::vector<UIVertex> Quad(Vector3 at, float rotation, float size, float lifeUsed = 0) {
        Particle p;
        p.position = at;
        p.rotation = rotation;
        p.startSize = p.size = size;
        p.startLifetime = 1;
        p.remainingLifetime = 1 - lifeUsed;
        p.color = {1, 0.5f, 0.25f, 1};
        ps->SetParticles(std::span<const Particle>(&p, 1));
        // Rebuild runs directly, so no frame passes and the particle does not age or move before
        // its quad is read.
        ui->Rebuild();
        return ui->mesh().vertices;
    }
    static void ExpectCorners(const std::vector<UIVertex>& v, std::initializer_list<Vector2> corners) {
        // A wrong count ends this helper before the loop can index past the vertices; the calling
        // test carries on.
        ASSERT_EQ(v.size(), corners.size());
        int i = 0;
        for (Vector2 c : corners) {
            EXPECT_NEAR(v[i].position.x, c.x, 1e-4) << "vertex " << i;
            EXPECT_NEAR(v[i].position.y, c.y, 1e-4) << "vertex " << i;
            EXPECT_EQ(v[i].position.z, 0);
            ++i;
        }
    }
    static void ExpectUVs(const std::vector<UIVertex>& v, std::initializer_list<Vector2> uvs) {
        int i = 0;
        for (Vector2 uv : uvs) {
            EXPECT_NEAR(v[i].uv0.x, uv.x, 1e-5) << "uv " << i;
            EXPECT_NEAR(v[i].uv0.y, uv.y, 1e-5) << "uv " << i;
            ++i;
        }
    }

    // A tenth of a second per frame gives one new particle per Tick at an emission rate of 10.
    Engine engine{EngineOptions{.fixedFrameTime = 0.1}};
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
    Node* fx = nullptr;
    ParticleSystem* ps = nullptr;
    CUIParticleSystem* ui = nullptr;
};

TEST_F(UIParticles, QuadsAreTurnedColouredAndPlacedByTheRules) {
    // Adding the component in SetUp was enough to swap the renderer's material for the hidden one.
    EXPECT_EQ(ui->renderer()->sharedMaterial()->Shader(), CUIParticleSystem::kHiddenShader)
        << "the effect's own drawing is hidden";
    EXPECT_EQ(ps->main.scalingMode, ParticleScalingMode::Local);

    // A size of 10 gives a half size of 5 round (5, 5). The corners run from the lower left up and
    // then clockwise, the order which the UVs and indices also follow.
    auto v = Quad({5, 5, 0}, 0, 10);
    ExpectCorners(v, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    ExpectUVs(v, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});  // no texture: the UV rectangle stays (0, 0, 0, 0)
    EXPECT_EQ(v[2].color, (Color{1, 0.5f, 0.25f, 1}));
    // Two triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(ui->mesh().indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));

    // 90 degrees: turned clockwise round the particle.
    ExpectCorners(Quad({5, 5, 0}, 90, 10), {{0, 10}, {10, 10}, {10, 0}, {0, 0}});

    // Stretched: from the particle up by twice the half size times the length scale.
    ui->renderer()->renderMode = ParticleRenderMode::Stretch;
    // The half size is 5, so the top lies at 5 + 2 × 5 × 2 = 25 while the bottom stays at the
    // particle's y of 5. The width is not stretched.
    ui->renderer()->lengthScale = 2;
    ExpectCorners(Quad({5, 5, 0}, 0, 10), {{0, 5}, {0, 25}, {10, 25}, {10, 5}});
    ui->renderer()->renderMode = ParticleRenderMode::Billboard;

    // Shape scaling on a canvas of scale factor 2 halves the positions.
    canvas->SetScaleFactor(2);
    ps->main.scalingMode = ParticleScalingMode::Shape;
    ExpectCorners(Quad({10, 10, 0}, 0, 4), {{3, 3}, {3, 7}, {7, 7}, {7, 3}});
    ps->main.scalingMode = ParticleScalingMode::Local;
    canvas->SetScaleFactor(1);

    // World space: the particle's world position in the object's local space.
    fx->transform().SetPosition({100, 0, 0});
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ExpectCorners(Quad({105, 5, 0}, 0, 10), {{0, 0}, {0, 10}, {10, 10}, {10, 0}});

    // Hidden object or no live particles: no geometry.
    ps->Clear();
    ui->Rebuild();
    EXPECT_TRUE(ui->mesh().vertices.empty());
}

TEST_F(UIParticles, TextureSheetFramesAndTheTextureUVs) {
    // 2 × 2 pixels of four bytes each make the 16 bytes, all opaque white.
    ui->particleTexture = std::make_shared<Texture>("t", 2, 2, std::vector<std::uint8_t>(16, 255));
    ps->textureSheetAnimation = {.enabled = true, .numTilesX = 4, .numTilesY = 2};
    // The component was first set up without a texture, so Initialize has to run again to take up
    // the texture and the sheet. 4 × 2 tiles give 8 frames, and floor(0.6 × 8) = 4. One tile is
    // 0.25 wide and 0.5 high in UV space.
    ASSERT_TRUE(ui->Initialize());
    EXPECT_EQ(ui->sheetFrames(), 8);
    // Frame 4 at 60 % of the life: column 0, row 1.
    ExpectUVs(Quad({0, 0, 0}, 0, 1, 0.6f), {{0, 0.5f}, {0, 1}, {0.25f, 1}, {0.25f, 0.5f}});
    ps->textureSheetAnimation.animation = ParticleSheetAnimation::SingleRow;
    // The row and the mode take effect at the next Rebuild without another Initialize. The frame
    // is 1 × 4 + 2 = 6, so u starts at 2 × 0.25 = 0.5.
    ps->textureSheetAnimation.rowIndex = 1;
    // Single row: floor(0.6 × 4) = 2, plus the row: frame 6 (column 2, row 1).
    ExpectUVs(Quad({0, 0, 0}, 0, 1, 0.6f), {{0.5f, 0.5f}, {0.5f, 1}, {0.75f, 1}, {0.75f, 0.5f}});
    ps->textureSheetAnimation.enabled = false;
    // Initialize returns the UV rectangle to the whole texture once the sheet is off.
    ASSERT_TRUE(ui->Initialize());
    EXPECT_EQ(ui->uvRect(), (Vector4{0, 0, 1, 1}));
    ExpectUVs(Quad({0, 0, 0}, 0, 1), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_EQ(ui->mainTexture(), ui->particleTexture);
}

TEST_F(UIParticles, TakesTheRenderersMainTextureAndTheEffectOtherwiseDrawsItsOwnQuads) {
    auto texture = std::make_shared<Texture>("spark", 2, 2, std::vector<std::uint8_t>(16, 255));
    auto material = std::make_shared<Material>("spark", "Unlit/Transparent");
    material->SetTexture("_MainTex", texture);
    Node* other = Node::Create("other", canvasNode);
    other->ReplaceTransform<RectTransform>();
    // The node stays inactive until its renderer has the material, so the effect starts with it in
    // place.
    other->SetActive(false);
    auto* effect = other->AddComponent<ParticleSystem>();
    effect->emission.rateOverTime = 0;
    auto* renderer = other->AddComponent<ParticleSystemRenderer>();
    renderer->SetSharedMaterial(material);
    // Before the interface takes it over, the effect draws billboards itself.
    other->SetActive(true);
    Particle p;
    p.position = {1, 2, 0};
    p.size = 2;
    effect->SetParticles(std::span<const Particle>(&p, 1));
    // Position (1, 2) with a half size of 1 spans x from 0 to 2 and y from 1 to 3. The effect's
    // own mesh uses the same corner and index order as the interface quads.
    auto mesh = renderer->drawnMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices(), (std::vector<Vector3>{{0, 1, 0}, {0, 3, 0}, {2, 3, 0}, {2, 1, 0}}));
    EXPECT_EQ(mesh->GetTriangles(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));

    // Adding the component does two things whose order matters: it takes the texture from the
    // renderer's material, then puts the hidden material in its place.
    auto* ui2 = other->AddComponent<CUIParticleSystem>();
    EXPECT_EQ(ui2->particleTexture, texture) << "taken from the material's _MainTex";
    EXPECT_EQ(ui2->mainTexture(), texture);
    EXPECT_EQ(ui2->uvRect(), (Vector4{0, 0, 1, 1}));
    EXPECT_EQ(renderer->sharedMaterial()->Shader(), CUIParticleSystem::kHiddenShader);
    // One frame lets the effect run with its hidden material, after which it offers no mesh of its
    // own.
    engine.Tick();
    EXPECT_FALSE(renderer->drawnMesh()) << "hidden: the interface draws these particles";
}

TEST_F(UIParticles, AdvancesOnUnscaledTimeAndWithoutAnEffectDisablesItself) {
    ps->emission.rateOverTime = 10;
    ps->main.startSize = {2, 2};
    Time::SetTimeScale(0);
    // Five frames of 0.1 s at 10 particles a second emit 5 particles, and each gives four
    // vertices, so 20. With scaled time both would stay at zero.
    for (int i = 0; i < 5; ++i) engine.Tick();
    EXPECT_EQ(ps->particleCount(), 5) << "paused game time does not stop interface effects";
    EXPECT_EQ(ui->mesh().vertices.size(), 20u);

    Node* bare = Node::Create("bare", canvasNode);
    bare->ReplaceTransform<RectTransform>();
    // There is no ParticleSystem on this node, so the component switches itself off and the next
    // frame builds nothing.
    auto* lonely = bare->AddComponent<CUIParticleSystem>();
    EXPECT_FALSE(lonely->enabled());
    engine.Tick();
    EXPECT_TRUE(lonely->mesh().vertices.empty());
}

TEST_F(UIParticles, ScriptsReadTheVertices) {
    RegisterEffectsTypes();
    RegisterResourceTypes();
    lua::State lua;
    // The script rebuilds the first quad of the C++ tests: centre (5, 5), size 10. Lua counts from
    // 1, so v[3] is vertex 2, the upper right corner at (10, 10). The emission rate is read and
    // written directly on the system here, not through emission as in C++.
    lua.DoString(R"lua(
        local fx = Node.FindByName("fx")
        local ui = fx:GetComponent("CUIParticleSystem")
        local ps = fx:GetComponent("ParticleSystem")
        local p = Particle()
        p.position = Vector3(5, 5, 0)
        p.startSize = 10 p.size = 10 p.startLifetime = 1 p.remainingLifetime = 1
        ps:SetParticles({p})
        ui:Rebuild()
        local v = ui:GetVertices()
        assert(#v == 4 and ui.vertexCount == 4 and ui.particleSystem == ps)
        assert(v[3].position.x == 10 and v[3].position.y == 10, tostring(v[3].position))
        assert(ps.particleCount == 1 and ps:GetParticles()[1].size == 10)
        assert(ui.particleRenderer.sharedMaterial ~= nil)
        ps.rateOverTime = 30
        assert(ps.rateOverTime == 30, "declared fields read and write")
    )lua");
}

} // namespace
} // namespace tb
