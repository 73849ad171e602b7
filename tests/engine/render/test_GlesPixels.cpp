/*
 * Draws small scenes through the real GLES backend and checks single pixels whose colour can be
 * worked out by hand. A test opens the screen, builds its nodes, steps a frame and reads a shot;
 * rows in the shot count from the top while world and canvas y point up. The interface tests use a
 * canvas and the mesh tests a camera, and the last one also feeds the shader registry a source
 * that cannot compile. Sample points keep clear of edges or allow for them, because Near tolerates
 * only a small difference.
 */
#include "tests/engine/render/GlesFixture.h"

#include "engine/log/Log.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

#include <cstring>

namespace tb::test {
namespace {

std::shared_ptr<Sprite> Solid(const std::string& name, std::array<std::uint8_t, 4> rgba, int w = 8, int h = 8,
                              std::array<float, 4> border = {}) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), rgba.begin(), rgba.end());
    auto tex = std::make_shared<Texture>(name, w, h, std::move(px));
    return std::make_shared<Sprite>(name, tex, SpriteRect{0, 0, float(w), float(h)}, std::array<float, 2>{0.5f, 0.5f},
                                    100.0f, border);
}

// A cube of side 1, 24 vertices, each face wound clockwise seen from outside.
std::shared_ptr<Mesh> Cube() {
    std::vector<Vector3> pos, nor;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> tri;
    for (Vector3 n : {Vector3{0, 0, -1}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, -1, 0}}) {
        // The top and bottom faces need another up vector: with y as up it would be parallel to
        // the normal and the cross product would be zero, folding the face into a line.
        const Vector3 up = n.y != 0 ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        // Right as seen by someone looking at the face from outside. For n = (0, 0, -1) this is
        // (0, 1, 0) × (0, 0, 1) = (1, 0, 0), so the corners below run bottom left, top left, top
        // right, bottom right, which is clockwise.
        const Vector3 right = Vector3::Cross(up, n * -1.0f);
        // Corners are not shared between faces, so each face keeps its own flat normal; base is
        // the index of the face's first corner.
        const auto base = std::uint32_t(pos.size());
        for (Vector2 c : {Vector2{-1, -1}, Vector2{-1, 1}, Vector2{1, 1}, Vector2{1, -1}}) {
            pos.push_back(n * 0.5f + right * (0.5f * c.x) + up * (0.5f * c.y));
            nor.push_back(n);
            uv.push_back({(c.x + 1) / 2, (c.y + 1) / 2});
        }
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto m = std::make_shared<Mesh>("cube");
    m->SetVertices(pos);
    m->SetNormals(nor);
    m->SetUV(uv);
    EXPECT_TRUE(m->SetTriangles(tri));
    return m;
}

using GlesPixelTest = GlesTest;

TEST_F(GlesPixelTest, AnImageFillsItsRectangleInItsColourOverTheClearedScreen) {
    Open(64, 64);
    Node* canvas = MakeCanvas();
    Node* n = MakeImage("red", canvas, {20, 10}, {10, 0});
    n->GetComponent<Image>()->SetSprite(Solid("r", {255, 0, 0, 255}));
    // Half alpha over the black screen: 255 × 0.5 gives the 128 expected below.
    n->GetComponent<Image>()->SetColor({1, 1, 1, 0.5f});
    Step();
    const PixelImage img = Shot();
    ASSERT_EQ(img.width, 64);
    // Centre (32, 32) + 10 to the right: x 32..52, y 27..37 (rows from the top).
    EXPECT_TRUE(Near(img.At(42, 32), {128, 0, 0}));
    EXPECT_TRUE(Near(img.At(33, 28), {128, 0, 0}));
    // Two pixels left of the image, and the next one two rows above it: together they catch a
    // shifted or vertically flipped rectangle.
    EXPECT_TRUE(Near(img.At(30, 32), {0, 0, 0}));
    EXPECT_TRUE(Near(img.At(42, 25), {0, 0, 0}));
    EXPECT_EQ(gles->lastDrawCalls(), 1);
}

