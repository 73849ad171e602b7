/*
 * Unit tests for the building blocks beneath the Arabic fixer, called one at a time instead of
 * through a whole text. Table lookups and letter classes are plain queries, while the mark and
 * placeholder functions come in pairs that take something out of a text and put it back, so those
 * tests run the pair and compare with the input. Options are per-thread state shared between
 * tests, so a test that changes them must leave them usable for the next.
 */
#include "src/text/arabic/ArabicFixerTool.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/text/arabic/ArabicTable.h"
#include "tests/src/text/arabic/Hex.h"

namespace tb {
namespace {

TEST(ArabicTable, MapsEveryLetterToItsIsolatedForm) {
    const ArabicTable& table = ArabicTable::ArabicMapper();
    ASSERT_EQ(table.mapList().size(), 42u);
    EXPECT_EQ(table.mapList().front().from, 0x0621);
    EXPECT_EQ(table.mapList().back().to, 0xFBFC);
    std::set<int> froms;
    for (const ArabicMapping& m : table.mapList()) {
        froms.insert(m.from);
        EXPECT_EQ(table.Convert(m.from), m.to) << std::hex << m.from;
        EXPECT_EQ(table.Convert(static_cast<char16_t>(m.from)), static_cast<char16_t>(m.to));
    }
    // The sources are distinct, so a lookup has one answer. Targets may repeat: U+0649 and the
    // last entry both give U+FBFC.
    EXPECT_EQ(froms.size(), 42u);
    // Anything else comes back unchanged, inside the Arabic block and out of it.
    for (int c : {0x0600, 0x0640, 0x064E, 0x06FF, int{'a'}, 0xFE8F, 0x10000}) {
        // 0xFE8F is an isolated ba already, so converting twice does no harm, and 0x10000 would
        // become 0 if the int overload narrowed its argument to char16_t.
        EXPECT_EQ(table.Convert(c), c);
    }
    EXPECT_EQ(static_cast<int>(GeneralArabicLetters::AlefMagsora), 0x0649);
    EXPECT_EQ(static_cast<int>(IsolatedArabicLetters::AlefMaksora), 0xFBFC);
}

TEST(RichTextTypes, ClassifiesTags) {
    struct T {
        const char16_t* tag;
        RichTextType type;
        bool closing;
    };
    // None means the text lacks the brackets of a tag, Unknown that it has them around something
    // not recognised. <b > and <smallcaps=1> are Unknown because these names take nothing after
    // them. A leading slash is reported even for an unknown tag.
    const std::vector<T> cases = {
        {u"", RichTextType::None, false},
        {u"color", RichTextType::None, false},
        {u"<color=red", RichTextType::None, false},
        {u"<color=red>", RichTextType::Color, false},
        {u"<COLOR=#FF0000>", RichTextType::Color, false},
        {u"</color>", RichTextType::Color, true},
        {u"</Color>", RichTextType::Color, true},
        {u"<size=20>", RichTextType::Size, false},
        {u"<b>", RichTextType::Bold, false},
        {u"</b>", RichTextType::Bold, true},
        {u"<b >", RichTextType::Unknown, false},
        {u"<br>", RichTextType::Unknown, false},
        {u"<i>", RichTextType::Italic, false},
        {u"<material=2>", RichTextType::Material, false},
        {u"<quad size=3>", RichTextType::Quad, false},
        {u"<link=\"id\">", RichTextType::Link, false},
        {u"<lowercase>", RichTextType::Lowercase, false},
        {u"</uppercase>", RichTextType::Uppercase, true},
        {u"<smallcaps>", RichTextType::Smallcaps, false},
        {u"<smallcaps=1>", RichTextType::Unknown, false},
        {u"<margin=5>", RichTextType::Margin, false},
        {u"<indent=5%>", RichTextType::Indent, false},
        {u"<line-height=50%>", RichTextType::LineHeight, false},
        {u"</line-indent>", RichTextType::LineIndent, true},
        {u"<align=right>", RichTextType::Align, false},
        {u"<width=60%>", RichTextType::Width, false},
        {u"<alpha=#FF>", RichTextType::Alpha, false},
        {u"<>", RichTextType::Unknown, false},
        {u"</sprite>", RichTextType::Unknown, true},
    };
    for (const T& c : cases) {
        // Starts as the opposite of the expected value, so the call must write it on every path:
        // for an empty text it goes in as true and has to come out false.
        bool closing = !c.closing;
        EXPECT_EQ(ClassifyRichTextTag(c.tag, closing), c.type) << Hex(c.tag);
        EXPECT_EQ(closing, c.closing) << Hex(c.tag);
        EXPECT_EQ(GetRichTextType(c.tag), c.type);
    }
    // Left out, the type is worked out from the content, but only when the segment is marked as
    // rich text; a type passed in wins over the content.
    EXPECT_EQ(TextSegment(u"<b>", true).RichTextType, RichTextType::Bold);
    EXPECT_EQ(TextSegment(u"<b>", false).RichTextType, RichTextType::None);
    EXPECT_EQ(TextSegment(u"x", true, RichTextType::Alpha).RichTextType, RichTextType::Alpha);
}

TEST(ArabicFixerTool, SplitsAndRebuildsSegments) {
    std::vector<TextSegment> segs = ArabicFixerTool::SplitTextAndRichText(u"a<b>c</b><x");
    ASSERT_EQ(segs.size(), 5u);
    EXPECT_EQ(segs[0].Content, u"a");
    EXPECT_FALSE(segs[0].IsRichText);
    EXPECT_EQ(segs[1].Content, u"<b>");
    EXPECT_EQ(segs[1].RichTextType, RichTextType::Bold);
    EXPECT_EQ(segs[2].Content, u"c");
    EXPECT_EQ(segs[3].Content, u"</b>");
    EXPECT_EQ(segs[4].Content, u"<x");
    EXPECT_FALSE(segs[4].IsRichText) << "a '<' with no '>' after it is text";
    EXPECT_TRUE(ArabicFixerTool::SplitTextAndRichText(u"").empty());

    std::vector<TextSegment> pairs = ArabicFixerTool::SplitTextAndRichText(u"<i>1</i>2<b>3</b>");
    // Segments come out in reverse order, yet a pair keeps its opening tag first. Plain reversal
    // would give </b>3<b>2</i>1<i>, with the closing tags ahead of the opening ones.
    EXPECT_EQ(ArabicFixerTool::ReconstructText(pairs), u"<b>3</b>2<i>1</i>");
}

TEST(ArabicFixerTool, RemovesAndReturnsMarks) {
    ArabicFixerTool::ThreadOptions().combineTashkeel = true;
    // ba fatha shadda | ba | shadda kasra on the third ba | an input shadda-damma mark.
    std::u16string text = u"\u0628\u064E\u0651\u0628\u0628\u0651\u0650\u0628\uFC61";
    const std::u16string original = text;
    std::vector<TashkeelLocation> marks;
    ArabicFixerTool::RemoveTashkeel(text, marks);
    EXPECT_EQ(text, u"\u0628\u0628\u0628\u0628");
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].tashkeel, 0xFC60);
    EXPECT_EQ(marks[0].position, 1);
    EXPECT_EQ(marks[1].tashkeel, 0xFC62);
    // Positions index the text with the merged marks back in, not the input. This shadda and kasra
    // sit at 5 and 6 in the input, but the fatha and shadda before them became one mark, so the
    // merged mark is recorded at 4.
    EXPECT_EQ(marks[1].position, 4);
    EXPECT_EQ(marks[2].tashkeel, 0xFC61);
    EXPECT_EQ(marks[2].position, 6);
    ArabicFixerTool::ReturnTashkeel(text, marks);
    EXPECT_EQ(Hex(text), Hex(u"\u0628\uFC60\u0628\u0628\uFC62\u0628\uFC61"));

