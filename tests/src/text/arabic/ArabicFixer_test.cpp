#include "src/text/arabic/ArabicFixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "src/text/arabic/ArabicTable.h"
#include "tests/src/text/arabic/Hex.h"

namespace tb {
namespace {

struct Case {
    const char* name;
    std::u16string input;
    bool showTashkeel;
    bool useHinduNumbers;
    std::u16string expected;
};
// Named by their case, not their bytes, in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Expected texts written out from the shaping rules, in display order.
// ba/ya/ta: FE8F.. ya FEF1.. ta FE95.. (isolated, final +1, initial +2, medial +3).
const std::vector<Case>& ShapingCases() {
    static const std::vector<Case> cases = {
        {"EmptyText", u"", false, false, u""},
        {"ThreeLetterWord", u"\u0628\u064A\u062A", false, false, u"\uFE96\uFEF4\uFE91"},
        {"LoneLetterKeepsLogical", u"\u0628", false, false, u"\u0628"},
        {"LamAlefAtWordStart", u"\u0644\u0627", false, false, u"\uFEFB"},
        {"LamAlefAfterJoiningLetter", u"\u0628\u0644\u0627", false, false, u"\uFEFC\uFE91"},
        {"LamAlefMadHamzaMaksoor", u"\u0644\u0622 \u0628\u0644\u0623 \u0644\u0625", false, false,
         u"\uFEF9 \uFEF8\uFE91 \uFEF5"},
        // meem ra ha ba alef: ra does not join forward, so ha starts a new join.
        {"NonJoiningLetterBreaksWord", u"\u0645\u0631\u062D\u0628\u0627", false, false,
         u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        // Hamza joins to nothing on either side.
        {"HamzaStaysAlone", u"\u0628\u0621\u0628", false, false, u"\u0628\u0621\u0628"},
        // Ta marbuta has no initial or medial form: it stays a ta marbuta before a letter.
        {"TaMarbootaNeverTakesInitialForm", u"\u0628\u0629\u0628", false, false, u"\u0628\uFE94\uFE91"},
        {"TimeKeepsReadingOrder", u"\u0628\u064A\u062A 7:00", false, false, u"7:00 \uFE96\uFEF4\uFE91"},
        {"TimeWithHinduDigits", u"\u0628\u064A\u062A 7:00", false, true,
         u"\u0667:\u0660\u0660 \uFE96\uFEF4\uFE91"},
        {"HinduYear", u"2024", false, true, u"\u0662\u0660\u0662\u0664"},
        // Persian letters: pe and che join; zhe (like ra) does not join forward.
        {"PersianLetters", u"\u067E\u0686 \u067E\u0698\u067E", false, false,
         u"\u067E\uFB8B\uFB58 \uFB7B\uFB58"},
        {"LatinWordsKeepOrder", u"\u0628\u064A\u062A hello world", false, false,
         u"hello world \uFE96\uFEF4\uFE91"},
        {"ParenthesesMirror", u"(\u0628\u064A\u062A)", false, false, u"(\uFE96\uFEF4\uFE91)"},
        {"OpeningParenthesisBecomesClosing", u"\u0628\u064A\u062A (", false, false, u") \uFE96\uFEF4\uFE91"},
        {"SquareBracketsMirror", u"[\u0628\u064A\u062A]", false, false, u"[\uFE96\uFEF4\uFE91]"},
        {"DoublePunctuationLeadsReversedLine", u"\u0628\u064A\u062A!!", false, false, u"!!\uFE96\uFEF4\uFE91"},
        {"LoneAngleIsTextAndMirrors", u"\u0628 < \u062A", false, false, u"\u062A > \u0628"},
        {"TwoLinesSwapOrder", u"\u0628\u064A\u062A\n\u0644\u0627", false, false, u"\uFEFB\n\uFE96\uFEF4\uFE91"},
        {"EmptyLinesSurvive", u"\u0644\u0627\n\n\u0628", false, false, u"\u0628\n\n\uFEFB"},
        {"TrailingLineBreak", u"\u0644\u0627\n", false, false, u"\n\uFEFB"},
        // Emoji between letters: the pair stays in order and the letters join to it.
        {"SurrogatePairInsideWord", u"\u0628\U0001F600\u0628", false, false, u"\uFE90\U0001F600\uFE91"},
        // Marks: hidden, or back where they were (shadda+fatha as one mark).
        {"MarksRemoved", u"\u0628\u064E\u064A\u0652\u062A\u064C", false, false, u"\uFE96\uFEF4\uFE91"},
        {"ShaddaFathaCombined", u"\u0628\u064E\u0651\u0628\u064F", true, false, u"\u064F\uFE90\uFC60\uFE91"},
        {"ShaddaThenKasraCombined", u"\u0628\u0651\u0650\u0628", true, false, u"\uFE90\uFC62\uFE91"},
        {"ShaddaDammaCombined", u"\u0628\u0651\u064F", true, false, u"\uFC61\u0628"},
        // A shadda on a later letter does not merge with an earlier letter's fatha.
        {"ShaddaOnNextLetterStaysOwn", u"\u0628\u064E\u0628\u0651", true, false, u"\u0651\uFE90\u064E\uFE91"},
        {"MarksAroundLamAlef", u"\u0644\u064E\u0627\u064B", true, false, u"\u064B\u064E\uFEFB"},
        {"PrecomposedShaddaMarkKept", u"\u0628\uFC60", true, false, u"\uFC60\u0628"},
        {"PrecomposedShaddaMarkHidden", u"\u0628\uFC60", false, false, u"\u0628"},
        // Presentation forms typed directly (or a byte-order mark) are not shaped again.
        {"ShapedFormsPassThrough", u"\uFEFF\uFE91\uFEF4", false, false, u"\uFEF4\uFE91\uFEFF"},
    };
    return cases;
}

class ShapingTable : public ::testing::TestWithParam<Case> {};

TEST_P(ShapingTable, GivesExactDisplayText) {
    const Case& c = GetParam();
    const std::u16string& expected = c.expected;
    EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(c.input), c.showTashkeel, true, c.useHinduNumbers)),
              Hex(expected));
    // The UTF-8 entry gives the same text.
    EXPECT_EQ(ArabicFixer::Fix(Utf16ToUtf8(c.input), c.showTashkeel, true, c.useHinduNumbers), Utf16ToUtf8(expected));
}

