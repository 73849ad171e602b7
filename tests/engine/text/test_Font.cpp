/*
 * Checks font metrics, glyph coverage, glyph caching and load failures against the configured
 * default font, then the UTF-8 conversions that text passes through. Metrics are compared as
 * relations rather than exact pixels, so the cases do not hinge on one font's precise numbers.
 */
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tb {
namespace {

// The failed check here is not fatal and null can be returned, which is why callers assert on the
// result before using it.
std::shared_ptr<Font> DefaultFont() {
    auto f = Font::Shared(TAMBLERN_DEFAULT_FONT);
    EXPECT_TRUE(f) << "default font missing: " << TAMBLERN_DEFAULT_FONT;
    return f;
}

TEST(Font, AdvancesGrowWithSizeAndBoldIsWider) {
    auto font = DefaultFont();
    ASSERT_TRUE(font);
    const float a10 = font->Advance(U'W', 10);
    const float a40 = font->Advance(U'W', 40);
    EXPECT_GT(a10, 0);
    // Four times the size should give about four times the advance; the tolerance leaves room for
    // widths that do not scale exactly.
    EXPECT_NEAR(a40 / a10, 4.0f, 0.5f);
    EXPECT_GT(font->Advance(U'W', 40, FontStyle::Bold), a40);
    // Narrow and wide letters really differ: the advances come from the font.
    EXPECT_LT(font->Advance(U'i', 40), font->Advance(U'M', 40));
    EXPECT_GT(font->LineHeight(40), font->Ascent(40));
    EXPECT_GT(font->Descent(40), 0);
}

TEST(Font, CoversLatinAndArabicPresentationForms) {
    auto font = DefaultFont();
    ASSERT_TRUE(font);
    // The Arabic code points are the plain letter alef, its isolated presentation form and the
    // isolated lam-alef ligature.
    for (char32_t cp : {U'a', U'Z', char32_t(0x0627), char32_t(0xFE8D), char32_t(0xFEFB)})
        EXPECT_TRUE(font->HasCharacter(cp)) << std::hex << static_cast<unsigned>(cp);
    EXPECT_TRUE(font->Glyph(0xFE8D, 30).found);
    EXPECT_GT(font->Glyph(0xFE8D, 30).advance, 0);
}

TEST(Font, GlyphsAreMeasuredOnce) {
    auto font = Font::Load(TAMBLERN_DEFAULT_FONT);
    ASSERT_TRUE(font);
    (void)font->Glyph(U'a', 20);
    const auto count = font->cachedGlyphCount();
    (void)font->Glyph(U'a', 20);
    EXPECT_EQ(font->cachedGlyphCount(), count);
    (void)font->Glyph(U'a', 21);
    (void)font->Glyph(U'a', 20, FontStyle::Italic);
    // Size and style are both part of a glyph's cache identity, so size 21 and italic at 20 add
    // one entry each.
    EXPECT_EQ(font->cachedGlyphCount(), count + 2);
}

TEST(Font, UnusableFilesGiveAnErrorNotAFont) {
    // The process id keeps test processes running at the same time from sharing and deleting one
    // another's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tb_font_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto junk = dir / "junk.ttf";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the font loader opens the file.
    std::ofstream(junk) << "not a font at all";
    struct Case { std::string path; };
    for (const auto& c : {Case{junk.string()}, Case{(dir / "missing.ttf").string()}}) {
        std::string error;
        EXPECT_EQ(Font::Load(c.path, &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(Utf8, MalformedBytesDecodeAsReplacementAndLengthsCountUtf16) {
    struct Case { std::string in; std::u32string out; std::size_t utf16; };
    // Each rejected byte yields its own replacement character, and a valid byte after a broken
    // lead survives, as "(" does. UTF-16 length differs from the code point count above U+FFFF:
    // the emoji is one code point but two units.
    const Case cases[] = {
        {"abc", U"abc", 3},
        {"\xC3\xA9", U"\u00E9", 1},
        {"\xF0\x9F\x98\x80", U"\U0001F600", 2},
        {"a\xC3", U"a\uFFFD", 2},            // truncated sequence
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD", 3}, // bad continuation
        {"\xC0\xAF", U"\uFFFD\uFFFD", 2},     // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::ToUtf32(c.in), c.out) << c.in;
        EXPECT_EQ(text::Utf16Length(c.in), c.utf16) << c.in;
    }
    EXPECT_EQ(text::ToUtf8(U"\u0627\U0001F600x"), "\xD8\xA7\xF0\x9F\x98\x80x");
}

} // namespace
} // namespace tb