    ArabicFixerTool::ThreadOptions().combineTashkeel = false;
    std::u16string separate = original;
    // marks still holds the three entries from above. The call has to replace them, or the next
    // line would put stale marks into the text.
    ArabicFixerTool::RemoveTashkeel(separate, marks);
    ArabicFixerTool::ReturnTashkeel(separate, marks);
    EXPECT_EQ(Hex(separate), Hex(original)) << "without combining, the text comes back as it was";
    ArabicFixerTool::ThreadOptions().combineTashkeel = true;

    std::u16string shortText = u"\u0628";
    EXPECT_THROW(ArabicFixerTool::ReturnTashkeel(shortText, {{u'\u064E', 3}}), std::out_of_range);
    EXPECT_EQ(shortText, u"\u0628");
}

TEST(ArabicFixerTool, LetterClassesAndDigits) {
    const std::u16string iso = u"\uFE8F\uFEF1\uFE95"; // ba ya ta, isolated
    EXPECT_TRUE(ArabicFixerTool::IsLeadingLetter(iso, 0));
    EXPECT_TRUE(ArabicFixerTool::IsMiddleLetter(iso, 1));
    EXPECT_TRUE(ArabicFixerTool::IsFinishingLetter(iso, 2));
    EXPECT_FALSE(ArabicFixerTool::IsMiddleLetter(iso, 2));
    EXPECT_FALSE(ArabicFixerTool::IsLeadingLetter(iso, 3)) << "out of range is simply false";
    const std::u16string afterAlef = u"\uFE8D\uFE8F\uFE8F"; // alef does not join forward
    EXPECT_FALSE(ArabicFixerTool::IsFinishingLetter(afterAlef, 1));
    EXPECT_TRUE(ArabicFixerTool::IsLeadingLetter(afterAlef, 1));
    EXPECT_TRUE(ArabicFixerTool::IsIgnoredCharacter(u'a'));
    EXPECT_TRUE(ArabicFixerTool::IsIgnoredCharacter(u'\u0628')) << "logical letters are converted first";
    // U+FEFF lies at the very end of the block that holds the isolated letters, so a plain range
    // test over that block would take it for a letter.
    EXPECT_TRUE(ArabicFixerTool::IsIgnoredCharacter(u'\uFEFF'));
    EXPECT_FALSE(ArabicFixerTool::IsIgnoredCharacter(u'\uFE8F'));
    EXPECT_FALSE(ArabicFixerTool::IsIgnoredCharacter(u'\uFB56'));
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        EXPECT_EQ(ArabicFixerTool::HandleInduNumber(d, u'x'), static_cast<char16_t>(0x0660 + (d - u'0')));
    }
    EXPECT_EQ(ArabicFixerTool::HandleInduNumber(u'a', u'q'), u'q');
}

