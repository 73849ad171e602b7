/*
 * Checks text measuring and cutting against widths summed from the shared font's own advances, so
 * no pixel value is written down. Each test makes a CUIText on a canvas, whose scale decides the
 * size at which glyphs are measured, and passes it to CEngineUtility.
 */
#include "tests/engine/ui/UiFixture.h"

#include "src/ui/text/CEngineUtility.h"
#include "src/ui/text/CUIText.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {

class EngineUtilityTest : public UiTest {
protected:
    CUIText* Make(Node* canvas, int size) {
        Node* n = MakeRect("txt", canvas, {300, 50});
        auto* t = n->AddComponent<CUIText>();
        t->SetFontSize(size);
        return t;
    }
    // Reads the same default font that the expected widths rely on, at the pixel size given, with
    // no canvas scale applied.
    float Adv(char32_t c, int size) { return Font::Shared(Text::DefaultFontPath())->Advance(c, size); }
};

TEST_F(EngineUtilityTest, TextWidthIsThePreferredWidthInUnits) {
    CUIText* t = Make(MakeCanvas("One", 1), 20);
    t->SetText("abc");
    EXPECT_FLOAT_EQ(CEngineUtility::CalculateTextWidth(t), Adv('a', 20) + Adv('b', 20) + Adv('c', 20));
    CUIText* t2 = Make(MakeCanvas("Two", 2), 20);
    t2->SetText("abc");
    // On a canvas scaled by 2 the glyphs are measured at 40 pixels and the sum is halved back to
    // units. That need not equal the sum at 20, since advances may be rounded per size.
    EXPECT_FLOAT_EQ(CEngineUtility::CalculateTextWidth(t2), (Adv('a', 40) + Adv('b', 40) + Adv('c', 40)) / 2);
    EXPECT_EQ(CEngineUtility::CalculateTextWidth(nullptr), 0);
}

TEST_F(EngineUtilityTest, StripTextContentCutsToTheWidthAndEndsInTheSuffix) {
    CUIText* t = Make(MakeCanvas(), 20);
    const float a = Adv('a', 20), dot = Adv('.', 20);
    const std::string ten(10, 'a');
    // Largest count of 'a' that still leaves room for the suffix below the length.
    const auto expectCut = [&](float length, const std::string& suffix, float suffixWidth) {
        // Stays 0 when not even one letter fits beside the suffix, which leaves the suffix alone.
        // Both comparisons are strict: a width equal to the length counts as too wide.
        int m = 0;
        for (int k = 1; k <= 10 && k * a < length; ++k)
            if (k * a + suffixWidth < length) m = k;
        return std::string(static_cast<std::size_t>(m), 'a') + suffix;
    };
    // The name is printed on failure to tell the rows apart. In the last row the suffix is
    // returned although it is wider than the length of 1.
    struct Case { const char* name; std::string content; float length; std::string suffix; std::string expect; };
    const Case cases[] = {
        {"narrower than the length: unchanged", ten, 10 * a + 1, "...", ten},
        {"unchanged even when the suffix would not fit", ten, 10 * a + 1, "......", ten},
        {"cut with the suffix", ten, 5 * a + 0.5f, "...", expectCut(5 * a + 0.5f, "...", 3 * dot)},
        {"cut without a suffix", ten, 4 * a + 0.5f, "", std::string(4, 'a')},
        {"reaching the length exactly cuts", ten, 3 * a, "", std::string(2, 'a')},
        {"empty content", "", 10, "...", ""},
        {"nothing fits", ten, 1, "...", "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEngineUtility::StripTextContent(t, c.content, c.length, c.suffix), c.expect) << c.name;
    // Multi-byte characters are cut whole.
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    // Room for two and a half letters keeps two, which is 4 of the 8 bytes; a cut by bytes could
    // split a letter.
    const std::string cut = CEngineUtility::StripTextContent(t, accents, Adv(0xE9, 20) * 2.5f, "");
    EXPECT_EQ(cut, "\xC3\xA9\xC3\xA9");
    // Without a text component there is nothing to measure with, so the content comes back uncut
    // and without the suffix.
    EXPECT_EQ(CEngineUtility::StripTextContent(nullptr, "abc", 1, "."), "abc");
}

} // namespace
} // namespace tb::test
