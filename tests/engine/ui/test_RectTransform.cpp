/*
 * Checks the arithmetic of rectangle layout: how anchors, pivot, size and offsets become a
 * rectangle in local units and corners in screen pixels, and how canvas scale, parent size and
 * screen size feed into it. Most tests set properties and read the result back at once; those that
 * depend on the scaler, a new screen size or a built mesh step the engine first. Expected numbers
 * come from the 1080 x 1920 screen, except where a test sets up its own Platform.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/platform/Platform.h"

#include <filesystem>
#include <unistd.h>

namespace tb::test {
namespace {

class RectTransformTest : public UiTest {};

// One row of the layout table. `rect` is in canvas units relative to the pivot, while the world
// corners are in pixels, so the canvas scale shows only in the latter.
struct LayoutCase {
    const char* name;
    float canvasScale;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect rect;
    Vector2 worldMin, worldMax; // bottom-left and top-right corners on the screen
};

TEST_F(RectTransformTest, AnchorsPivotsAndOffsetsGiveRectsAndScreenCorners) {
    // First row: the anchor is the screen centre (540, 960), the position moves the pivot to (550,
    // 980), and half the size gives corners (500, 955) and (600, 1005). Last row: the pivot is at
    // 100 units, or 200 px; the rectangle starts at -0.25 * 40 = -10 and -0.75 * 80 = -60 units,
    // so its lower-left corner is (200 - 20, 200 - 120) = (180, 80).
    const LayoutCase cases[] = {
        {"centred", 1, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {500, 955}, {600, 1005}},
        {"stretched with margins", 1, {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {-530, -940, 1060, 1880}, {10, 20}, {1070, 1900}},
        {"top-left pivot", 1, {0, 1}, {0, 1}, {0, 1}, {200, 100}, {30, -40}, {0, -100, 200, 100}, {30, 1780}, {230, 1880}},
        {"bottom-right pivot", 1, {1, 0}, {1, 0}, {1, 0}, {50, 50}, {-5, 5}, {-50, 0, 50, 50}, {1025, 5}, {1075, 55}},
        {"horizontal stretch", 1, {0, .5f}, {1, .5f}, {.5f, .5f}, {-100, 80}, {0, 0}, {-490, -40, 980, 80}, {50, 920}, {1030, 1000}},
        {"centred, canvas x2", 2, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {460, 950}, {660, 1050}},
        {"stretched, canvas x2", 2, {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {-260, -460, 520, 920}, {20, 40}, {1060, 1880}},
        {"pivot off centre, canvas x2", 2, {0, 0}, {0, 0}, {.25f, .75f}, {40, 80}, {100, 100}, {-10, -60, 40, 80}, {180, 80}, {260, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* canvas = MakeCanvas("Canvas", c.canvasScale);
        Node* n = Node::Create("child", canvas);
        auto& rt = n->ReplaceTransform<RectTransform>();
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        const Rect r = rt.rect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3);
        EXPECT_NEAR(r.y, c.rect.y, 1e-3);
        EXPECT_NEAR(r.width, c.rect.width, 1e-3);
        EXPECT_NEAR(r.height, c.rect.height, 1e-3);
        // Corners run from bottom-left (0) through top-left (1) to top-right (2).
        const auto w = rt.GetWorldCorners();
        EXPECT_NEAR(w[0].x, c.worldMin.x, 1e-2);
        EXPECT_NEAR(w[0].y, c.worldMin.y, 1e-2);
        EXPECT_NEAR(w[2].x, c.worldMax.x, 1e-2);
        EXPECT_NEAR(w[2].y, c.worldMax.y, 1e-2);
        EXPECT_NEAR(w[1].x, c.worldMin.x, 1e-2); // top-left
        EXPECT_NEAR(w[1].y, c.worldMax.y, 1e-2);
        EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition);
        Node::DestroyImmediate(canvas);
    }
}

TEST_F(RectTransformTest, OffsetsAreCornersRelativeToAnchors) {
    Node* canvas = MakeCanvas();
    auto& rt = RT(MakeRect("r", canvas, {0, 0}));
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    // With stretched anchors the size is relative to the parent, here 20 narrower and 40 lower.
    // The centred pivot splits that evenly, which gives margins of 10 and 20 on either side.
    rt.SetSizeDelta({-20, -40});
    EXPECT_EQ(rt.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt.offsetMax(), (Vector2{-10, -20}));
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    EXPECT_EQ(rt.rect().size(), (Vector2{1080, 1920}));
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{0, 0}));
    // Moving only the lower-left corner keeps the upper-right one.
    rt.SetOffsetMin({100, 50});
    EXPECT_EQ(rt.offsetMax(), (Vector2{0, 0}));
    EXPECT_NEAR(rt.GetWorldCorners()[0].x, 100, 1e-3);
    EXPECT_NEAR(rt.GetWorldCorners()[2].y, 1920, 1e-3);
    // The requested width is absolute. The anchors still span the 1080 wide parent, so the stored
    // size difference becomes 500 - 1080 = -580.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(rt.rect().width, 500);
    EXPECT_FLOAT_EQ(rt.sizeDelta().x, 500 - 1080);
}

TEST_F(RectTransformTest, ChildrenKeepAnchoredPositionsWhenTheParentResizes) {
    Node* canvas = MakeCanvas();
    Node* panel = MakeRect("panel", canvas, {400, 400});
    auto& child = RT(MakeRect("corner", panel, {20, 20}));
    // Both anchors sit on the panel's top-right corner, so the child should follow that corner
    // when the panel changes.
    child.SetAnchorMin({1, 1});
    child.SetAnchorMax({1, 1});
    child.SetAnchoredPosition({-10, -10});
    auto& grandchild = RT(MakeRect("dot", child.node(), {4, 4}, {1, 2}));
    // The panel's right edge is at 540 + 200; the child's pivot lies 10 inside it and its half
    // width of 10 reaches back to the edge.
    EXPECT_NEAR(child.GetWorldCorners()[2].x, 540 + 200 - 10 + 10, 1e-3);
    RT(panel).SetSizeDelta({600, 400});
    EXPECT_EQ(child.anchoredPosition(), (Vector2{-10, -10}));
    EXPECT_NEAR(child.GetWorldCorners()[2].x, 540 + 300, 1e-3);
    EXPECT_EQ(grandchild.anchoredPosition(), (Vector2{1, 2}));
    // The panel's anchored position stays at the screen centre, so with the pivot in its
    // lower-left corner the full width of 600 now extends to the right.
    RT(panel).SetPivot({0, 0});
    EXPECT_EQ(child.anchoredPosition(), (Vector2{-10, -10}));
    EXPECT_NEAR(child.GetWorldCorners()[2].x, 540 + 600, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointFollowsScaleAndRotation) {
    Node* canvas = MakeCanvas("Canvas", 2);
    // At scale 2 the rectangle's centre is at (540 + 20, 960 + 40) = (560, 1000), the point that
    // must map to the local origin.
    auto& rt = RT(MakeRect("r", canvas, {100, 50}, {10, 20}));
    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {560, 1000}, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // 20 px to the right is 10 units at scale 2.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {580, 1000}, local));
    EXPECT_NEAR(local.x, 10, 1e-3);
    // After a quarter turn the local x axis points up the screen, so 20 px upwards reads as x =
    // 10.
    rt.SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {560, 1020}, local));
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    EXPECT_TRUE(RectangleContainsScreenPoint(rt, {560, 1000}));
    // The turned rectangle is 50 units, or 100 px, wide on the screen and spans x from 510 to 610,
    // so 660 is outside.
    EXPECT_FALSE(RectangleContainsScreenPoint(rt, {660, 1000}));
    // Edge-on to the screen: no point maps into it.
    rt.SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rt, {560, 1000}, local));
}

TEST_F(RectTransformTest, ScalerMatchesWidthOrHeightInLogSpace) {
    // The width ratio is 1080 / 540 = 2 and the height ratio 1920 / 480 = 4. A weight of 0.5
    // averages their logarithms and gives sqrt(2 * 4), about 2.83, where a plain average would
    // give 3. Expand takes the smaller ratio and Shrink the larger.
    struct Case { ScaleMode mode; ScreenMatchMode match; float weight; Vector2 reference; float expect; };
    // The screen is 1080 x 1920.
    const Case cases[] = {
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {540, 480}, 2},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, {540, 480}, 4},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 480}, std::sqrt(8.0f)},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, {540, 480}, 2},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, {540, 480}, 4},
        {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, {540, 480}, 1.5f},
    };
    for (const auto& c : cases) {
        Node* canvas = MakeCanvas();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.weight;
        scaler->referenceResolution = c.reference;
        // Set for every case, yet expected back only with ConstantPixelSize, so the other modes
        // must ignore it.
        scaler->scaleFactor = 1.5f;
        // The scaler's result is read from the canvas after a tick has applied it.
        Step();
        const Canvas* cv = canvas->GetComponent<Canvas>();
        EXPECT_NEAR(cv->scaleFactor(), c.expect, 1e-4);
        // The canvas still covers the screen.
        const auto corners = RT(canvas).GetWorldCorners();
        EXPECT_NEAR(corners[2].x, 1080, 1e-2);
        EXPECT_NEAR(corners[2].y, 1920, 1e-2);
        EXPECT_NEAR(RT(canvas).rect().width * cv->scaleFactor(), 1080, 1e-2);
        Node::DestroyImmediate(canvas);
    }
}

TEST_F(RectTransformTest, CanvasesFollowTheScreenSize) {
    const auto dir = std::filesystem::temp_directory_path() / ("tb_ui_screen_" + std::to_string(::getpid()));
    PlatformConfig config;
    config.persistentDataPath = dir;
    config.screenWidth = 720;
    config.screenHeight = 1280;
    // From here on the screen is 720 x 1280. As a local, this object goes away before the
    // fixture's engine does.
    Platform platform(config);
    Node* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    auto& full = RT(MakeRect("full", canvas, {0, 0}));
    full.SetAnchorMin({0, 0});
    full.SetAnchorMax({1, 1});
    Step();
    EXPECT_NEAR(full.GetWorldCorners()[2].x, 720, 1e-3);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 1, 1e-5);
    // Doubling both sides doubles the scale, so the layout stays 720 x 1280 units while its
    // corners move to twice the pixels.
    platform.SetScreenSize(1440, 2560);
    Step();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 2, 1e-5);
    EXPECT_EQ(full.rect().size(), (Vector2{720, 1280})) << "the same layout in units";
    EXPECT_NEAR(full.GetWorldCorners()[2].x, 1440, 1e-3);
    EXPECT_NEAR(full.GetWorldCorners()[2].y, 2560, 1e-3);
    Node::DestroyImmediate(canvas);
    std::filesystem::remove_all(dir);
}

TEST_F(RectTransformTest, InterfaceComponentsGiveTheirNodeARectangle) {
    Node* canvas = MakeCanvas();
    Node* n = Node::Create("plain", canvas);
    // The position is set on the plain transform, to show that it survives when adding the Image
    // swaps in a RectTransform.
    n->transform().SetLocalPosition({5, 6, 0});
    auto* image = n->AddComponent<Image>();
    ASSERT_NE(image->rectTransform(), nullptr);
    EXPECT_EQ(image->rectTransform()->localPosition(), (Vector3{5, 6, 0}));
    EXPECT_EQ(image->rectTransform()->rect().size(), (Vector2{100, 100}));
    Step();
    EXPECT_EQ(image->mesh().vertices.size(), 4u);
}

TEST_F(RectTransformTest, CanvasGroupAlphasMultiplyDownTheTree) {
    Node* canvas = MakeCanvas();
    Node* outer = MakeRect("outer", canvas, {100, 100});
    Node* inner = MakeRect("inner", outer, {100, 100});
    Node* img = MakeImage("img", inner, {10, 10});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* g = inner->AddComponent<CanvasGroup>();
    g->SetAlpha(0.5f);
    auto* image = img->GetComponent<Image>();
    image->SetColor({1, 1, 1, 0.8f});
    // Two nested groups give 0.5 * 0.5 = 0.25, and the image's own 0.8 brings the rendered alpha
    // to 0.2.
    EXPECT_FLOAT_EQ(image->GetInheritedAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(image->renderColor().a, 0.2f);
    g->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(image->GetInheritedAlpha(), 0.5f);
    // The value stays 0.5 for a different reason: a disabled group contributes neither its alpha
    // nor its ignoreParentGroups flag, so the outer group's 0.5 applies again.
    g->SetEnabled(false);
    EXPECT_FLOAT_EQ(image->GetInheritedAlpha(), 0.5f);
}

} // namespace
} // namespace tb::test
