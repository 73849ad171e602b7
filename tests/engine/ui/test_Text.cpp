/*
 * Checks when text geometry is rebuilt and how its size comes about: glyph quads, canvas scale,
 * preferred size and best fit. Setters mark a text dirty, and the next engine tick does the
 * rebuilding, so the tests change properties, step, and then read the mesh, the cached generator
 * or the rebuild counter. Expected widths come from the font's own advances rather than from fixed
 * numbers, which ties the checks to the font in use.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {

class TextTest : public UiTest {
protected:
    Text* MakeText(Node* parent, Vector2 size, const std::string& s, int fontSize = 20) {
        Node* n = MakeRect("txt", parent, size);
        auto* t = n->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetText(s);
        return t;
    }
};

TEST_F(TextTest, HasTheDefaultFontAndBuildsOneQuadPerVisibleGlyph) {
    Node* canvas = MakeCanvas();
    Text* t = MakeText(canvas, {400, 100}, "Hi there");
    ASSERT_TRUE(t->font());
    Step();
    // "Hi there" has 8 characters, and the space produces no quad: 7 quads of 4 vertices and 6
    // indices. The generator's visible count still includes the space.
    EXPECT_EQ(t->mesh().vertices.size(), 7u * 4);
    EXPECT_EQ(t->mesh().indices.size(), 7u * 6);
    EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), 8);
}

TEST_F(TextTest, DirtyTextsRebuildOnceBeforeTheFrameEnds) {
    Node* canvas = MakeCanvas();
    Text* t = MakeText(canvas, {400, 100}, "a");
    Step();
    // The later checks count from this value, so they don't depend on how many rebuilds the first
    // frame took.
    const int built = t->rebuildCount();
    t->SetText("ab");
    t->SetText("abc");
    t->SetColor({1, 0, 0, 1});
    // Three changes have left the text dirty but not rebuilt; the next tick must handle them in a
    // single rebuild.
    EXPECT_TRUE(t->verticesDirty());
    EXPECT_EQ(t->rebuildCount(), built);
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 1);
    EXPECT_FALSE(t->verticesDirty());
    EXPECT_EQ(t->mesh().vertices[0].color, (Color{1, 0, 0, 1}));
    // Nothing changed: nothing rebuilt.
    t->SetText("abc");
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 1);
    // Disabled texts are not rebuilt, and rebuild when enabled again.
    t->SetEnabled(false);
    t->SetText("abcd");
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 1);
    t->SetEnabled(true);
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 2);
    // A new rectangle size (its own or its parent's) is new geometry; a move is not.
    RT(t->node()).SetAnchoredPosition({30, 30});
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 2);
    RT(t->node()).SetSizeDelta({10, 100});
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 3);
    EXPECT_GT(t->cachedTextGenerator().lineCount(), 1) << "laid out again at the new width";
    // Two anchor changes before one tick count as one rebuild, as the text setters did above.
    RT(t->node()).SetAnchorMin({0, 0});
    RT(t->node()).SetAnchorMax({1, 1});
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 4);
    RT(canvas).SetSizeDelta({800, 800}); // a stretched text follows its parent
    Step();
    EXPECT_EQ(t->rebuildCount(), built + 5);
}

TEST_F(TextTest, GeneratesInCanvasPixelsAndScalesBackByPixelsPerUnit) {
    Node* canvas1 = MakeCanvas("One", 1);
    Text* t1 = MakeText(canvas1, {400, 100}, "W", 20);
    Node* canvas2 = MakeCanvas("Two", 2);
    Text* t2 = MakeText(canvas2, {400, 100}, "W", 20);
    Step();
    EXPECT_FLOAT_EQ(t1->pixelsPerUnit(), 1);
    EXPECT_FLOAT_EQ(t2->pixelsPerUnit(), 2);
    // Vertices 0 and 1 are horizontal neighbours in the glyph's quad, so their distance is its
    // width in canvas units.
    const auto width = [](const Text* t) { return t->mesh().vertices[1].position.x - t->mesh().vertices[0].position.x; };
    // Same size in units, laid out from a font twice as large.
    const float w1 = width(t1), w2 = width(t2);
    // The glyphs are laid out at 20 and 40 px, so their widths in units may differ slightly; hence
    // the wide tolerance.
    EXPECT_NEAR(w2, w1, 1.0f);
    // The generator keeps its vertices in pixels, so at scale 2 they are twice as far apart as in
    // the mesh.
    EXPECT_NEAR(t2->cachedTextGenerator().verts()[1].x - t2->cachedTextGenerator().verts()[0].x, 2 * w2, 1e-3);
    auto font = t1->font();
    EXPECT_FLOAT_EQ(t1->preferredWidth(), font->Advance(U'W', 20));
    // At scale 2 the text is measured at 20 * 2 = 40 px, and the advance is halved to return to
    // units.
    EXPECT_FLOAT_EQ(t2->preferredWidth(), font->Advance(U'W', 40) / 2);
}

TEST_F(TextTest, ContentSizeFitterTakesThePreferredSize) {
    Node* canvas = MakeCanvas();
    Text* t = MakeText(canvas, {10, 100}, "Hello");
    auto* fitter = t->node()->AddComponent<ContentSizeFitter>();
    // The rectangle starts just 10 units wide, so fitting has to widen it. The height of 100 must
    // stay until the vertical fit is switched on too.
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    Step();
    auto& rt = RT(t->node());
    EXPECT_FLOAT_EQ(rt.rect().width, t->preferredWidth());
    EXPECT_FLOAT_EQ(rt.rect().height, 100);
    const float before = rt.rect().width;
    t->SetText("Hello, longer");
    Step();
    EXPECT_GT(rt.rect().width, before);
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), 1) << "fitted to one line";
    fitter->SetVerticalFit(FitMode::PreferredSize);
    Step();
    EXPECT_NEAR(rt.rect().height, t->font()->LineHeight(20), 1e-3);
}

TEST_F(TextTest, BestFitAndAnUnreadableFontLeaveTheTextUsable) {
    Node* canvas = MakeCanvas();
    Text* t = MakeText(canvas, {200, 30}, "A rather long sentence for a small box");
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(8);
    t->SetResizeTextMaxSize(40);
    Step();
    const int used = t->cachedTextGenerator().fontSizeUsedForBestFit();
    EXPECT_GE(used, 8);
    // The upper limit of 40 is not what decides here: the sentence has to shrink below the initial
    // size of 20 to fit the 200 x 30 box.
    EXPECT_LT(used, 20);
    const auto font = t->font();
    t->SetFontPath("/nonexistent/font.ttf");
    EXPECT_EQ(t->font(), font) << "a bad font path keeps the current font";
    t->SetFontPath("DejaVuSans-Bold");
    ASSERT_TRUE(t->font());
    EXPECT_NE(t->font(), font) << "a bare name is found beside the default font";
    // The wider "W" shows that the glyph metrics changed too, and not just the font object.
    EXPECT_GT(t->font()->Advance(U'W', 20), font->Advance(U'W', 20));
}

} // namespace
} // namespace tb::test
