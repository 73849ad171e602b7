/*
 * Lays out strings with TextGenerator and checks wrapping, truncation, alignment, best fit and the
 * resulting quads. Expected sizes are computed from the same font's advances and line height, so
 * the cases hold for whichever default font is configured. Settings() supplies the rectangle and
 * each case changes the fields it is about before calling Populate(). The getters then describe
 * the latest layout, so a generator reused within a case must be read before it is populated
 * again.
 */
#include "engine/text/TextGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tb {
namespace {

class TextGeneratorTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the cases can use the font
    // without checking it.
    void SetUp() override {
        font = Font::Shared(TAMBLERN_DEFAULT_FONT);
        ASSERT_TRUE(font);
    }
    TextGenerationSettings Settings(float w, float h, int size = 20) const {
        TextGenerationSettings s;
        s.font = font;
        s.fontSize = size;
        s.extentsX = w;
        s.extentsY = h;
        return s;
    }
    // Each byte is treated as one code point in the normal style, so this works for ASCII text
    // without tags.
    float Width(std::string_view text, int size) const {
        float w = 0;
        for (char c : text) w += font->Advance(static_cast<unsigned char>(c), size);
        return w;
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextGeneratorTest, PreferredWidthIsTheSumOfAdvancesAndScalesWithPixelsPerUnit) {
    auto s = Settings(0, 0, 20);
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredWidth("Hello world", s), Width("Hello world", 20));
    // A line break splits the measurement, and the widest line decides the result.
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredWidth("ab\nlonger line", s), Width("longer line", 20));
    s.scaleFactor = 2;
    // The scale multiplies the font size before measuring: 20 * 2 = 40. The returned width is in
    // those scaled pixels and is not divided back.
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredWidth("Hello", s), Width("Hello", 40));
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredWidth("<b>Hi</b>", Settings(0, 0, 20)),
                    font->Advance(U'H', 20, FontStyle::Bold) + font->Advance(U'i', 20, FontStyle::Bold));
}

TEST_F(TextGeneratorTest, WrapsAtSpacesAndBreaksLongWords) {
    // The width is counted in multiples of "word", not in units.
    struct Case { const char* text; float widthInAdvances; int lines; };
    const float word = Width("word", 20);
    const float space = font->Advance(U' ', 20);
    const Case cases[] = {
        {"word word word", 1.5f, 3},
        {"word word word", 2.2f, 2},
        {"word word word", 10, 1},
        {"word\nword", 10, 2},
        {"wordwordword", 1.2f, 3}, // no space to break at: broken inside the word
        {"", 10, 1},
    };
    for (const auto& c : cases) {
        // Widths above two words get room for one space. At 2.2 the line holds two words and the
        // space between them, but a third word would need three words and two spaces, so the text
        // takes two lines.
        auto s = Settings(word * c.widthInAdvances + space * (c.widthInAdvances > 2 ? 1 : 0), 1000);
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, s));
        EXPECT_EQ(g.lineCount(), c.lines) << c.text << " @" << c.widthInAdvances;
        // Spaces and newlines at a line's end still count as visible characters, so the count
        // equals the full text length however it wraps.
        EXPECT_EQ(g.characterCountVisible(), static_cast<int>(std::string_view(c.text).size())) << c.text;
    }
}

TEST_F(TextGeneratorTest, TruncatesLinesBelowTheRectangle) {
    const float lineH = font->LineHeight(20);
    // 1.2 words of width force one word per line, and 2.5 line heights leave room for two whole
    // lines; the third would end at 3.
    auto s = Settings(Width("word", 20) * 1.2f, lineH * 2.5f);
    TextGenerator g;
    ASSERT_TRUE(g.Populate("word word word word", s));
    EXPECT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.characterCountVisible(), 10); // "word " twice
    s.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(g.Populate("word word word word", s));
    EXPECT_EQ(g.lineCount(), 4);
    // Four words and three spaces make 19, so nothing is cut once overflow is allowed.
    EXPECT_EQ(g.characterCountVisible(), 19);
}

TEST_F(TextGeneratorTest, RichTagsAreNotVisibleCharacters) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("<color=#ff0000>red</color>", Settings(500, 100)));
    EXPECT_EQ(g.characterCountVisible(), 3);
    // The full count includes the markup: 15 for the opening tag, 3 letters and 8 for the closing
    // tag. The quads cover just the letters, 3 * 4 = 12 vertices.
    EXPECT_EQ(g.characterCount(), 26);
    EXPECT_EQ(g.verts().size(), 12u);
    EXPECT_EQ(g.verts()[0].color, (Color32{255, 0, 0, 255}));
}

