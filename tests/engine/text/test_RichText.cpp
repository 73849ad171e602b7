/*
 * Feeds markup to the rich text parser and checks which characters remain visible and what style,
 * size and colour each one carries. Unrecognised or malformed tags must survive as ordinary text.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(RichText, WellFormedTagsAreRemovedOthersStay) {
    struct Case { const char* in; const char* visible; };
    // Being removed depends on the opening tag alone: an unclosed <b> still disappears. A bad
    // value, such as a five-digit colour, keeps the opening tag as text, and its closing tag then
    // has nothing to close and stays too.
    const Case cases[] = {
        {"<b>bold</b>", "bold"},
        {"<color=#ff0000>red</color> x", "red x"},
        {"<color=red>r</color>", "r"},
        {"<size=30>big</size>", "big"},
        {"<i>a<b>b</b></i>", "ab"},
        {"a < b > c", "a < b > c"},            // not a tag
        {"<u>x</u>", "<u>x</u>"},              // unknown tag
        {"</b>x", "</b>x"},                    // closing without opening
        {"<size=abc>x</size>", "<size=abc>x</size>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<b>never closed", "never closed"},
        {"<b", "<b"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRichTextTags(c.in), c.visible) << c.in;
}

TEST(RichText, StylesFollowTheOpenTags) {
    // The </b> arrives while <i> is still open, so tags need not nest: "c" has both styles and "d"
    // keeps just italic.
    const RichTextRun run = ParseRichText("a<b>b<i>c</b>d</i><size=7><color=#00ff0080>e</color></size>", 12,
                                          FontStyle::Normal, true);
    ASSERT_EQ(run.chars.size(), 5u);
    EXPECT_EQ(run.chars[0].style, FontStyle::Normal);
    EXPECT_EQ(run.chars[1].style, FontStyle::Bold);
    EXPECT_EQ(run.chars[2].style, FontStyle::BoldAndItalic);
    EXPECT_EQ(run.chars[3].style, FontStyle::Italic);
    EXPECT_EQ(run.chars[4].size, 7);
    EXPECT_TRUE(run.chars[4].sizeFromTag);
    EXPECT_EQ(run.chars[0].size, 12);
    EXPECT_TRUE(run.chars[4].hasColor);
    // The last two hex digits are alpha: 0x80 is 128.
    EXPECT_EQ(run.chars[4].color, (Color32{0, 255, 0, 128}));
    EXPECT_EQ(run.visibleUnits, 5u);
    EXPECT_GT(run.totalUnits, run.visibleUnits);
}

TEST(RichText, OffMeansTagsAreText) {
    const RichTextRun run = ParseRichText("<b>x</b>", 10, FontStyle::Normal, false);
    // With parsing off, the 3 + 1 + 4 characters of the tags and the letter are each kept.
    EXPECT_EQ(run.chars.size(), 8u);
    EXPECT_EQ(run.visibleUnits, run.totalUnits);
}

} // namespace
} // namespace tb
