/*
 * Checks a decimal number type that keeps two decimals by storing the value times 100 as an
 * integer, inline in 128 bits when it fits and on GMP when it does not. Fixed cases pin reading,
 * rounding, arithmetic, text forms and comparison, with extra weight on the edges of 64 and 128
 * bits. A last test compares random values and their results with a separate decimal model. Many
 * checks go through StoredText, which shows the integer itself, and IsInline, which shows where it
 * is kept.
 */
#include "src/bignum/CBigInteger.h"

#include "tests/src/bignum/CountingNew.h"
#include "tests/src/bignum/DecimalReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <unordered_set>

namespace tb {
namespace {

using B = CBigInteger;

TEST(CBigInteger, ReadsTextCuttingExtraDecimals) {
    // The stored text is the value in hundredths, so "12.3" is 1230.
    struct Case {
        const char* text;
        const char* stored;
    };
    // Decimals past the second are cut toward zero, and a result of zero loses its sign: "-0.001"
    // is "0". Empty text reads as 0. The long entries sit in pairs on both sides of the 64-bit and
    // 128-bit limits, where a reader that overflows would go wrong.
    const Case cases[] = {
        {"12", "1200"},      {"12.3", "1230"},   {"12.345", "1234"}, {"12.349999", "1234"},
        {".5", "50"},        {"-0.5", "-50"},    {"-.5", "-50"},     {"", "0"},
        {"5", "500"},        {"5.", "500"},      {"+7.25", "725"},   {"007.10", "710"},
        {"-0", "0"},         {"-0.001", "0"},    {"0.05", "5"},      {"-12.345", "-1234"},
        {"9999999999999999.99", "999999999999999999"},
        {"92233720368547758.07", "9223372036854775807"},
        {"92233720368547758.08", "9223372036854775808"},
        {"-92233720368547758.08", "-9223372036854775808"},
        {"1701411834604692317316873037158841057.27", "170141183460469231731687303715884105727"},
        {"1701411834604692317316873037158841057.28", "170141183460469231731687303715884105728"},
        {"-1701411834604692317316873037158841057.28", "-170141183460469231731687303715884105728"},
        {"-1701411834604692317316873037158841057.29", "-170141183460469231731687303715884105729"},
        {"123456789012345678901234567890.129", "12345678901234567890123456789012"},
        {"-000000000000000000000000001.5", "-150"},
    };
    for (const Case& c : cases) {
        const B v(c.text);
        EXPECT_EQ(v.StoredText(), c.stored) << '"' << c.text << '"';
        // Values that fit 64 bits always live inline, whatever path made them.
        EXPECT_EQ(v.IsInline(), ref::FitsInline(ref::Make(c.stored[0] == '-', c.stored + (c.stored[0] == '-'))))
            << c.text;
    }
}

TEST(CBigInteger, RejectsTextThatIsNotADecimal) {
    // A sign or a point needs at least one digit beside it. Letters after the second decimal are
    // refused too, so "12.34abc" is an error although those places would be cut.
    for (const char* bad : {"abc", "1.2.3", "12a", " 12", "12 ", "-", ".", "-.", "+", "1e5", "--1", "+-1",
                            "0x10", "1,5", "12.34abc", "12.3a", "\xe2\x88\x9e", "NaN", "1 000"}) {
        try {
            (void)B(bad);
            // Reached only if construction did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted \"" << bad << '"';
        } catch (const BigIntegerFormatError& e) {
            // The message must quote the rejected text, so that a caller can see which input was
            // at fault.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(CBigInteger, FloatsRoundThroughTheirTwoDecimalText) {
    // The text is cut; a float rounds as its binary value lies: 12.345f is
    // 12.3450002..., 1.345 is 1.34499999... as a double and 1.3450000286 as a float.
    EXPECT_EQ(B("12.345").StoredText(), "1234");
    EXPECT_EQ(B(12.345f).StoredText(), "1235");
    // The double lies just below 1.345 and rounds down to 1.34, while the float of the same text
    // on the line below lies just above and rounds up to 1.35.
    EXPECT_EQ(B(1.345).StoredText(), "134");
    EXPECT_EQ(B(1.345f).StoredText(), "135");
    EXPECT_EQ(B(0.005f).StoredText(), "0");  // 0.00499999988...
    EXPECT_EQ(B(0.125).StoredText(), "12");  // an exact tie rounds to even, as "%.2f" does
    EXPECT_EQ(B(-1.5).StoredText(), "-150");
    EXPECT_EQ(B(-0.001).StoredText(), "0");
    // The nearest float to 1e30 is exactly 1000000015047466219876688855040. Every digit is kept,
    // and storing it adds two zeros.
    EXPECT_EQ(B(1e30f).StoredText(), "100000001504746621987668885504000");
    EXPECT_EQ(B(3.5).ToString(), "3.5");
    // These have no decimal text, so they are refused as a format error and not turned into some
    // number.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW((void)B(bad), BigIntegerFormatError);
        EXPECT_THROW((void)B(static_cast<float>(bad)), BigIntegerFormatError);
    }

    // The two-decimal text is the correctly rounded one, the same digits C's
    // "%.2f" prints (and so Lua's string.format), ties included.
    std::mt19937_64 rng(7);
    // The random part is the exponent, so sizes from 1e-12 to 1e12 come up equally often instead
    // of nearly all being large.
    std::uniform_real_distribution<double> mag(-12.0, 12.0);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::pow(10.0, mag(rng)) * (rng() % 2 ? 1 : -1);
        // Every fourth value is a whole number of eighths. An odd number of them, such as 1 / 8 =
        // 0.125, lies exactly between two hundredths and tests the rule for ties.
        const double x = i % 4 == 0 ? static_cast<double>(rng() % 100000) / 8.0 : d;  // exact ties too
        // Room for any finite double: 309 digits, sign, point, two decimals and the final zero.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.2f", x);
        ASSERT_EQ(B(x), B(buf)) << buf;
        // Widening a float to double is exact, so printf rounds the same value that the float
        // constructor sees.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(static_cast<float>(x)));
        ASSERT_EQ(B(static_cast<float>(x)), B(buf)) << buf;
    }
}

TEST(CBigInteger, ArithmeticTruncatesLikeTheStoredIntegers) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    // Division divides the stored integers and keeps just the whole quotient: 7 / 2 is 700 / 200 =
    // 3, not 3.5. Multiplication divides the product by 100: 1.05 * 1.05 is 105 * 105 = 11025, cut
    // to 110, or 1.1. Cutting goes toward zero: -0.01 * 0.99 is -99 / 100, which gives 0 where
    // rounding down would give -0.01.
    const Case cases[] = {
        {"7", '/', "2", "3"},          {"1", '/', "3", "0"},           {"10.5", '/', "3", "3"},
        {"-7", '/', "2", "-3"},        {"7", '/', "-2", "-3"},         {"0.5", '/', "0.25", "2"},
        {"1.05", '*', "1.05", "1.1"},  {"-1.05", '*', "1.05", "-1.1"}, {"0.01", '*', "0.01", "0"},
        {"-0.01", '*', "0.99", "0"},   {"2.5", '*', "4", "10"},        {"0.1", '+', "0.2", "0.3"},
        {"1", '-', "1.01", "-0.01"},   {"-5", '-', "-5", "0"},         {"123.45", '+', "-123.46", "-0.01"},
    };
    for (const Case& c : cases) {
        const B a(c.a), b(c.b);
        const B r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
        EXPECT_EQ(r.ToString(), c.result) << c.a << ' ' << c.op << ' ' << c.b;
        // A fresh number from the same text shows that the operators return a new value and leave
        // their operands alone.
        EXPECT_EQ(a.StoredText(), B(c.a).StoredText()) << "operand changed";
    }
    // Dividing drops the fraction; multiplying back does not bring it back.
    EXPECT_EQ((B("1") / B("3") * B("3")).ToString(), "0");

