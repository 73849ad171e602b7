/*
 * Covers the localized text components: how assigned text is shaped, how language keys become
 * text, what enabling under Arabic changes, and how best fit picks a size. The language tag and
 * the lookup function are global state that the fixture sets before and resets after each test.
 * Setters mark the geometry dirty, and Step rebuilds it, so layout results such as triedSizes and
 * the mesh are read after a step. Tests that depend on the tag set it before the assignment or
 * activation that reads it.
 */
#include "tests/engine/ui/UiFixture.h"

#include "src/core/CLanguageState.h"
#include "src/text/arabic/ArabicFixer.h"
#include "src/ui/text/CUIText.h"
#include "src/ui/text/TextLanguage.h"

#include <gmock/gmock.h>

#include <numeric>

namespace tb::test {
namespace {

using ::testing::ElementsAreArray;

const std::string kArabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83"; // "مرحبا بك"

class LocalizedTextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CLanguageState::SetLanTag("en");
        // Puts the key into the text, so an assertion shows which key was looked up.
        SetLanguageLookup([](int key) { return "text" + std::to_string(key); });
        canvas = MakeCanvas();
    }
    // Both settings outlive the fixture, so a test that leaves "ar" set would change the results
    // of later ones.
    void TearDown() override {
        CLanguageState::SetLanTag("en");
        SetLanguageLookup({});
        UiTest::TearDown();
    }
    template <class T> T* Make(Vector2 size = {400, 100}, bool active = true) {
        Node* n = MakeRect("txt", canvas, size);
        // Must come before AddComponent: on an inactive node the enabling step waits until the
        // test activates it, after the fields and the tag are set.
        if (!active) n->SetActive(false);
        return n->AddComponent<T>();
    }
    Node* canvas = nullptr;
};

TEST_F(LocalizedTextTest, AssignmentShapesArabicOnlyUnderTheArabicTag) {
    const std::string shaped = ArabicFixer::Fix(kArabic, false, false);
    // If shaping returned its input, the "en" and "ar" rows below could not be told apart.
    ASSERT_NE(shaped, kArabic);
    struct Case { const char* tag; std::string value; std::string stored; };
    // The tag alone decides: under "ar" even Latin text goes through the fixer, and under "en"
    // Arabic is stored as given.
    const Case cases[] = {{"en", "abc", "abc"}, {"en", kArabic, kArabic}, {"ar", kArabic, shaped}, {"ar", "abc", ArabicFixer::Fix("abc", false, false)}};
    for (const auto& c : cases) {
        CLanguageState::SetLanTag(c.tag);
        auto* ui = Make<CUIText>();
        ui->SetText(c.value);
        EXPECT_EQ(ui->text(), c.stored) << c.tag;
        auto* tmp = Make<UITextTMP>();
        tmp->SetText(c.value);
        EXPECT_EQ(tmp->text(), c.stored) << c.tag;
        // The scene text lives on a plain node, without the canvas that the other two sit under.
        auto* scene = Node::Create("world")->AddComponent<SceneTextMeshPro>();
        scene->SetText(c.value);
        EXPECT_EQ(scene->text(), c.stored) << c.tag;
    }
}

TEST_F(LocalizedTextTest, EmptyClearsOnceAndTheSameTextChangesNothing) {
    auto* t = Make<CUIText>();
    t->SetText("shown");
    Step();
    // The step has rebuilt the mesh and cleared the flag, so a later dirty flag can come only from
    // the next assignment.
    EXPECT_FALSE(t->verticesDirty());
    t->SetText("");
    EXPECT_EQ(t->text(), "");
    EXPECT_TRUE(t->verticesDirty());
    Step();
    t->SetText("");
    EXPECT_FALSE(t->verticesDirty()) << "already empty: nothing happens";
    t->SetText("x");
    Step();
    t->SetText("x");
    EXPECT_FALSE(t->verticesDirty());

    // The stored Arabic is the shaped form, so the unshaped one again is shaped and stored again.
    CLanguageState::SetLanTag("ar");
    t->SetText(kArabic);
    Step();
    t->SetText(kArabic);
    EXPECT_TRUE(t->verticesDirty());
    EXPECT_EQ(t->text(), ArabicFixer::Fix(kArabic, false, false));
}

