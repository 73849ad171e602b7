/*
 * Runs CBigInteger through its Lua binding, with the checks themselves written in Lua. Each test
 * joins the shared prelude to its own script and hands the result to Run, which executes it in the
 * fixture's Lua state. A mismatch raises a Lua error, which comes back as a C++ exception and is
 * recorded as a test failure. The first failing check therefore ends its script, and later rows go
 * unchecked.
 */
#include "src/lua/Bind.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
// Declared by hand, and outside the unnamed namespace below: inside it, this would name a
// different function with internal linkage, and the call would not reach the real definition.
void RegisterBignumTypes();

namespace {

class CBigIntegerLua : public ::testing::Test {
protected:
    // googletest calls this once, before it constructs the first fixture object, so the types are
    // registered before any lua::State member here exists.
    static void SetUpTestSuite() { RegisterBignumTypes(); }

    // Runs a script; a failed assert or any Lua error fails the test with its message.
    void Run(const std::string& code) {
        try {
            lua.DoString(code, "test");
        } catch (const LuaException& e) {
            // Non-fatal: Run returns normally after recording the failure, so statements placed
            // after a Run call would still execute.
            ADD_FAILURE() << e.Message() << "\n" << e.Traceback();
        }
    }

    // googletest builds a new fixture object per test, so globals set by one script cannot reach
    // another test.
    lua::State lua;
};

// Shared by the scripts: eq(got, want, what) compares texts and says which case failed.
const char* const kPrelude = R"lua(
local function eq(got, want, what)
    if got ~= want then
        error(string.format("%s: got %s, want %s", what, tostring(got), tostring(want)), 2)
    end
end
local B = CBigInteger
)lua";