    // Text and float right operands are read as under construction.
    EXPECT_EQ((B("1") + "12.345").ToString(), "13.34");
    // A float operand is rounded where text is cut: 12.345f is stored as 1235, but the text above
    // as 1234.
    EXPECT_EQ((B("1") + 12.345f).ToString(), "13.35");
    EXPECT_EQ((B("10") - "0.5").ToString(), "9.5");
    EXPECT_EQ((B("10") * 0.5f).ToString(), "5");
    EXPECT_EQ((B("10") / "4").ToString(), "2");
    EXPECT_THROW((void)(B("1") + "x"), BigIntegerFormatError);
}

TEST(CBigInteger, DivisionByZeroThrows) {
    EXPECT_THROW((void)(B("1") / B("0")), BigIntegerDivideByZero);
    EXPECT_THROW((void)(B("1") / B("0.001")), BigIntegerDivideByZero);  // cut to 0
    // The left operand fails to parse before any division takes place, so the format error wins
    // over the zero divisor.
    EXPECT_THROW((void)(B("1e") / B("0")), BigIntegerFormatError);
    // The dividend is stored as 10^26, beyond 64 bits, so the check for zero must hold on the wide
    // path as well.
    EXPECT_THROW((void)(B("1000000000000000000000000") / "0"), BigIntegerDivideByZero);
    EXPECT_THROW((void)(B("1") / 0.0f), BigIntegerDivideByZero);
    // The wide 0.01 stays inline and is not zero.
    EXPECT_EQ((B("1") / B("0.01")).ToString(), "100");
}

TEST(CBigInteger, SwitchesToGmpOnOverflowAndBack) {
    // The inline range is that of a 128-bit stored integer.
    const B max("1701411834604692317316873037158841057.27");
    const B min("-1701411834604692317316873037158841057.28");
    // Stored as 1, or 0.01, the smallest step between two values.
    const B cent = B::FromScaled(1);
    ASSERT_TRUE(max.IsInline());
    ASSERT_TRUE(min.IsInline());

    // The stored sum is 2^127, one more than a signed 128-bit integer can hold.
    const B over = max + cent;
    EXPECT_FALSE(over.IsInline());
    EXPECT_EQ(over.StoredText(), "170141183460469231731687303715884105728");
    // A result that fits again must return to the inline form. Other checks rely on there being
    // one form for each value.
    EXPECT_TRUE((over - cent).IsInline());
    EXPECT_EQ(over - cent, max);

    const B under = min - cent;
    EXPECT_EQ(under.StoredText(), "-170141183460469231731687303715884105729");
    EXPECT_TRUE((under + cent).IsInline());
    EXPECT_EQ(under + cent, min);

    // The most negative value over -0.01 overflows the quotient itself.
    EXPECT_EQ((min / B::FromScaled(-1)).StoredText(), "17014118346046923173168730371588410572800");
    // Both operands are at the limit, yet the quotient is 1; only the result's own size decides
    // where it is kept.
    EXPECT_EQ((min / min).ToString(), "1");
    // The product of the stored integers needs about 254 bits before it is divided by 100, so it
    // must not be formed in 128 bits.
    EXPECT_EQ((max * max).StoredText(),
              "289480223093290488558927462521719769629772137994892025464010213945465141985");
    // The same value comes back, but the product on the way is 100 times too large for 128 bits.
    // The overflow must be caught there and the result still end up inline.
    EXPECT_EQ((min * B("1")).StoredText(), "-170141183460469231731687303715884105728");
    EXPECT_TRUE((min * B("1")).IsInline());
    EXPECT_TRUE((max * max / (max * max)).IsInline());
    EXPECT_TRUE((over * B("0.01")).IsInline());

    // The same edges of the 64-bit shortcuts inside the inline path.
    const B max64 = B::FromScaled(std::numeric_limits<std::int64_t>::max());
    const B min64 = B::FromScaled(std::numeric_limits<std::int64_t>::min());
    // Negating the lowest 64-bit integer gives 2^63, which does not fit in 64 bits. The quotient
    // must be widened before it is multiplied by 100.
    EXPECT_EQ((min64 / B::FromScaled(-1)).StoredText(), "922337203685477580800");
    EXPECT_EQ((max64 + cent).StoredText(), "9223372036854775808");
    EXPECT_EQ((min64 - cent).StoredText(), "-9223372036854775809");
    EXPECT_EQ((max64 * max64).StoredText(), "850705917302346158473969077842325012");
    EXPECT_EQ((min64 * min64).StoredText(), "850705917302346158658436518579420528");
    // 2^63 / 100 is 92233720368547758.08, and the fraction is cut.
    EXPECT_EQ((min64 * B::FromScaled(-1)).StoredText(), "92233720368547758");

    // Comparisons across the two representations.
    EXPECT_LT(max, over);
    EXPECT_GT(min, under);
    EXPECT_LT(under, B("0"));
    EXPECT_GT(over, min);
    // The sum is a separate GMP value, so equality must come from the number and not from the
    // object.
    EXPECT_EQ(over <=> over + B("0"), std::strong_ordering::equal);
}

// Counts allocations by GMP and by operator new while a loop stays within the inline range, then
// makes one large value to prove that both counters work.
TEST(CBigInteger, NoHeapOnTheInlinePath) {
    // The hooks are lambdas passed as plain C function pointers, so they cannot capture. Static
    // variables are reachable from them without a capture.
    static std::size_t gmpAllocations = 0;
    void* (*oldAlloc)(size_t);
    void* (*oldRealloc)(void*, size_t, size_t);
    void (*oldFree)(void*, size_t);
    mp_get_memory_functions(&oldAlloc, &oldRealloc, &oldFree);
    static void* (*alloc)(size_t) = oldAlloc;
    static void* (*realloc)(void*, size_t, size_t) = oldRealloc;
    // The hooks count and pass the request on to the earlier functions, so memory taken before,
    // during and after the test belongs to the same allocator. Releases are not counted.
    mp_set_memory_functions([](size_t n) { ++gmpAllocations; return alloc(n); },
                            [](void* p, size_t o, size_t n) { ++gmpAllocations; return realloc(p, o, n); },
                            oldFree);

    gmpAllocations = 0;
    test::g_newCalls = 0;
    // Counting starts last and stops before the first EXPECT, because the test framework may
    // allocate on its own.
    test::g_countNew = true;
    B acc("123456.78");
    const B step("0.37");
    const B top("999999999999.99");
    std::size_t textLength = 0;
    // The largest product here is top * top, about 10^28 before the division by 100, far below the
    // 128-bit limit near 1.7 * 10^38. Raising the constants beyond it would bring in GMP.
    for (int i = 0; i < 1000; ++i) {
        (void)(top * top / top);
        acc = acc + step;
        acc = acc - B::FromScaled(1);
        acc = acc * B("1.01") / B("1.01");
        // These texts must stay short, since a long one would not fit in the string object itself
        // and would count as an allocation. Adding up the lengths gives the calls a result that is
        // checked later.
        textLength += acc.ToNumberWithUnits().size() + acc.ToString().size() + (top * top).ToNumberWithUnits().size();
        (void)(acc < step);
        (void)(acc == top);
    }
    // Both counts are saved here because the counters run on through the large value below.
    const std::size_t inlineGmp = gmpAllocations;
    const std::size_t inlineNew = test::g_newCalls;
    // Both counters see what does allocate: a GMP value and its long text.
    const B big = B("1" + std::string(40, '0')) * acc;
    textLength += big.ToString().size();
    test::g_countNew = false;
    // The earlier functions are put back before big is destroyed. It can still be released, as the
    // hooks took its memory from that same allocator.
    mp_set_memory_functions(oldAlloc, oldRealloc, oldFree);

    EXPECT_EQ(inlineGmp, 0u);
    EXPECT_EQ(inlineNew, 0u);
    EXPECT_GT(textLength, 0u);
    EXPECT_GT(gmpAllocations, inlineGmp);
    EXPECT_GT(test::g_newCalls, inlineNew);
    EXPECT_FALSE(big.IsInline());
}

TEST(CBigInteger, PlainText) {
    struct Case {
        const char* value;
        const char* plain;
        const char* whole;
    };
    // Trailing zeros after the point are dropped, and the point with them, but zeros of the whole
    // part stay: "1.00" is "1" and "100" stays "100". The whole form cuts toward zero and has no
    // negative zero, so -0.5 gives "0".
    const Case cases[] = {
        {"123.45", "123.45", "123"}, {"0.99", "0.99", "0"},   {"-0.5", "-0.5", "0"},
        {"-1.5", "-1.5", "-1"},      {"1.50", "1.5", "1"},    {"1.00", "1", "1"},
        {"10", "10", "10"},          {"100", "100", "100"},   {"0.05", "0.05", "0"},
        {"0", "0", "0"},             {"-1.05", "-1.05", "-1"}, {"-0.01", "-0.01", "0"},
        {"-1", "-1", "-1"},          {"1000000000000000000000000.1", "1000000000000000000000000.1",
                                      "1000000000000000000000000"},
        {"-92233720368547758.08", "-92233720368547758.08", "-92233720368547758"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(B(c.value).ToString(false), c.plain) << c.value;
        EXPECT_EQ(B(c.value).ToString(true), c.whole) << c.value;
    }
}

// Text of a one followed by n zeros: Pow10(3) is "1000". Powers built as text do not depend on the
// arithmetic under test.
std::string Pow10(int n) { return "1" + std::string(static_cast<std::size_t>(n), '0'); }

TEST(CBigInteger, AbbreviatedText) {
    struct Case {
        std::string value;
        const char* text;
        const char* integer;  // with isInteger, where it differs
    };
    // Units are a factor of 1000 apart: K at 10^3, M at 10^6, aa at 10^15, nn at 10^54, AA at
    // 10^57 and NN at 10^96. The number before the unit is cut to two decimals and trimmed: 1005
    // is 1.005, then 1.00, then "1K", and 999999 stays "999.99K" and does not become "1M".
    const Case cases[] = {
        {"999.99", "999.99", "999"},  {"1000", "1K", nullptr},       {"1005", "1K", nullptr},
        {"1050", "1.05K", nullptr},   {"1999", "1.99K", nullptr},    {"1999.99", "1.99K", nullptr},
        {"12345", "12.34K", nullptr}, {"123456", "123.45K", nullptr}, {"1234567", "1.23M", nullptr},
        {"100000", "100K", nullptr},  {"10000", "10K", nullptr},     {"-1234", "-1.23K", nullptr},
        {"0.5", "0.5", "0"},          {"-0.5", "-0.5", "0"},         {"100", "100", "100"},
        {"-7.25", "-7.25", "-7"},     {"0", "0", "0"},               {"999999", "999.99K", nullptr},
        {"1000000", "1M", nullptr},   {Pow10(15), "1aa", nullptr},   {Pow10(57), "1AA", nullptr},
        {Pow10(96), "1NN", nullptr},  {Pow10(98), "100NN", nullptr}, {std::string(99, '9'), "999.99NN", nullptr},
        {Pow10(54), "1nn", nullptr},  {Pow10(60) + ".99", "1BB", nullptr},
        {"-" + Pow10(59), "-100AA", nullptr},
        // Past the last unit: mantissa and power of ten, cut like the rest.
        {Pow10(99), "1e99", nullptr}, {"-12345" + std::string(100, '0'), "-1.23e104", nullptr},
        {"1999" + std::string(120, '7'), "1.99e123", nullptr},
    };
    for (const Case& c : cases) {
        const B v(c.value);
        EXPECT_EQ(v.ToNumberWithUnits(false), c.text) << c.value;
        // A null third column means that both forms agree. The flag matters below 1000, where it
        // drops the decimals; from K on it changes nothing.
        EXPECT_EQ(v.ToNumberWithUnits(true), c.integer ? c.integer : c.text) << c.value;
    }
}

// The ratio is taken from the leading digits of the whole parts, as a float, so it is exact only
// where the dropped digits do not matter.
TEST(CBigInteger, Proportion) {
    EXPECT_EQ(B("0").Proportion(B("5")), 0.0f);
    EXPECT_EQ(B("0.99").Proportion(B("5")), 0.0f);  // whole part "0"
    EXPECT_EQ(B("1").Proportion(B("123456")), 0.0f);
    // Texts of 6 and 1 characters are too far apart and give 0 even though the true ratio is huge.
    // With 5 and 1, further down, the division is still made.
    EXPECT_EQ(B("123456").Proportion(B("1")), 0.0f);
    // The last two digits of both are left out: 12345 / 20000 is 0.61725, where the full numbers
    // would give 0.6172835.
    EXPECT_EQ(B("1234567").Proportion(B("2000000")), 12345.0f / 20000.0f);
    EXPECT_EQ(B("1").Proportion(B("2")), 0.5f);
    EXPECT_EQ(B("1.99").Proportion(B("2.99")), 0.5f);  // decimals ignored
    EXPECT_EQ(B("12345").Proportion(B("1")), 12345.0f);  // lengths 5 and 1
    // A zero divisor gives infinity with the sign of the dividend and does not throw as operator /
    // does.
    EXPECT_EQ(B("5").Proportion(B("0")), std::numeric_limits<float>::infinity());
    EXPECT_EQ(B("-5").Proportion(B("0")), -std::numeric_limits<float>::infinity());
    // The sign counts as a character of the text.
    EXPECT_EQ(B("-1234567").Proportion(B("2000000")), -12345.0f / 20000.0f);
    const B huge(Pow10(80) + "5");
    // The numbers are 10^81 + 5 and twice that. Their leading digits stand as 1 to 2, so the small
    // tail does not show.
    EXPECT_EQ(huge.Proportion(huge * B("2")), 0.5f);
}

TEST(CBigInteger, ComparisonsAgainstTextFloatsAndIntegers) {
    const B v("16777217");  // 2^24 + 1: its float is 2^24
    // An integer argument is compared as a float, so 16777217 becomes 16777216 and the exact value
    // is greater. Text and CBigInteger arguments keep every digit, as the checks below show.
    EXPECT_TRUE(v.Greater(16777217));
    EXPECT_TRUE(v.NotEqual(16777217));
    EXPECT_TRUE(B("16777216").Equal(16777217));
    EXPECT_TRUE(v.Equal("16777217"));
    EXPECT_TRUE(v.GreaterOrEqual(B("16777217")));
    EXPECT_FALSE(v.Less(B("16777217")));
    EXPECT_TRUE(v.LessOrEqual("16777217.001"));  // cut to 16777217.00
    EXPECT_TRUE(B("-3").Less(-2));
    EXPECT_TRUE(B("2.5").GreaterOrEqual(2));
    EXPECT_FALSE(B("2.5").LessOrEqual(2));

    EXPECT_TRUE(B("1.5") > 1.4f);
    // The number may stand on either side; the comparison is then turned round.
    EXPECT_TRUE(1.4f < B("1.5"));
    EXPECT_TRUE(B("1.5") == 1.5f);
    EXPECT_TRUE(1.5f == B("1.5"));
    EXPECT_TRUE(B("1.5") != "1.51");
    EXPECT_TRUE("1.51" > B("1.5"));
    EXPECT_TRUE(B("1.509") <= "1.5");
    // The float is not exactly 0.1, but it is first rounded to two decimals, which makes both
    // sides 10 when stored.
    EXPECT_TRUE(B("0.1") == 0.1f);

    // Text is cut before it is compared, so 12.349 counts as 12.34.
    EXPECT_TRUE(B("12.34").Equals("12.349"));
    EXPECT_TRUE(B("12.34").Equals(B("12.34")));
    EXPECT_FALSE(B("12.34").Equals(B("12.35")));
}

TEST(CBigInteger, EqualValuesHashEqually) {
    const B viaGmp = B(Pow10(30)) / B(Pow10(28));  // 100 computed on GMP, back inline
    EXPECT_EQ(viaGmp, B("100"));
    EXPECT_EQ(viaGmp.GetHashCode(), B("100").GetHashCode());
    // Stored near 10^42, these are too large for the inline form, so this hashes two GMP values
    // that were built in opposite order.
    const B a = B(Pow10(40)) + B("1");
    const B b = B("1") + B(Pow10(40));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // Six different numbers, among them pairs that differ just in sign or in the last digit of a
    // long value, so equality must look at the whole number.
    std::unordered_set<B> set{B("1"), B("-1"), B("1.01"), a, B(Pow10(40)), B("-" + Pow10(40))};
    EXPECT_EQ(set.size(), 6u);
    EXPECT_TRUE(set.contains(b));
    // The key is cut to 1.01 when it is built, and that value is in the set.
    EXPECT_TRUE(set.contains(B("1.019")));
}

// Random stored integers: most inline, a third up to 10^122 (values up to 10^120),
// some around the 64-bit and 128-bit edges, some with runs of trailing zeros so that
// trimming and empty decimals come up often.
ref::Dec RandomStored(std::mt19937_64& rng) {
    std::string digits;
    // Of 16 equal chances 2 go to the edges, 6 to lengths of 1 to 18 digits, 3 to 19 to 39 digits
    // and 5 to 40 to 122 digits.
    const unsigned kind = rng() % 16;
    if (kind <= 1) {
        // Around 2^63 or 2^127, the edges of the 64-bit shortcuts and of the inline range.
        const std::int64_t delta = static_cast<std::int64_t>(rng() % 2001) - 1000;
        const char* edge = kind == 0 ? "9223372036854775807" : "170141183460469231731687303715884105727";
        // The model takes sign and digits apart, so a delta of -5 is passed as negative with "5".
        // Offsets of up to 1000 each way land on both sides of the limit.
        digits = ref::Add(ref::Make(false, edge), ref::Make(delta < 0, std::to_string(delta < 0 ? -delta : delta))).digits;
    } else {
        // Up to 18 digits, up to 39, or up to 122.
        const std::size_t n = kind < 8 ? 1 + rng() % 18 : kind < 11 ? 19 + rng() % 21 : 40 + rng() % 83;
        // The first digit is 1 to 9, so the number really has n digits.
        for (std::size_t i = 0; i < n; ++i) digits += static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
        if (rng() % 4 == 0) {
            // The run may cover all n digits, which yields zero. The comparison at the end counts
            // on zero having a single form, "0" without a sign.
            const std::size_t zeros = rng() % (n + 1);
            std::fill(digits.end() - static_cast<std::ptrdiff_t>(zeros), digits.end(), '0');
        }
    }
    return ref::Make(rng() % 2 == 0, digits);
}

// The value's text, sometimes with decimals that the reader must cut.
std::string ValueText(const ref::Dec& stored, std::mt19937_64& rng) {
    // Stored 1234 is written as "12.34". With extra digits it may become "12.34567", which must
    // read back as 1234.
    std::string text = (stored.negative ? "-" : "") + ref::Whole(stored) + "." + ref::TwoDecimals(stored);
    if (rng() % 3 == 0) text += std::to_string(rng() % 1000);
    return text;
}

TEST(CBigInteger, AgreesWithTheDecimalModel) {
    constexpr int kValues = 100000;
    // A fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937_64 rng(20261223);
    // The two vectors run in parallel: stored[i] is the model of values[i].
    std::vector<ref::Dec> stored;
    std::vector<B> values;
    stored.reserve(kValues);
    values.reserve(kValues);
    std::size_t inlineCount = 0;
    for (int i = 0; i < kValues; ++i) {
        stored.push_back(RandomStored(rng));
        const ref::Dec& r = stored.back();
        values.emplace_back(ValueText(r, rng));
        const B& v = values.back();
        ASSERT_EQ(v.StoredText(), r.Text());
        // The place of storage is checked along with the value, because a small number left on GMP
        // would still print correctly.
        ASSERT_EQ(v.IsInline(), ref::FitsInline(r)) << r.Text();
        inlineCount += v.IsInline() ? 1 : 0;
        ASSERT_EQ(v.ToString(false), ref::ToString(r, false)) << r.Text();
        ASSERT_EQ(v.ToString(true), ref::ToString(r, true)) << r.Text();
        ASSERT_EQ(v.ToNumberWithUnits(false), ref::ToNumberWithUnits(r, false)) << r.Text();
        ASSERT_EQ(v.ToNumberWithUnits(true), ref::ToNumberWithUnits(r, true)) << r.Text();
    }
    // Both representations are well covered.
    EXPECT_GT(inlineCount, static_cast<std::size_t>(kValues) / 3);
    // Lengths of 40 digits or more have 5 chances in 16, about 31 percent, and exceed the inline
    // range unless all their digits were zeroed. That leaves room above the quarter asked for
    // here.
    EXPECT_GT(static_cast<std::size_t>(kValues) - inlineCount, static_cast<std::size_t>(kValues) / 4);

    // A failed ASSERT inside the lambda leaves just the lambda, not the test, so the loop below
    // has to look for a failure itself.
    auto check = [](const B& got, const ref::Dec& want, const char* what, const ref::Dec& a, const ref::Dec& b) {
        ASSERT_EQ(got.StoredText(), want.Text()) << a.Text() << ' ' << what << ' ' << b.Text();
        ASSERT_EQ(got.IsInline(), ref::FitsInline(want)) << want.Text();
    };
    for (int i = 0; i < kValues; ++i) {
        // The left operand goes through all values in turn and the right one is drawn at random,
        // so a value may also meet itself.
        const std::size_t j = rng() % kValues;
        const ref::Dec& ra = stored[static_cast<std::size_t>(i)];
        const ref::Dec& rb = stored[j];
        const B& a = values[static_cast<std::size_t>(i)];
        const B& b = values[j];
        check(a + b, ref::Add(ra, rb), "+", ra, rb);
        check(a - b, ref::Sub(ra, rb), "-", ra, rb);
        check(a * b, ref::Mul(ra, rb), "*", ra, rb);
        // The model is not asked to divide by zero; the number type must throw there.
        if (rb.digits != "0") {
            check(a / b, ref::Div(ra, rb), "/", ra, rb);
        } else {
            EXPECT_THROW((void)(a / b), BigIntegerDivideByZero);
        }
        // With different signs the negative number is smaller. With equal signs the magnitudes
        // decide, turned round for negatives: -5 against -3 gives 1 * -1 = -1, so -5 is smaller.
        const int order = ra.negative != rb.negative ? (ra.negative ? -1 : 1)
                                                     : ref::CompareMag(ra.digits, rb.digits) * (ra.negative ? -1 : 1);
        ASSERT_EQ(a < b, order < 0) << ra.Text() << " < " << rb.Text();
        ASSERT_EQ(a == b, order == 0);
        // Stops at the first pair that fails, since the check above returns here even after a
        // fatal failure.
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace tb
