/*
 * Runs ArabicFixer.Fix through a real Lua state and compares its results byte for byte with the
 * expected display text. The fixture registers the types once for the suite and gives each test a
 * fresh state. One test goes through the accepted argument forms, the other through calls that
 * must raise Lua errors and leave the state usable.
 */
#include <gtest/gtest.h>

#include "src/lua/State.h"
#include "src/text/arabic/ShapingSelfChecks.h"

namespace tb {
namespace {

class ArabicFixerLua : public ::testing::Test {
protected:
    // gtest runs this before it builds the first fixture object, so the types are registered
    // before the member lua exists.
    static void SetUpTestSuite() { RegisterArabicTypes(); }
    lua::State lua;
};

TEST_F(ArabicFixerLua, EveryOverloadGivesTheDisplayText) {
    // eq raises a Lua error that shows the bytes in hex, so a mismatch ends the chunk and later
    // checks do not run. Results are in display order: beh, yeh, teh come back as final teh,
    // medial yeh, initial beh.
    lua.DoString(R"lua(
        local F = ArabicFixer.Fix
        local function eq(got, want, what)
            if got ~= want then error(what .. ": got " .. got:gsub(".", function(c) return string.format("%02X", c:byte()) end)) end
        end
        eq(F("\u{628}\u{64A}\u{62A}"), "\u{FE96}\u{FEF4}\u{FE91}", "one argument")
        -- Fix(text) and Fix(text, true): marks hidden, Arabic-Indic digits.
        eq(F("\u{628}\u{64E} 12"), "\u{661}\u{662} \u{628}", "default options")
        eq(F("\u{628}\u{64E} 12", true), "\u{661}\u{662} \u{628}", "rtl")
        -- Word groups: no cased word here, so the whole text is one group with its space.
        eq(F("\u{628}\u{64E} 12", false), " \u{661}\u{662} \u{628}", "word groups")
        eq(F("hi \u{644}\u{627}", false), "hi  \u{FEFB}", "word groups with a Latin word")
        eq(F("\u{628}\u{64E} 12", true, false), "12 \u{64E}\u{628}", "marks shown, Latin digits")
        eq(F("\u{628}\u{64E}\u{651}", true, false, false), "\u{651}\u{64E}\u{628}", "marks kept apart")
        eq(F("\u{628}\u{64E}\u{651}", true, false), "\u{651}\u{64E}\u{628}", "the combine choice stays")
        eq(F("\u{628}\u{64E}\u{651}", true, true, false), "\u{FC60}\u{628}", "marks combined")
        eq(F("<color=red>\u{644}\u{627}</color>", false, false), "<color=red>\u{FEFB}</color>", "tags")
        eq(F("\u{644}\u{627}\n\u{628}", false, false), "\u{628}\n\u{FEFB}", "lines")
        eq(F("\u{628}\u{1F600}\u{628}", false, false), "\u{FE90}\u{1F600}\u{FE91}", "emoji")
        eq(F(""), "", "empty")
    )lua");
}

TEST_F(ArabicFixerLua, BadArgumentsAreLuaErrors) {
    // The first letter takes two bytes, so the lone \xD8 is byte 3. The searches pass true for
    // plain text because the messages contain pattern characters such as parentheses and dots.
    lua.DoString(R"lua(
        local F = ArabicFixer.Fix
        local ok, err = pcall(function() return ArabicFixer.Fix("\u{628}\xD8") end)
        assert(not ok and err:find("bad argument #1 to 'ArabicFixer.Fix'", 1, true) and err:find("invalid UTF-8 at byte 3", 1, true), err)
        ok, err = pcall(function() return ArabicFixer.Fix(nil) end)
        assert(not ok and err:find("no overload of 'ArabicFixer.Fix' matches (nil); accepted: (string)", 1, true), err)
        ok, err = pcall(F, "x", "yes")
        assert(not ok and err:find("matches (string, string)", 1, true), err)
        ok, err = pcall(F, "x", true, true, true, true)
        assert(not ok, "five arguments fit no form")
        -- The state goes on working after the errors.
        assert(F("\u{644}\u{627}") == "\u{FEFB}")
    )lua");
}

} // namespace
} // namespace tb