// Text is cut to two decimals while numbers are rounded: "12.345" gives 12.34 but 12.345 gives
// 12.35. A result that becomes zero loses its sign, as -0.001 shows.
TEST_F(CBigIntegerLua, ConstructsFromTextNumbersAndValues) {
    // The prelude has to be in the same chunk as the script because eq and B are locals. Line
    // numbers in error messages therefore count from the start of the prelude.
    Run(std::string(kPrelude) + R"lua(
        for _, c in ipairs({
            {B("12.5"), "12.5"}, {B("12.345"), "12.34"}, {B(".5"), "0.5"}, {B(""), "0"},
            {B(), "0"}, {B(3.5), "3.5"}, {B(7), "7"}, {B(-0.001), "0"}, {B(12.345), "12.35"},
            {B(B("4.25")), "4.25"}, {B("-1.05"), "-1.05"},
            {B("123456789012345678901234567890.99"), "123456789012345678901234567890.99"},
        }) do
            eq(tostring(c[1]), c[2], "construct " .. c[2])
        end
        eq(B.DECIMAL_COUNT, 2, "DECIMAL_COUNT")
        eq(B.FACTOR, 100, "FACTOR")
        eq(B.DECIMAL_FILL_IN, "00", "DECIMAL_FILL_IN")
        eq(B.DECIMAL_COUNT_WHEN_TOSTRING, "0.00", "DECIMAL_COUNT_WHEN_TOSTRING")
        eq(#B.UNITS_CHAR, 32, "unit count")
        eq(B.UNITS_CHAR[1], "K", "first unit")
        eq(B.UNITS_CHAR[5], "aa", "fifth unit")
        eq(B.UNITS_CHAR[32], "NN", "last unit")
    )lua");
}

TEST_F(CBigIntegerLua, OperatorsTakeEveryMixOfOperands) {
    Run(std::string(kPrelude) + R"lua(
        local a = B("10.5")
        for _, c in ipairs({
            {a + B("1.25"), "11.75"}, {a + 2, "12.5"}, {2 + a, "12.5"}, {a + "0.255", "10.75"}, {"0.255" + a, "10.75"},
            {a - B("0.5"), "10"}, {a - 0.5, "10"}, {20 - a, "9.5"}, {a - "11", "-0.5"}, {"11" - a, "0.5"},
            {a * B("2"), "21"}, {a * 0.1, "1.05"}, {3 * a, "31.5"}, {a * "1.05", "11.02"}, {"1.05" * a, "11.02"},
            {a / B("3"), "3"}, {a / 2, "5"}, {21 / a, "2"}, {a / "0.5", "21"}, {"100" / a, "9"},
            {B("1.05") * B("1.05"), "1.1"}, {B("1") / B("3"), "0"}, {B("1") / B("3") * B("3"), "0"},
            -- numbers arrive exactly: integers whole, floats as doubles (then two decimals)
            {B(5) + 123456789, "123456794"}, {123456789 + B(5), "123456794"}, {B(0) + 16777217, "16777217"},
            {B(0) + math.maxinteger, "9223372036854775807"}, {B(0) - math.mininteger, "9223372036854775808"},
            {B(math.maxinteger) * 100, "922337203685477580700"}, {B(1) + 2^53, "9007199254740993"},
            {B("0") + 12.345, "12.35"}, {B("0") + "12.345", "12.34"}, {B(0.1) + 0.2, "0.3"},
        }) do
            eq(tostring(c[1]), c[2], "operation giving " .. c[2])
        end
        -- Values: no operation changes its operands.
        local x, y = B("5"), B("2")
        local s, d, p, q = x + y, x - y, x * y, x / y
        eq(tostring(x), "5", "left operand kept")
        eq(tostring(y), "2", "right operand kept")
        eq(tostring(s) .. " " .. tostring(d) .. " " .. tostring(p) .. " " .. tostring(q), "7 3 10 2", "results")
        local acc = B("0")
        local start = acc
        for i = 1, 10 do acc = acc + "0.1" end
        eq(tostring(acc), "1", "accumulated")
        eq(tostring(start), "0", "earlier value kept")
    )lua");
}

// Text operands are truncated before comparing, so 1.5 equals B("1.509"), and 16777217 is at least
// "16777217.009" but not "16777217.01". Equal accepts a plain number, whereas == with one is false
// because Lua calls __eq only for two tables or two userdata. Equals takes text or another value
// and raises on a number.
TEST_F(CBigIntegerLua, ComparesAsOperatorsAndMethods) {
    Run(std::string(kPrelude) + R"lua(
        local a, b = B("1.5"), B("2")
        assert(a < b and a <= b and not (b < a) and b > a and b >= a)
        assert(a < 2 and 1 < a and a <= 1.5 and 1.5 <= a and not (a < 1.5))
        assert(a < "1.51" and "1.49" < a and a <= "1.509" and "1.5" <= a)
        assert(a == B("1.5") and a == B("1.509") and a ~= b)
        assert(a ~= 1.5, "Lua compares a number and a userdata without __eq")
        assert(a ~= coroutine.create(print) and a ~= {}, "another kind of object is unequal")

        local big = B("16777217")  -- 2^24 + 1: compared exactly, not as its float rounding
        for _, c in ipairs({
            {big:Greater(16777217), false}, {big:Equal(16777217), true}, {big:NotEqual(16777217), false},
            {B("16777216"):Equal(16777217), false}, {big:Less(16777218), true}, {big > 16777216, true},
            {B(math.maxinteger):Equal(math.maxinteger), true}, {B(math.maxinteger) < math.maxinteger, false},
            {B(16777217) == B("16777217"), true}, {B(5) == 5, false}, {B(5):Equal(5), true}, {big:Equal("16777217"), true}, {big:Equal(B("16777217")), true},
            {big:Less(B("16777218")), true}, {big:LessOrEqual("16777217.009"), true},
            {big:GreaterOrEqual("16777217.01"), false}, {B("-3"):Less(-2), true}, {B("2.5"):Greater(2), true},
            {a:Equals("1.5"), true}, {a:Equals(B("1.50")), true}, {a:Equals(b), false},
        }) do
            eq(c[1], c[2], "comparison " .. _)
        end
        eq(B("100"):GetHashCode(), (B("1") * B("100")):GetHashCode(), "equal values hash equally")
        local ok, err = pcall(function() return a:Equals(1.5) end)
        assert(not ok and err:find("Equals"), err)
    )lua");
}

// Columns are the input, ToString() and ToString(true), then ToNumberWithUnits() and
// ToNumberWithUnits(true). Unit forms truncate: 1999.99 becomes 1.99K, not 2K. 10^96 takes the
// last unit, 96 / 3 = 32, and 10^99 switches to an exponent. Proportion over zero yields infinity,
// unlike the / operator, which raises.
TEST_F(CBigIntegerLua, TextForms) {
    Run(std::string(kPrelude) + R"lua(
        for _, c in ipairs({
            {"123.45", "123.45", "123", "123.45", "123"},
            {"-0.5", "-0.5", "0", "-0.5", "0"},
            {"1.50", "1.5", "1", "1.5", "1"},
            {"999.99", "999.99", "999", "999.99", "999"},
            {"1999.99", "1999.99", "1999", "1.99K", "1.99K"},
            {"1234567", "1234567", "1234567", "1.23M", "1.23M"},
            {"-1234", "-1234", "-1234", "-1.23K", "-1.23K"},
            {"1" .. string.rep("0", 96), "1" .. string.rep("0", 96), "1" .. string.rep("0", 96), "1NN", "1NN"},
            {"1" .. string.rep("0", 99), "1" .. string.rep("0", 99), "1" .. string.rep("0", 99), "1e99", "1e99"},
        }) do
            local v = B(c[1])
            eq(v:ToString(), c[2], c[1] .. " ToString()")
            eq(v:ToString(false), c[2], c[1] .. " ToString(false)")
            eq(v:ToString(true), c[3], c[1] .. " ToString(true)")
            eq(v:ToNumberWithUnits(), c[4], c[1] .. " ToNumberWithUnits()")
            eq(v:ToNumberWithUnits(true), c[5], c[1] .. " ToNumberWithUnits(true)")
        end
        -- a single-precision result: 12345 / 20000 rounded to a float
        eq(B("1234567"):Proportion(B("2000000")), string.unpack("f", string.pack("f", 0.61725)), "proportion")
        eq(B("0"):Proportion(B("5")), 0.0, "proportion of zero")
        eq(B("1"):Proportion(B("123456")), 0.0, "lengths far apart")
        eq(B("5"):Proportion(B("0")), math.huge, "over zero")
    )lua");
}

// Stored values are 100 times larger, so the 128-bit inline range is left at i = 13, where 10^39
// is stored as 10^41, and re-entered on the way down. Each division by 1000 is exact, which is why
// the loop can return to precisely 1.
TEST_F(CBigIntegerLua, GrowsPastEveryUnitAndBack) {
    Run(std::string(kPrelude) + R"lua(
        local v = B("1")
        for i = 1, 40 do
            v = v * "1000"
            local want = i <= 32 and ("1" .. B.UNITS_CHAR[i]) or ("1e" .. (3 * i))
            eq(v:ToNumberWithUnits(), want, "10^" .. (3 * i))
            eq((v * "1.5"):ToNumberWithUnits(true), i <= 32 and ("1.5" .. B.UNITS_CHAR[i]) or ("1.5e" .. (3 * i)),
               "1.5 x 10^" .. (3 * i))
        end
        eq(tostring(v), "1" .. string.rep("0", 120), "10^120")
        assert(v > B("1") and B("1") < v and v > 1e30)
        for i = 1, 40 do v = v / 1000 end
        eq(tostring(v), "1", "back down")
    )lua");
}

// Each failing expression is wrapped in pcall so the script can inspect the message. The texts are
// searched for as plain strings because "-" and "." are special in Lua patterns. Dividing by
// "0.001" counts as dividing by zero, since truncation to two decimals leaves 0.
TEST_F(CBigIntegerLua, BadInputRaisesLuaErrors) {
    Run(std::string(kPrelude) + R"lua(
        for _, text in ipairs({"12a", "1.2.3", " 5", "abc", "-", "1e5"}) do
            local ok, err = pcall(B, text)
            assert(not ok, "accepted " .. text)
            assert(err:find('"' .. text .. '"', 1, true), err)
        end
        local ok, err = pcall(function() return B("1") + "x1" end)
        assert(not ok and err:find('"x1"', 1, true), err)
        ok, err = pcall(function() return B("1") / B("0") end)
        assert(not ok and err:find("divide by zero"), err)
        ok, err = pcall(function() return B("1") / 0 end)
        assert(not ok and err:find("divide by zero"), err)
        ok, err = pcall(function() return B("1") / "0.001" end)
        assert(not ok and err:find("divide by zero"), err)
        ok, err = pcall(function() return B("1") + 1/0 end)
        assert(not ok and err:find("Infinity"), err)
        ok, err = pcall(function() return B("1") + {} end)
        assert(not ok, "a table operand")
        ok, err = pcall(function() return B({}) end)
        assert(not ok, "a table to the constructor")
        ok, err = pcall(function() return B("1"):Proportion("2") end)
        assert(not ok, "Proportion of a text")
    )lua");
}

} // namespace
} // namespace tb
