/*
 * Lays out canvases, steps a frame and checks the interface draw list the recording backend kept:
 * how quads are batched, where they land, what is left out and in which order canvases come.
 * Sprites get short texture names, so Batches can turn a frame into a readable list such as
 * "Ax2+clip", meaning two clipped quads of texture A. Positions are offsets from the centre of the
 * parent, and the expected screen positions follow from a screen centre of (540, 960).
 */
#include "tests/engine/render/RenderFixture.h"

#include "engine/ui/Mask.h"

#include <gmock/gmock.h>

namespace tb::test {
namespace {

using InterfaceDrawTest = RenderTest;

// Which texture each interface draw uses, by name, and how many quads it holds.
std::vector<std::string> Batches(const std::vector<const DrawCall*>& draws) {
    std::vector<std::string> out;
    // Six indices make one quad, so the count assumes unsliced images; a sliced one would add up
    // to nine.
    for (const DrawCall* d : draws)
        out.push_back((d->texture ? d->texture->Name() : std::string("white")) + "x" + std::to_string(d->indexCount / 6) +
                      (d->clip.enabled ? "+clip" : ""));
    return out;
}

TEST_F(InterfaceDrawTest, ConsecutiveQuadsOfOneTextureAndClipBatchAndEveryChangeStartsADraw) {
    struct Case {
        const char* name;
        std::vector<int> textures;  // per image in drawing order: index into A, B
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one texture", {0, 0, 0}, {"Ax3"}},
        {"interleaved", {0, 1, 0, 1}, {"Ax1", "Bx1", "Ax1", "Bx1"}},
        {"runs", {0, 0, 1, 1, 0}, {"Ax2", "Bx2", "Ax1"}},
    };
    auto a = SolidSprite("A", {255, 0, 0, 255});
    auto b = SolidSprite("B", {0, 255, 0, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* canvas = MakeCanvas();
        // The images are 10 wide and 20 apart, so they never overlap, yet the interleaved case
        // must still give four draws: batching joins neighbours in drawing order and does not
        // reorder.
        for (std::size_t i = 0; i < c.textures.size(); ++i)
            MakeSpriteImage("i" + std::to_string(i), canvas, {10, 10}, {float(i) * 20, 0}, c.textures[i] ? b : a);
        Step();
        EXPECT_EQ(Batches(Draws(RenderPass::Interface)), c.expected);
        // Without this and the step after it, the next case's frame would also hold this canvas's
        // draws.
        Node::Destroy(canvas);
        Step();
    }
}

TEST_F(InterfaceDrawTest, QuadsLandOnTheirScreenRectangleWithTintAndInheritedAlpha) {
    Node* canvas = MakeCanvas("Canvas", 2);  // scale 2: a 10-unit square is 20 pixels
    Node* group = MakeRect("group", canvas, {540, 960});
    // The group's alpha multiplies into the vertex alpha: 1 × 0.5 × 255 rounds to 128, the same as
    // the green tint of 0.5.
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* img = MakeSpriteImage("img", group, {10, 10}, {50, 0}, SolidSprite("A", {255, 255, 255, 255}));
    img->SetColor({1, 0.5f, 0, 1});
    Step();
    const auto draws = Draws(RenderPass::Interface);
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = Frame().interfaceVertices;
    ASSERT_EQ(v.size(), 4u);
    // Starting values beyond any screen position, so the first vertex replaces all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        EXPECT_EQ(p.r, 255);
        EXPECT_EQ(p.g, 128);
        EXPECT_EQ(p.b, 0);
        EXPECT_EQ(p.a, 128);
    }
    // Screen centre (540, 960) plus 50 units × 2 to the right, 20 pixels wide.
    EXPECT_FLOAT_EQ(x0, 630);
    EXPECT_FLOAT_EQ(x1, 650);
    EXPECT_FLOAT_EQ(y0, 950);
    EXPECT_FLOAT_EQ(y1, 970);
    EXPECT_EQ(draws[0]->shader->name, "UI/Default");
}

TEST_F(InterfaceDrawTest, TransparentGraphicsAndHiddenGroupsDrawNothing) {
    Node* canvas = MakeCanvas();
    auto a = SolidSprite("A", {255, 0, 0, 255});
    // Three separate reasons for not drawing: the image's own alpha is 0, its group's alpha is 0,
    // or its parent is inactive. The vertex count below also rules out invisible quads that were
    // merely batched along.
    MakeSpriteImage("clear", canvas, {10, 10}, {0, 0}, a)->SetColor({1, 1, 1, 0});
    Node* hidden = MakeRect("hidden", canvas, {100, 100});
    hidden->AddComponent<CanvasGroup>()->SetAlpha(0);
    MakeSpriteImage("inHidden", hidden, {10, 10}, {0, 0}, a);
    Node* off = MakeRect("off", canvas, {100, 100});
    MakeSpriteImage("inactive", off, {10, 10}, {0, 0}, a);
    off->SetActive(false);
    MakeSpriteImage("shown", canvas, {10, 10}, {30, 0}, a);
    Step();
    EXPECT_EQ(Batches(Draws(RenderPass::Interface)), std::vector<std::string>{"Ax1"});
    EXPECT_EQ(Frame().interfaceVertices.size(), 4u);
}

TEST_F(InterfaceDrawTest, MasksClipTheirDescendantsAndDropWhatLiesOutside) {
    Node* canvas = MakeCanvas();
    auto a = SolidSprite("A", {255, 0, 0, 255});
    MakeSpriteImage("before", canvas, {10, 10}, {-300, 0}, a);
    // Centred on the screen, this covers x 490..590 and y 910..1010. "across" spans 570..610 and
    // is cut at 590, while "outside" starts at 730 and is dropped.
    Node* viewport = MakeRect("viewport", canvas, {100, 100});
    viewport->AddComponent<RectMask2D>();
    MakeSpriteImage("inside", viewport, {10, 10}, {0, 0}, a);
    MakeSpriteImage("across", viewport, {40, 10}, {50, 0}, a);
    MakeSpriteImage("outside", viewport, {10, 10}, {200, 0}, a);
    MakeSpriteImage("after", canvas, {10, 10}, {300, 0}, a);
    Step();
    const auto draws = Draws(RenderPass::Interface);
    // All the images share one texture, so it is the clip alone that splits the draws before and
    // after the viewport.
    EXPECT_EQ(Batches(draws), (std::vector<std::string>{"Ax1", "Ax2+clip", "Ax1"}));
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1]->clip, (ClipRect{490, 910, 100, 100, true}));