INSTANTIATE_TEST_SUITE_P(Arabic, ShapingTable, ::testing::ValuesIn(ShapingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct TagCase {
    const char* name;
    std::u16string input;
    std::u16string expected;
};
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

// "بب" -> FE90 FE91, "تت" -> FE96 FE97, "بيت" -> FE96 FEF4 FE91 (display order).
const std::vector<TagCase>& TagCases() {
    static const std::vector<TagCase> cases = {
        {"TagsAroundWord", u"<color=red>\u0628\u064A\u062A</color>", u"<color=red>\uFE96\uFEF4\uFE91</color>"},
        {"TagAroundSecondWord", u"\u0628\u0628 <b>\u062A\u062A</b>", u"<b>\uFE96\uFE97</b> \uFE90\uFE91"},
        {"TwoPairsSameKind", u"<b>\u0628\u0628</b> <b>\u062A\u062A</b>", u"<b>\uFE96\uFE97</b> <b>\uFE90\uFE91</b>"},
        {"NestedDifferentKinds", u"<b><i>\u0628\u064A\u062A</i></b>", u"<b><i>\uFE96\uFEF4\uFE91</i></b>"},
        {"NestedSameKind", u"<color=red>\u0628\u0628<color=blue>\u062A\u062A</color></color>",
         u"<color=red><color=blue>\uFE96\uFE97</color>\uFE90\uFE91</color>"},
        {"UppercaseTagNames", u"<B>\u0628\u0628</B>", u"<B>\uFE90\uFE91</B>"},
        {"UnpairedOpening", u"<b>\u0628\u064A\u062A", u"\uFE96\uFEF4\uFE91<b>"},
        {"UnpairedClosing", u"\u0628\u064A\u062A</b>", u"</b>\uFE96\uFEF4\uFE91"},
        // Closing before opening: the two swap, so the word stays outside the bold.
        {"ClosingBeforeOpening", u"</b>\u0628<b>", u"</b>\u0628<b>"},
        {"StrayClosingThenPair", u"</b>\u0628<b>\u062A\u062A</b>", u"<b>\uFE96\uFE97</b>\u0628</b>"},
        {"SpanAcrossLines", u"<b>\u0628\u0628\n\u062A\u062A</b>", u"<b>\uFE96\uFE97\n\uFE90\uFE91</b>"},
        {"TagSplitsJoining", u"\u0628<b>\u0628</b>\u0628", u"\u0628<b>\u0628</b>\u0628"},
        {"LatinInsideTag", u"\u0628\u0628 <i>hi</i>", u"<i>hi</i> \uFE90\uFE91"},
        // An unknown tag closes the open tag of its own name, past a standalone one.
        {"UnknownTagsMatchByName", u"<a>\u0628<sprite=1>\u062A\u062A</a>",
         u"<a>\uFE96\uFE97<sprite=1>\u0628</a>"},
        {"EmptyTag", u"<>\u0628", u"\u0628<>"},
        {"AngleWithoutClosing", u"<\u0628\u0628", u"\uFE90\uFE91>"},
    };
    return cases;
}

class TagTable : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagTable, TagsStillEncloseTheirWords) {
    const TagCase& c = GetParam();
    EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(c.input), false, false)), Hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Arabic, TagTable, ::testing::ValuesIn(TagCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArabicFixerEntries, OverloadsPickTheirOptions) {
    const std::u16string text = u"\u0628\u064E 12";
    // Fix(str) and Fix(str, true): no marks, Hindu digits.
    EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(text))), Hex(u"\u0661\u0662 \u0628"));
    EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(text), true)), Hex(u"\u0661\u0662 \u0628"));
    EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(text), true, false)), Hex(u"12 \u064E\u0628"));
    EXPECT_EQ(ArabicFixer::Fix(std::string("\xD8\xA8\xD9\x8E 12")), "\xD9\xA1\xD9\xA2 \xD8\xA8");
}