TEST_F(GlesPixelTest, SlicedBordersKeepTheirPixelsAndTheCentreStretches) {
    Open(64, 64);
    // 8 × 8: a red ring 2 pixels wide round a green centre.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool ring = x < 2 || y < 2 || x >= 6 || y >= 6;
            px.insert(px.end(), {std::uint8_t(ring ? 255 : 0), std::uint8_t(ring ? 0 : 255), 0, 255});
        }
    auto tex = std::make_shared<Texture>("ring", 8, 8, px);
    // Point sampling keeps red and green from blending where the ring meets the centre, which
    // would spoil the samples one pixel from that seam.
    tex->filterMode = FilterMode::Point;
    auto sprite = std::make_shared<Sprite>("ring", tex, SpriteRect{0, 0, 8, 8}, std::array<float, 2>{0.5f, 0.5f}, 100.0f,
                                           std::array<float, 4>{2, 2, 2, 2});
    Node* canvas = MakeCanvas();
    Node* n = MakeImage("panel", canvas, {40, 40});
    auto* img = n->GetComponent<Image>();
    img->SetSprite(sprite);
    // Set before the first step, so the first mesh is already built sliced.
    img->type = ImageType::Sliced;
    Step();
    const PixelImage shot = Shot();
    // The image spans 12..52; its ring stays 2 pixels wide.
    EXPECT_TRUE(Near(shot.At(12, 32), {255, 0, 0}));
    EXPECT_TRUE(Near(shot.At(13, 32), {255, 0, 0}));
    EXPECT_TRUE(Near(shot.At(15, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(shot.At(32, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(shot.At(50, 32), {255, 0, 0}));
    EXPECT_TRUE(Near(shot.At(32, 51), {255, 0, 0}));
    EXPECT_TRUE(Near(shot.At(11, 32), {0, 0, 0}));
}

TEST_F(GlesPixelTest, AGlyphCoversItsPixelsInTheTextColour) {
    Open(64, 64);
    Node* canvas = MakeCanvas();
    Node* n = MakeRect("label", canvas, {64, 64});
    auto* text = n->AddComponent<Text>();
    text->SetFontSize(48);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor({1, 1, 0, 1});
    text->SetText("I");
    Step();
    const PixelImage shot = Shot();
    // The stem of the I crosses the middle; left and right of it stays dark.
    EXPECT_TRUE(Near(shot.At(32, 30), {255, 255, 0}, 24));
    EXPECT_TRUE(Near(shot.At(20, 30), {0, 0, 0}, 4));
    EXPECT_TRUE(Near(shot.At(44, 30), {0, 0, 0}, 4));
    int lit = 0;
    // The text is yellow on black, so the red channel alone tells glyph from background.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) lit += shot.At(x, y)[0] > 128;
    EXPECT_GT(lit, 60);   // a whole stem, not a dot
    EXPECT_LT(lit, 600);  // and not the glyph's box filled
}

TEST_F(GlesPixelTest, AClippedViewportShowsOnlyWhatLiesInside) {
    Open(64, 64);
    Node* canvas = MakeCanvas();
    Node* viewport = MakeRect("viewport", canvas, {20, 20});
    viewport->AddComponent<RectMask2D>();
    // The item is wider than its viewport: it spans 12..52 while the viewport spans 22..42, so
    // columns 20 and 45 would be green without the clip.
    Node* item = MakeImage("item", viewport, {40, 8});
    item->GetComponent<Image>()->SetSprite(Solid("g", {0, 255, 0, 255}));
    Step();
    const PixelImage img = Shot();
    EXPECT_TRUE(Near(img.At(32, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(img.At(23, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(img.At(20, 32), {0, 0, 0}));  // past the viewport's left edge at 22
    EXPECT_TRUE(Near(img.At(45, 32), {0, 0, 0}));
}

class LitCubeTest : public GlesTest {
protected:
    // The camera stands on the negative z side and sees the cube's (0, 0, -1) face. The unrotated
    // sun shines along positive z, straight onto that face. The sun is kept in a member so that a
    // test can turn it between two frames; call this after Open.
    void Build() {
        Node* cam = Node::Create("Main Camera");
        cam->transform().SetPosition({0, 0, -3});
        auto* c = cam->AddComponent<Camera>();
        c->backgroundColor = {0, 0, 0.5f, 1};
        Node* cube = Node::Create("cube");
        cube->AddComponent<MeshFilter>()->sharedMesh = Cube();
        auto mat = std::make_shared<Material>("stone", "Lit/Simple");
        mat->SetVector("_Color", {1, 1, 1, 1});
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        sun = Node::Create("Sun");
        sun->AddComponent<Light>()->intensity = 0.8f;
    }
    Node* sun = nullptr;
};

TEST_F(LitCubeTest, TheSideFacingTheLightIsBrighterThanItsBack) {
    Open(48, 48);
    Build();
    // Ambient and light add up to exactly 1, so the lit face reaches white without being clamped;
    // ambient alone gives 0.2 × 255 = 51.
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
    Step();
    // The colour is copied out here, before the sun turns and the next frame replaces the picture.
    const auto lit = Shot().At(24, 24);
    sun->transform().SetRotation(Quaternion::Euler(0, 180, 0));  // shining from behind the cube
    Step();
    const PixelImage img = Shot();
    const auto back = img.At(24, 24);
    EXPECT_TRUE(Near(lit, {255, 255, 255}, 3));  // 0.2 ambient + 0.8 light, head on
    EXPECT_TRUE(Near(back, {51, 51, 51}, 3));    // ambient only
    EXPECT_TRUE(Near(img.At(2, 2), {0, 0, 128}));  // the camera's clear colour around it
}

TEST_F(GlesPixelTest, ALightmappedQuadTakesTheLightmapsColour) {
    Open(32, 32);
    Node* cam = Node::Create("Main Camera");
    cam->transform().SetPosition({0, 0, -2});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    // The size is half the view's height, so the square screen shows -1..1 and the quad, reaching
    // from -2 to 2, covers it past all four edges.
    c->orthographicSize = 1;
    auto quad = std::make_shared<Mesh>("quad");
    quad->SetVertices({{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}});
    // Lightmaps are sampled through the second uv set; the quad has no first one.
    quad->SetUV2({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    ASSERT_TRUE(quad->SetTriangles({0, 1, 2, 0, 2, 3}));
    Node* n = Node::Create("floor");
    n->AddComponent<MeshFilter>()->sharedMesh = quad;
    auto* r = n->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("floor", "Lit/Simple"));
    // An index into LightmapSettings::lightmaps, which is filled below before the step.
    r->lightmapIndex = 0;
    // The left half of the lightmap is orange, the right half blue; the scale-offset
    // picks the left half for the whole quad.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const std::array<std::uint8_t, 4> c = x == 0 ? std::array<std::uint8_t, 4>{255, 128, 0, 255}
                                                         : std::array<std::uint8_t, 4>{0, 0, 255, 255};
            px.insert(px.end(), c.begin(), c.end());
        }
    auto lm = std::make_shared<Texture>("lm", 2, 2, px);
    // Point sampling keeps the blue half from bleeding into the orange one.
    lm->filterMode = FilterMode::Point;
    LightmapSettings::lightmaps = {{lm, nullptr}};
    // Scale in the first two numbers, offset in the last two. Column 28 lies at world x of about
    // 0.78, so u is about 0.70, which is blue by itself; times 0.5 it becomes 0.35, in the orange
    // half. That makes the right-hand sample the one that proves the scale is applied.
    r->lightmapScaleOffset = {0.5f, 1, 0, 0};
    Step();
    const PixelImage img = Shot();
    EXPECT_TRUE(Near(img.At(4, 16), {255, 128, 0}));
    EXPECT_TRUE(Near(img.At(28, 16), {255, 128, 0}));
}

TEST_F(GlesPixelTest, AThousandInstancesFromAStorageBufferLandAtTheirPositions) {
    // 40 × 25 instances one unit apart; 5 pixels per unit.
    Open(200, 125);
    Node* cam = Node::Create("Main Camera");
    // The middle of the 40 × 25 grid. A half height of 12.5 shows 25 units over 125 pixels, and
    // the 200 pixels of width then hold the 40 columns.
    cam->transform().SetPosition({20, 12.5f, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 12.5f;
    c->backgroundColor = {0, 0, 0, 1};
    constexpr int kCount = 1000;
    // 112 bytes per instance: two packed matrices of 48 bytes and a colour of 16, counted here in
    // 4-byte elements. The buffer holds them as three separate blocks, not interleaved by
    // instance.
    auto buffer = std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Raw, kCount * 112 / 4, 4);
    std::vector<float> data(std::size_t(kCount) * 28, 0);
    for (int k = 0; k < kCount; ++k) {
        // A scale of 0.6 makes each quad 3 pixels wide in its 5-pixel cell, leaving black gaps
        // that the last check samples.
        const float x = float(k % 40) + 0.5f, y = float(k / 40) + 0.5f, s = 0.6f;
        const float m[12] = {s, 0, 0, 0, s, 0, 0, 0, s, x, y, 0};  // packed 3 × 4, column by column
        std::memcpy(&data[std::size_t(k) * 12], m, sizeof m);
        // Colours start after both matrix blocks, at float 24 × 1000. The second block, the
        // inverse matrices, stays zero.
        float* colour = &data[std::size_t(kCount) * 24 + std::size_t(k) * 4];
        colour[0] = k % 2 == 0 ? 1.0f : 0.0f;
        colour[1] = k % 2 == 0 ? 0.0f : 1.0f;
        colour[2] = 0;
        colour[3] = 1;
    }
    ASSERT_TRUE(buffer->SetData(std::span<const float>(data)));
    auto quad = std::make_shared<Mesh>("quad");
    quad->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    ASSERT_TRUE(quad->SetTriangles({0, 1, 2, 0, 2, 3}));
    BatchID batch{};
    MeshID mesh{};
    MaterialID mat{};
    // The lambda captures the three ids by reference, and they are assigned only after the group
    // exists. They must be filled in before Step, when culling asks for the commands.
    DrawGroup group([&](const CullingContext&, DrawCommandOutput& out) {
        out.ranges.push_back({0, 1, {}});
        for (int i = 0; i < kCount; ++i) out.visibleInstances.push_back(i);
        // A single command draws all the visible instances, which is why the backend must count
        // one draw call.
        out.commands.push_back({batch, mat, mesh, 0, 0, kCount});
    });
    mesh = group.RegisterMesh(quad);
    mat = group.RegisterMaterial(std::make_shared<Material>("crowd", shaders::kInstancedUnlit));
    // Byte offsets of the blocks, marked as per-instance: 0, 48000 and 96000. The last equals
    // float 24000, where the loop above writes the colours, so the two layouts have to change
    // together.
    batch = group.AddBatch({{"_ObjectToWorld", kPerInstanceBit | 0}, {"_WorldToObject", kPerInstanceBit | (kCount * 48)},
                            {"_BaseColor", kPerInstanceBit | (kCount * 96)}},
                           buffer);
    Step();
    EXPECT_EQ(gles->lastDrawCalls(), 1);
    const PixelImage img = Shot();
    // Centre of an instance in shot pixels, with y turned over. Instance 517 is column 37, row 12:
    // x = 187, y = 124 - 62 = 62, and being odd it is green.
    const auto at = [&](int k) { return img.At(int((float(k % 40) + 0.5f) * 5), 125 - 1 - int((float(k / 40) + 0.5f) * 5)); };
    // Both ends of the first row, the last two instances and one in the middle, so a wrong stride
    // or row length shows up.
    for (int k : {0, 1, 39, 40, 517, 998, 999})
        EXPECT_TRUE(Near(at(k), k % 2 == 0 ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 255, 0})) << "instance " << k;
    EXPECT_TRUE(Near(img.At(5, 124 - 5), {0, 0, 0}));  // the corner between four instances
}

TEST_F(GlesPixelTest, AShaderThatDoesNotCompileIsOneErrorLineNamingItAndItsDrawsUseTheErrorShader) {
    std::vector<std::string> errors;
    // The listener has to be in place before Open, because registered shaders are compiled while
    // the backend is created.
    const int id = Log::AddListener([&](const std::string& text, const std::string&, LogLevel level) {
        if (level == LogLevel::Error) errors.push_back(text);
    });
    ShaderInfo bad;
    bad.name = "Test/Broken";
    bad.vertexFile = "broken.vert";
    bad.fragmentFile = "broken.frag";
    // A working vertex stage, so the failure can only come from the fragment source.
    bad.vertexSource = std::string(ShaderRegistry::BuiltinSource("unlit.vert"));
    bad.fragmentSource = "#version 310 es\nprecision mediump float;\nout vec4 o;\nvoid main() { o = undefinedThing; }\n";
    ShaderRegistry::Instance().Register(bad);
    Open(16, 16);
    Log::RemoveListener(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("render: shader \"Test/Broken\" (broken.frag) does not compile: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("undefinedThing"), std::string::npos) << errors[0];
    // A driver's compile log may span several lines; the message must still be a single one.
    EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    EXPECT_EQ(gles->failedShaders(), 1);

    Node* cam = Node::Create("Main Camera");
    cam->transform().SetPosition({0, 0, -2});
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    Node* cube = Node::Create("cube");
    cube->AddComponent<MeshFilter>()->sharedMesh = Cube();
    cube->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("m", "Test/Broken"));
    Step();
    // Magenta is the error shader's colour: the cube is still drawn, but visibly wrong.
    EXPECT_TRUE(Near(Shot().At(8, 8), {255, 0, 255}));
    // Later backends must not trip over it: the registry loses the shader again.
    ShaderInfo fixed = bad;
    fixed.fragmentSource = std::string(ShaderRegistry::BuiltinSource("error.frag"));
    ShaderRegistry::Instance().Register(fixed);
}

} // namespace
} // namespace tb::test