TEST(ArabicFixerTool, LetterIndexNames) {
    const std::vector<std::pair<int, std::u16string>> cases = {
        {0, u"A"}, {25, u"Z"}, {26, u"AA"}, {27, u"AB"}, {52, u"BA"}, {701, u"ZZ"}, {702, u"AAA"}, {703, u"AAB"}};
    for (const auto& [index, name] : cases) {
        // There is no zero digit, so this is not ordinary base 26: 26 names have one letter and
        // 676 have two, which makes 701 the last two-letter name and 702 the first with three.
        EXPECT_EQ(ArabicFixerTool::GetLetterIndex(index), name) << index;
    }
    EXPECT_THROW((void)ArabicFixerTool::GetLetterIndex(-1), std::out_of_range);
}

TEST(ArabicFixerTool, PlaceholdersRoundTrip) {
    std::u16string text = u"x<b>HELLO</b> <color=red>y</color>";
    const std::u16string original = text;
    const std::vector<RichTextTag> tags = ArabicFixerTool::ProtectRichTextTags(text);
    EXPECT_EQ(text, u"xRICHTEXTAHELLORICHTEXTB RICHTEXTCyRICHTEXTD");
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].originalTag, u"<b>");
    EXPECT_EQ(tags[0].originalPosition, 1);
    // Positions refer to the text before any replacement: x is at 0, <b> starts at 1, HELLO at 4,
    // </b> at 9 and the space is at 13, so the color tag starts at 14.
    EXPECT_EQ(tags[2].originalPosition, 14);
    std::u16string restored = text;
    // The capitals after the first RICHTEXT run on as AHELLORICHTEXTB, so taking the longest run
    // as the name would find no tag; the known placeholders decide where a name ends.
    ArabicFixerTool::RestoreRichTextTags(restored, tags);
    EXPECT_EQ(restored, original) << "capitals right after a placeholder stay text";
    restored = text;
    ArabicFixerTool::RestoreRichTextTagsWithOrder(restored, tags);
    EXPECT_EQ(restored, original);

    // Past 26 tags placeholders get two letters; "RICHTEXTAB" must not turn into tag 0 + "B".
    std::u16string many;
    for (int i = 0; i < 800; ++i) {
        many += u"<i>w" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    }
    const std::u16string manyOriginal = many;
    const auto manyTags = ArabicFixerTool::ProtectRichTextTags(many);
    ASSERT_EQ(manyTags.size(), 800u);
    // 800 tags reach all three name lengths. Restoring must not read this one as RICHTEXTA or
    // RICHTEXTAA, which are in the list as well.
    EXPECT_EQ(manyTags[702].placeholder, u"RICHTEXTAAA");
    ArabicFixerTool::RestoreRichTextTags(many, manyTags);
    EXPECT_EQ(many, manyOriginal);

    // Unknown placeholders and stray prefixes stay as they are.
    std::u16string stray = u"RICHTEXT RICHTEXTQ RICHTEXTARICHTEXTA";
    ArabicFixerTool::RestoreRichTextTags(stray, {{u"<b>", u"RICHTEXTA", 0}});
    EXPECT_EQ(stray, u"RICHTEXT RICHTEXTQ <b><b>");
}

TEST(ArabicFixerTool, LineFunctionsUseThreadOptions) {
    ArabicFixOptions& options = ArabicFixerTool::ThreadOptions();
    const ArabicFixOptions saved = options;
    options = ArabicFixOptions{false, true, true};
    // Hidden marks drop the fatha, 5 becomes U+0665, and the three remaining characters are
    // reversed for display.
    EXPECT_EQ(Hex(ArabicFixerTool::ProcessArabicText(u"\u0628\u064E 5")), Hex(u"\u0665 \u0628"));
    // A line break inside one line is an ordinary character there.
    EXPECT_EQ(Hex(ArabicFixerTool::FixLine(u"<b>\u0644\u0627</b>\n")), Hex(u"\n<b>\uFEFB</b>"));
    EXPECT_EQ(ArabicFixerTool::FixLineWithRichText(u"<b>\u0644\u0627</b>\n"), ArabicFixerTool::FixLine(u"<b>\u0644\u0627</b>\n"));
    EXPECT_EQ(ArabicFixerTool::ProcessArabicText(u""), u"");
    options = saved;
}

} // namespace
} // namespace tb