TEST(ArabicFixerEntries, CombineOptionPersistsOnTheThread) {
    const std::u16string text = u"\u0628\u064E\u0651";
    std::thread([&] {
        EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(text), true, false, false)),
                  Hex(u"\u0651\u064E\u0628"));
        // The three-argument form keeps the thread's last combine choice.
        EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(text), true, false)), Hex(u"\u0651\u064E\u0628"));
        EXPECT_FALSE(ArabicFixerTool::ThreadOptions().combineTashkeel);
    }).join();
    std::thread([&] {
        // A fresh thread starts with combining on.
        EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(text), true, false)), Hex(u"\uFC60\u0628"));
    }).join();
    // FixWith touches no thread state.
    const ArabicFixOptions before = ArabicFixerTool::ThreadOptions();
    (void)ArabicFixer::FixWith(std::u16string_view(text), ArabicFixOptions{true, false, true});
    EXPECT_EQ(ArabicFixerTool::ThreadOptions().combineTashkeel, before.combineTashkeel);
    EXPECT_EQ(ArabicFixerTool::ThreadOptions().useHinduNumbers, before.useHinduNumbers);
}

TEST(ArabicFixerEntries, WordGroupMode) {
    struct G {
        std::u16string input;
        std::u16string expected;
    };
    const std::vector<G> cases = {
        // Cased words stay; the Arabic groups between them are fixed (with their space).
        {u"hello \u0645\u0631\u062D\u0628\u0627 world", u"hello  \uFE8E\uFE92\uFEA3\uFEAE\uFEE3world "},
        {u"Hello World", u"Hello World "},
        {u"\u0628\u064A\u062A 12", u" \u0661\u0662 \uFE96\uFEF4\uFE91"},
        // Empty pieces (leading or double spaces) have no middle letter: they join the group.
        {u"  \u0628", u" \u0628  "},
        {u"", u" "},
    };
    for (const G& c : cases) {
        EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(c.input), false)), Hex(c.expected)) << Hex(c.input);
    }
    EXPECT_EQ(ArabicFixer::Fix(std::string("a  b"), false), "a  b ");
}

TEST(ArabicFixerEntries, MalformedUtf8BecomesReplacementCharacter) {
    // A stray continuation byte, an encoded surrogate, a letter cut short at the end.
    const std::string bad = std::string("\xD8\xA8") + "\x80" + "\xED\xA0\x80" + "\xD8";
    EXPECT_EQ(FindInvalidUtf8(bad), 2u);
    EXPECT_EQ(FindInvalidUtf8("\xD8\xA8 ok"), std::string::npos);
    const std::u16string decoded = Utf8ToUtf16(bad);
    EXPECT_EQ(Hex(decoded), Hex(u"\u0628\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"));
    // A lone surrogate written back is U+FFFD, never a broken byte sequence.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_NO_THROW((void)ArabicFixer::Fix(bad));
}