TEST_F(LocalizedTextTest, TextKeysApplyOnceOnCUITextAndClearTheSdfTexts) {
    auto* t = Make<CUIText>();
    Step();
    t->SetTextKey(1001);
    EXPECT_EQ(t->text(), "text1001");
    // The key is used up once it has been resolved.
    EXPECT_EQ(t->textKey(), 0);

    auto* tmp = Make<UITextTMP>();
    tmp->SetText("before");
    Step();
    tmp->SetTextKey(1001);
    EXPECT_EQ(tmp->text(), "");
    // Unlike CUIText, this type keeps the key and drops the old text without looking the key up.
    EXPECT_EQ(tmp->textKey(), 1001);

    auto* scene = Node::Create("world")->AddComponent<SceneTextMeshPro>();
    scene->SetText("before");
    scene->SetTextKey(7);
    EXPECT_EQ(scene->text(), "");
    EXPECT_EQ(scene->textKey(), 7);

    // A key set before the first frame (as a template does) applies when the component starts.
    auto* fresh = Make<CUIText>();
    // Writing the field directly skips SetTextKey, so the text stays empty until the first step
    // resolves the key.
    fresh->m_TextKey = 1002;
    EXPECT_EQ(fresh->text(), "");
    Step();
    EXPECT_EQ(fresh->text(), "text1002");
    EXPECT_EQ(fresh->textKey(), 0);

    // An empty function means no lookup is installed. The old text below is still replaced, not
    // kept, when its key cannot be resolved.
    SetLanguageLookup({});
    auto* orphan = Make<CUIText>();
    orphan->SetText("kept?");
    orphan->SetTextKey(5);
    EXPECT_EQ(orphan->text(), "") << "no language table: the key resolves to empty";
}

// The adjustment happens on enabling and not when the tag changes, so the node is switched off and
// on around each change of language. Going back to "en" undoes the sign of the spacing and turns
// best fit on again.
TEST_F(LocalizedTextTest, EnablingUnderArabicFlipsLineSpacingAndTradesBestFitForItsMinimum) {
    auto* t = Make<CUIText>({400, 100}, false);
    t->SetLineSpacing(1.2f);
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(18);
    t->SetFontSize(30);
    CLanguageState::SetLanTag("ar");
    t->node()->SetActive(true);
    EXPECT_FLOAT_EQ(t->lineSpacing(), -1.2f);
    // With best fit off the font size is used as it stands, so 30 gives way to the minimum of 18.
    EXPECT_EQ(t->fontSize(), 18);
    EXPECT_FALSE(t->resizeTextForBestFit());
    EXPECT_TRUE(t->m_isBestFitChanged);
    t->node()->SetActive(false);
    CLanguageState::SetLanTag("en");
    t->node()->SetActive(true);
    EXPECT_FLOAT_EQ(t->lineSpacing(), 1.2f);
    EXPECT_TRUE(t->resizeTextForBestFit());
    EXPECT_TRUE(t->m_isBestFitChanged) << "the flag stays set";
}

class BestFitTest : public LocalizedTextTest {
protected:
    // A one-line box in which `text` fits at `size` and at no larger size.
    Vector2 BoxFittingAt(const std::string& text, int size) {
        // Advances are summed byte by byte, so the text must be ASCII. The half unit of slack
        // absorbs rounding, but must stay smaller than the growth from one size to the next or a
        // larger size would fit too.
        auto font = Font::Shared(Text::DefaultFontPath());
        float w = 0;
        for (char c : text) w += font->Advance(static_cast<unsigned char>(c), size);
        return {w + 0.5f, font->LineHeight(size) + 0.5f};
    }
    // Counts down with both ends included: Range(40, 33) holds 8 sizes. It is empty when from is
    // below to.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int s = from; s >= to; --s) v.push_back(s);
        return v;
    }
};