    // Pointer hits are clipped too: the part of "across" past the viewport takes none.
    std::vector<GraphicHit> hits;
    // Both points lie within the rectangle of "across", on either side of the viewport's edge at
    // 590.
    UISystem::Instance().RaycastAll({595, 960}, hits);
    EXPECT_TRUE(std::none_of(hits.begin(), hits.end(), [](const GraphicHit& h) { return h.graphic->node()->name() == "across"; }));
    UISystem::Instance().RaycastAll({585, 960}, hits);
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const GraphicHit& h) { return h.graphic->node()->name() == "across"; }));
}

TEST_F(InterfaceDrawTest, CanvasesDrawBySortingOrderThenEnablingAndOverridingNestedCanvasesApart) {
    Node* top = MakeCanvas("top", 1, 5);
    // Same sorting order as "second", so being enabled first must decide between them.
    Node* bottom = MakeCanvas("bottom", 1, 0);
    Node* second = MakeCanvas("second", 1, 0);
    MakeSpriteImage("t", top, {10, 10}, {0, 0}, SolidSprite("T", {255, 0, 0, 255}));
    MakeSpriteImage("b", bottom, {10, 10}, {0, 0}, SolidSprite("B", {255, 0, 0, 255}));
    MakeSpriteImage("s", second, {10, 10}, {0, 0}, SolidSprite("S", {255, 0, 0, 255}));
    Node* nested = MakeRect("nested", bottom, {100, 100});
    Canvas* nc = nested->AddComponent<Canvas>();
    // Takes the nested canvas out of its parent's sequence: with order 10 it draws after "top" at
    // 5, although "b2" comes later among the children of "bottom".
    nc->SetOverrideSorting(true);
    nc->SetSortingOrder(10);
    MakeSpriteImage("n", nested, {10, 10}, {0, 0}, SolidSprite("N", {255, 0, 0, 255}));
    MakeSpriteImage("b2", bottom, {10, 10}, {0, 0}, SolidSprite("B2", {255, 0, 0, 255}));
    Step();
    // B and B2 follow each other because the nested canvas no longer stands between them;
    // different textures still keep them as two draws.
    EXPECT_EQ(Batches(Draws(RenderPass::Interface)), (std::vector<std::string>{"Bx1", "B2x1", "Sx1", "Tx1", "Nx1"}));
}

TEST_F(InterfaceDrawTest, GraphicMaterialsSplitBatchesAndNameTheirShader) {
    Node* canvas = MakeCanvas();
    auto a = SolidSprite("A", {255, 0, 0, 255});
    // The glow material names "UI/Default", the shader a plain image gets too, so the split below
    // comes from the material and not from a change of shader.
    auto glow = std::make_shared<Material>("glow", "UI/Default");
    MakeSpriteImage("plain", canvas, {10, 10}, {0, 0}, a);
    MakeSpriteImage("glowing", canvas, {10, 10}, {20, 0}, a)->SetMaterial(glow);
    Step();
    const auto draws = Draws(RenderPass::Interface);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->material, nullptr);
    EXPECT_EQ(draws[1]->material, glow);
}

} // namespace
} // namespace tb::test