TEST(ArabicFixerEntries, ThreadsShapeIndependently) {
    // Different options on each thread, at the same time: every result stays its own.
    const std::string text = "<b>\xD8\xA8\xD9\x8E\xD9\x8A\xD8\xAA</b> 2024\n\xD9\x84\xD8\xA7";
    const std::string plain = ArabicFixer::FixWith(text, ArabicFixOptions{false, true, false});
    const std::string marked = ArabicFixer::FixWith(text, ArabicFixOptions{true, true, true});
    ASSERT_NE(plain, marked);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const bool even = (t + i) % 2 == 0;
                const std::string got = even ? ArabicFixer::Fix(text, false, false) : ArabicFixer::Fix(text, true, true);
                if (got != (even ? plain : marked)) {
                    ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Each character back to one representative: a presentation form to its letter, a
// mirrored bracket to the opening one. Shaping and reordering may change nothing else.
char16_t Canonical(char16_t c) {
    static const std::map<char16_t, char16_t> forms = [] {
        std::map<char16_t, char16_t> m;
        const std::u16string twoForms = u"\u0622\u0623\u0624\u0625\u0627\u0629\u062F\u0630\u0631\u0632\u0648\u0698";
        for (const ArabicMapping& map : ArabicTable::ArabicMapper().mapList()) {
            const int count = map.from == 0x0621 ? 1 : twoForms.find(static_cast<char16_t>(map.from)) != std::u16string::npos ? 2 : 4;
            for (int k = 0; k < count; ++k) {
                m.emplace(static_cast<char16_t>(map.to + k), static_cast<char16_t>(map.to));
            }
        }
        return m;
    }();
    switch (c) {
    case u')': return u'(';
    case u'>': return u'<';
    case u']': return u'[';
    default: break;
    }
    const char16_t iso = ArabicTable::ArabicMapper().Convert(c);
    const auto it = forms.find(iso);
    return it == forms.end() ? c : it->second;
}

TEST(ArabicFixerEntries, RandomTextsLoseNothing) {
    // Letters (without lam, so no ligature shortens the text), marks, Latin, digits,
    // punctuation, spaces, line breaks, tags, stray angles and an emoji.
    std::vector<std::u16string> pieces;
    for (const ArabicMapping& m : ArabicTable::ArabicMapper().mapList()) {
        if (m.from != 0x0644) {
            pieces.emplace_back(1, static_cast<char16_t>(m.from));
        }
    }
    for (const char16_t* p : {u"\u064E", u"\u0651", u"\u064B", u"\u0652", u"\uFC60", u"a", u"Z", u"7", u"0", u"(", u")",
                              u"[", u"]", u".", u"!", u":", u" ", u" ", u"\n", u"<b>", u"</b>", u"<color=red>",
                              u"</color>", u"<i>", u"</i>", u"<x>", u"<", u">", u"\U0001F600", u"\u060C"}) {
        pieces.emplace_back(p);
    }
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            text += pieces[rng() % pieces.size()];
        }
        const std::u16string out = ArabicFixer::FixWith(std::u16string_view(text), ArabicFixOptions{true, false, false});
        ASSERT_EQ(out.size(), text.size()) << Hex(text);
        std::u16string a = text;
        std::u16string b = out;
        std::transform(a.begin(), a.end(), a.begin(), Canonical);
        std::transform(b.begin(), b.end(), b.begin(), Canonical);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(Hex(a), Hex(b)) << "input " << Hex(text) << "\noutput " << Hex(out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] >= 0xD800 && out[i] <= 0xDBFF) {
                ASSERT_TRUE(i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) << Hex(out);
                ++i;
            } else {
                ASSERT_FALSE(out[i] >= 0xDC00 && out[i] <= 0xDFFF) << Hex(out);
            }
        }
        ASSERT_EQ(ArabicFixer::FixWith(Utf16ToUtf8(text), ArabicFixOptions{true, false, false}), Utf16ToUtf8(out));
    }
}

TEST(ArabicFixerEntries, LongTextIsShapedWhole) {
    // Beyond the kept buffer size: the result is complete and the next call still works.
    std::u16string big;
    for (int i = 0; i < 100000; ++i) {
        big += u"\u0628\u064A\u062A ";
    }
    const std::u16string out = ArabicFixer::Fix(std::u16string_view(big), false, false);
    ASSERT_EQ(out.size(), big.size());
    EXPECT_EQ(Hex(out.substr(0, 4)), Hex(u" \uFE96\uFEF4\uFE91"));
    EXPECT_EQ(Hex(ArabicFixer::Fix(std::u16string_view(u"\u0644\u0627"), false, false)), Hex(u"\uFEFB"));
}

} // namespace
} // namespace tb