TEST_F(BestFitTest, CountsDownFromTheMaximumToTheFirstSizeThatShowsEverything) {
    const std::string text = "Hello world";
    auto* t = Make<CUITextBestFit>(BoxFittingAt(text, 33));
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(20);
    t->SetResizeTextMaxSize(40);
    t->SetText(text);
    Step();
    // The search stops at the first fit, so 33 is the last size tried and those below it are not
    // laid out.
    EXPECT_THAT(t->triedSizes(), ElementsAreArray(Range(40, 33)));
    EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), static_cast<int>(text.size()));
    EXPECT_EQ(t->VisibleLines(), 1);
    // "Hello world" has 11 characters, but the space draws nothing, which leaves 10 quads of 4
    // vertices.
    EXPECT_EQ(t->mesh().vertices.size(), 10u * 4) << "one quad per visible glyph";

    // Never fits: built at the minimum.
    RT(t->node()).SetSizeDelta({5, 5});
    Step();
    EXPECT_THAT(t->triedSizes(), ElementsAreArray(Range(40, 20)));
}

// The string has 9 characters with its tags and shows 2. As a fit requires the visible count to
// reach the full length, no size passes even in this huge box, and the search runs from 40 down to
// 20, which is 21 tries.
TEST_F(BestFitTest, RichTagsCountInTheLengthSoRichTextEndsAtTheMinimum) {
    auto* t = Make<CUITextBestFit>({1000, 1000});
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(20);
    t->SetResizeTextMaxSize(40);
    t->SetText("<b>Hi</b>");
    Step();
    EXPECT_EQ(t->triedSizes().back(), 20);
    EXPECT_EQ(t->triedSizes().size(), 21u);
    EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), 2);
}

TEST_F(BestFitTest, WithoutBestFitOneLayoutAtTheFontSizeAndWrappedLinesCount) {
    auto font = Font::Shared(Text::DefaultFontPath());
    // Seven and a half letters wide: one word of five fits on a line, a second one does not, so
    // three words make three lines.
    auto* t = Make<CUITextBestFit>({font->Advance(U'w', 24) * 5 * 1.5f, 500});
    t->SetFontSize(24);
    t->SetText("wwwww wwwww wwwww");
    Step();
    EXPECT_THAT(t->triedSizes(), ElementsAreArray({24}));
    EXPECT_EQ(t->VisibleLines(), 3);
    EXPECT_EQ(t->mesh().vertices.size(), 15u * 4);
    // Vertices are in units: on a canvas scaled x2 the same text is as wide in units.
    const float width = t->mesh().vertices[1].position.x - t->mesh().vertices[0].position.x;
    Node* big = MakeCanvas("Big", 2);
    Node* n = MakeRect("txt2", big, {font->Advance(U'w', 24) * 5 * 1.5f, 500});
    auto* t2 = n->AddComponent<CUITextBestFit>();
    t2->SetFontSize(24);
    t2->SetText("wwwww wwwww wwwww");
    Step();
    // The glyphs are laid out at twice the pixel size and scaled back, so rounding may shift the
    // quad's width slightly; hence the tolerance.
    EXPECT_NEAR(t2->mesh().vertices[1].position.x - t2->mesh().vertices[0].position.x, width, 1.0f);
}

TEST_F(BestFitTest, AnInvertedRangeStillLaysOutAndEmptyGeometryDoesNotMuteFontNotices) {
    auto* t = Make<CUITextBestFit>({400, 100});
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(40);
    t->SetResizeTextMaxSize(20);
    t->SetText("abc");
    Step();
    // The maximum is tried first even though it lies below the minimum, so there is one layout and
    // not an empty search.
    EXPECT_THAT(t->triedSizes(), ElementsAreArray({20}));
    EXPECT_EQ(t->mesh().vertices.size(), 12u);

    // A lone space has no quads. The notice that follows must still be counted, or a text without
    // geometry would stop reacting to font changes.
    t->SetText(" ");
    Step();
    EXPECT_TRUE(t->mesh().vertices.empty());
    const int before = t->fontTextureChangedCount();
    t->FontTextureChanged();
    EXPECT_EQ(t->fontTextureChangedCount(), before + 1);
}

} // namespace
} // namespace tb::test
