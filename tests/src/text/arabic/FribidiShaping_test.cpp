// Differential test: our shaping against FriBidi's Arabic joining and presentation-form
// shaping (with the lam-alef ligatures) on generated words.
#include <gtest/gtest.h>

#include <fribidi.h>

#include <random>
#include <string>
#include <vector>

#include "src/text/arabic/ArabicFixer.h"
#include "src/text/arabic/ArabicTable.h"
#include "tests/src/text/arabic/Hex.h"

namespace tb {
namespace {

// FriBidi's shaping in logical order, without the FILL (U+FEFF) it leaves where a
// ligature swallowed the alef.
std::u16string FribidiShape(const std::u16string& word) {
    std::vector<FriBidiChar> text(word.begin(), word.end());
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> props(text.size());
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
        ADD_FAILURE() << "fribidi could not resolve levels";
    }
    fribidi_get_joining_types(text.data(), n, props.data());
    fribidi_join_arabic(types.data(), n, levels.data(), props.data());
    fribidi_shape(FRIBIDI_FLAGS_ARABIC, levels.data(), n, props.data(), text.data());
    // Letters with no forms (hamza) stay logical there; write them isolated like ours.
    std::u16string out;
    for (FriBidiChar c : text) {
        if (c != FRIBIDI_CHAR_FILL) {
            out.push_back(ArabicTable::ArabicMapper().Convert(static_cast<char16_t>(c)));
        }
    }
    return out;
}

// Our display text back in logical order, each letter that kept its logical character
// (the renderer shows it isolated) written as its isolated form, as FriBidi writes it.
std::u16string OursInLogicalOrder(const std::u16string& word) {
    std::u16string shaped = ArabicFixer::Fix(std::u16string_view(word), false, false);
    std::u16string logical(shaped.rbegin(), shaped.rend());
    for (char16_t& c : logical) {
        c = ArabicTable::ArabicMapper().Convert(c);
    }
    return logical;
}

// The 36 Arabic letters of the table, without the Persian ones and without alef maksura:
// the table deliberately maps alef maksura (U+0649) to the Farsi yeh forms (U+FBFC..),
// where FriBidi uses U+FEEF/U+FEF0 and U+FBE8/U+FBE9. Words holding it are that one class
// of deliberate difference, left out here and checked on their own below.
std::vector<char16_t> Letters() {
    std::vector<char16_t> letters;
    const auto& map = ArabicTable::ArabicMapper().mapList();
    for (std::size_t i = 0; i < 36; ++i) {
        if (map[i].from != 0x0649) {
            letters.push_back(static_cast<char16_t>(map[i].from));
        }
    }
    return letters;
}

TEST(FribidiDifferential, GeneratedWordsShapeAlike) {
    const std::vector<char16_t> letters = Letters();
    ASSERT_EQ(letters.size(), 35u);
    std::mt19937 rng(20240917);
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::uniform_int_distribution<int> length(1, 9);
    // Lam and alef come often enough that every ligature shows up in many contexts.
    std::bernoulli_distribution lamAlef(0.2);
    const char16_t alefs[] = {0x0627, 0x0622, 0x0623, 0x0625};
    int compared = 0;
    int mismatches = 0;
    for (int w = 0; w < 4000; ++w) {
        std::u16string word;
        const int len = length(rng);
        while (static_cast<int>(word.size()) < len) {
            if (lamAlef(rng)) {
                word.push_back(0x0644);
                word.push_back(alefs[rng() % 4]);
            } else {
                word.push_back(letters[pick(rng)]);
            }
        }
        ++compared;
        const std::u16string ours = OursInLogicalOrder(word);
        const std::u16string theirs = FribidiShape(word);
        if (ours != theirs && ++mismatches <= 10) {
            ADD_FAILURE() << "word " << Hex(word) << "\n ours   " << Hex(ours) << "\n fribidi " << Hex(theirs);
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << compared << " words";
}

TEST(FribidiDifferential, AlefMaksuraUsesFarsiYehForms) {
    // ba + alef maksura: final form from the Farsi yeh block, where FriBidi uses U+FEF0.
    EXPECT_EQ(Hex(OursInLogicalOrder(u"\u0628\u0649")), Hex(u"\uFE91\uFBFD"));
    EXPECT_EQ(Hex(FribidiShape(u"\u0628\u0649")), Hex(u"\uFE91\uFEF0"));
}

} // namespace
} // namespace tb