TEST_F(TextGeneratorTest, OneQuadPerInkedCharacterInsideTheRect) {
    TextGenerator g;
    auto s = Settings(500, 100);
    s.color = {1, 2, 3, 4};
    ASSERT_TRUE(g.Populate("a b\tc", s));
    // Space and tab take up width but leave no ink, so five characters give three quads.
    ASSERT_EQ(g.verts().size(), 12u);
    const auto& v = g.verts();
    for (std::size_t q = 0; q < 3; ++q) {
        EXPECT_LT(v[q * 4].x, v[q * 4 + 1].x);     // top-left, top-right
        EXPECT_GT(v[q * 4].y, v[q * 4 + 3].y);     // top above bottom
        EXPECT_EQ(v[q * 4].color, s.color);
    }
    // Upper-left anchor: the text starts at the rect's left edge (pivot at the centre).
    EXPECT_NEAR(g.characters()[0].cursorX, -250, 1e-3);
    EXPECT_NEAR(g.lines()[0].topY, 50, 1e-3);
}

TEST_F(TextGeneratorTest, AlignmentPlacesLinesInTheRectangle) {
    // The rectangle reaches from -100 to 100 around its centre. Left alignment starts at -100,
    // centring at minus half the text width, and right alignment ends at 100 and so starts one
    // text width before it.
    const float w = Width("abc", 20);
    struct Case { TextAnchor anchor; float expectLeft; };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -100}, {TextAnchor::MiddleCenter, -w / 2}, {TextAnchor::LowerRight, 100 - w}};
    for (const auto& c : cases) {
        auto s = Settings(200, 200);
        s.textAnchor = c.anchor;
        TextGenerator g;
        ASSERT_TRUE(g.Populate("abc", s));
        EXPECT_NEAR(g.characters()[0].cursorX, c.expectLeft, 1e-3);
    }
    auto s = Settings(200, 200);
    s.textAnchor = TextAnchor::LowerLeft;
    TextGenerator g;
    ASSERT_TRUE(g.Populate("abc", s));
    // topY is the line's upper edge, so subtracting the line height gives its bottom, which should
    // rest on the lower edge at -100. The tolerance here is a full unit, far wider than for the
    // horizontal checks.
    EXPECT_NEAR(g.lines()[0].topY - font->LineHeight(20), -100, 1.0);
}

TEST_F(TextGeneratorTest, BestFitTakesTheLargestSizeThatShowsEverything) {
    const std::string text = "The quick brown fox jumps";
    auto s = Settings(220, 60);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 40;
    TextGenerator g;
    ASSERT_TRUE(g.Populate(text, s));
    const int used = g.fontSizeUsedForBestFit();
    // The rectangle is chosen so that the answer lies strictly between the limits; a result
    // clamped to either end would prove nothing about the search.
    EXPECT_GT(used, 10);
    EXPECT_LT(used, 40);
    EXPECT_EQ(g.characterCountVisible(), static_cast<int>(text.size()));
    // One size larger no longer fits; the chosen size does.
    auto fixed = s;
    fixed.resizeTextForBestFit = false;
    TextGenerator h;
    // With best fit off, the generator has to use this size as given, which tests the neighbour of
    // the chosen size independently of the search.
    fixed.fontSize = used + 1;
    ASSERT_TRUE(h.Populate(text, fixed));
    EXPECT_LT(h.characterCountVisible(), static_cast<int>(text.size()));
    fixed.fontSize = used;
    ASSERT_TRUE(h.Populate(text, fixed));
    EXPECT_EQ(h.characterCountVisible(), static_cast<int>(text.size()));

    // A text that never fits is built at the minimum.
    auto tiny = s;
    tiny.extentsX = 5;
    tiny.extentsY = 5;
    // The generator already holds a larger best-fit size from the first layout, so this also shows
    // that the value is replaced.
    ASSERT_TRUE(g.Populate(text, tiny));
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 10);
}

TEST_F(TextGeneratorTest, NegativeLineSpacingStacksLinesUpwards) {
    auto s = Settings(500, 500);
    // Overflow keeps both lines from being cut, so each line's position can be read even when the
    // second lands above the first.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = 1.2f;
    TextGenerator g;
    ASSERT_TRUE(g.Populate("one\ntwo", s));
    EXPECT_GT(g.lines()[0].topY, g.lines()[1].topY);
    s.lineSpacing = -1.2f;
    ASSERT_TRUE(g.Populate("one\ntwo", s));
    EXPECT_LT(g.lines()[0].topY, g.lines()[1].topY);
}

TEST_F(TextGeneratorTest, SameInputIsNotLaidOutTwiceAndNoFontFails) {
    TextGenerator g;
    auto s = Settings(100, 100);
    ASSERT_TRUE(g.Populate("abc", s));
    ASSERT_TRUE(g.Populate("abc", s));
    // populateCount counts real layouts: the repeated call reports success but reuses the result,
    // and changing the font size forces a second one.
    EXPECT_EQ(g.populateCount(), 1);
    s.fontSize = 21;
    ASSERT_TRUE(g.Populate("abc", s));
    EXPECT_EQ(g.populateCount(), 2);
    s.font = nullptr;
    EXPECT_FALSE(g.Populate("abc", s));
    // A failed call must also drop the vertices of the earlier successful layout, so stale text
    // cannot be drawn.
    EXPECT_TRUE(g.verts().empty());
}

} // namespace
} // namespace tb
