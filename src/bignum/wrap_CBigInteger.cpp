// CBigInteger for scripts: a value type (each userdata holds its own copy, so an
// operation never changes its operands) with Lua operators and the named methods.

#include "src/bignum/CBigInteger.h"
#include "src/lua/Bind.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {
namespace {

using B = CBigInteger;

// A Lua number reaches the arithmetic exactly: an integer through its decimal
// text (every 64-bit integer), a float as the double it is. Lua has no
// single-precision number, so nothing is rounded to a float on the way.
[[nodiscard]] B FromInteger(std::int64_t n) { return B(std::to_string(n)); }
[[nodiscard]] B FromNumber(double n) { return B(n); }

// One operator over every mix of operands Lua can hand a metamethod: a big
// number on either side, the other a big number, an integer, a float or a
// text (overloads try the integer before the float).
template <class Op>
struct Mixed {
    static auto BB(const B& a, const B& b) { return Op{}(a, b); }
    static auto BI(const B& a, std::int64_t b) { return Op{}(a, FromInteger(b)); }
    static auto IB(std::int64_t a, const B& b) { return Op{}(FromInteger(a), b); }
    static auto BN(const B& a, double b) { return Op{}(a, FromNumber(b)); }
    static auto NB(double a, const B& b) { return Op{}(FromNumber(a), b); }
    static auto BS(const B& a, std::string_view b) { return Op{}(a, B(b)); }
    static auto SB(std::string_view a, const B& b) { return Op{}(B(a), b); }
};

// The comparison methods take a big number, a text, or a number (exactly).
template <class Op>
struct Compare {
    static bool ToBig(const B& a, const B& b) { return Op{}(a, b); }
    static bool ToText(const B& a, std::string_view b) { return Op{}(a, B(b)); }
    static bool ToInteger(const B& a, std::int64_t b) { return Op{}(a, FromInteger(b)); }
    static bool ToNumber(const B& a, double b) { return Op{}(a, FromNumber(b)); }
};

std::vector<std::string> Units() {
    std::vector<std::string> out;
    for (const std::string_view u : B::UNITS_CHAR) out.emplace_back(u);
    return out;
}

void BindCBigInteger(lua::Binder& b) {
    using Add = Mixed<std::plus<>>;
    using Sub = Mixed<std::minus<>>;
    using Mul = Mixed<std::multiplies<>>;
    using Div = Mixed<std::divides<>>;
    using Lt = Mixed<std::less<>>;
    using Le = Mixed<std::less_equal<>>;
    using Gt = Compare<std::greater<>>;
    using Ls = Compare<std::less<>>;
    using Ge = Compare<std::greater_equal<>>;
    using LeM = Compare<std::less_equal<>>;
    using Eq = Compare<std::equal_to<>>;
    using Ne = Compare<std::not_equal_to<>>;

    b.Class<B>("CBigInteger")
        .Value()
        .Doc("A decimal amount with two places and no size limit; operators +, -, *, /, <, <= take big numbers, "
             "numbers and decimal texts on either side")
        .Factory<[] { return B(); }, [](const B& v) { return v; }, &FromInteger, [](double v) { return B(v); },
                 [](std::string_view text) { return B(text); }>()
        .Doc("A copy, an exact integer, a float rounded to two decimals, or decimal text (decimals past the second are cut)", "value")
        .StaticProperty<[] { return B::DECIMAL_COUNT; }>("DECIMAL_COUNT")
        .Doc("Decimal places kept (2)")
        .StaticProperty<[] { return B::FACTOR; }>("FACTOR")
        .Doc("The stored integer is the value times this (100)")
        .StaticProperty<[] { return std::string(B::DECIMAL_FILL_IN); }>("DECIMAL_FILL_IN")
        .Doc("Decimal digits shown for a whole value (\"00\")")
        .StaticProperty<[] { return std::string(B::DECIMAL_COUNT_WHEN_TOSTRING); }>("DECIMAL_COUNT_WHEN_TOSTRING")
        .Doc("Number format of the text form (\"0.00\")")
        .StaticProperty<&Units>("UNITS_CHAR")
        .Doc("Unit suffixes of ToNumberWithUnits, smallest first")
        .Method<[](const B& v, std::optional<bool> isInteger) { return v.ToString(isInteger.value_or(false)); }>(
            "ToString")
        .Doc("Plain decimal text (\"123.45\"); the whole part only when isInteger", "isInteger")
        .Method<[](const B& v, std::optional<bool> isInteger) {
            return v.ToNumberWithUnits(isInteger.value_or(false));
        }>("ToNumberWithUnits")
        .Doc("Short text with a unit (\"1.23K\", \"45.6aa\"); the whole part only when isInteger", "isInteger")
        .Method<[](const B& v, const B& other) { return v.Proportion(other); }>("Proportion")
        .Doc("This over other on their whole parts, for progress bars (0 when far apart)", "other")
        .Method<&Gt::ToBig, &Gt::ToText, &Gt::ToInteger, &Gt::ToNumber>("Greater")
        .Doc("True when greater than a big number, text or number", "other")
        .Method<&Ls::ToBig, &Ls::ToText, &Ls::ToInteger, &Ls::ToNumber>("Less")
        .Doc("True when less than a big number, text or number", "other")
        .Method<&Ge::ToBig, &Ge::ToText, &Ge::ToInteger, &Ge::ToNumber>("GreaterOrEqual")
        .Doc("True when at least a big number, text or number", "other")
        .Method<&LeM::ToBig, &LeM::ToText, &LeM::ToInteger, &LeM::ToNumber>("LessOrEqual")
        .Doc("True when at most a big number, text or number", "other")
        .Method<&Eq::ToBig, &Eq::ToText, &Eq::ToInteger, &Eq::ToNumber>("Equal")
        .Doc("Equality with a big number, a text or a number: use it for big == 5, which Lua 5.4 answers false "
             "without asking (== compares a big number only with another big number)", "other")
        .Method<&Ne::ToBig, &Ne::ToText, &Ne::ToInteger, &Ne::ToNumber>("NotEqual")
        .Doc("True when not equal to a big number, text or number", "other")
        // Equality against anything else is a type error, as for an untyped object.
        .Method<[](const B& v, const B& other) { return v.Equals(other); },
                [](const B& v, std::string_view text) { return v.Equals(text); }>("Equals")
        .Doc("Equality with a big number or a decimal text", "other")
        .Method<[](const B& v) { return static_cast<std::int64_t>(v.GetHashCode()); }>("GetHashCode")
        .Doc("A hash; equal values hash equally")
        .Meta<&Add::BB, &Add::BI, &Add::IB, &Add::BN, &Add::NB, &Add::BS, &Add::SB>("__add")
        .Doc("a + b, exact; numbers and decimal texts work on either side", "a, b")
        .Meta<&Sub::BB, &Sub::BI, &Sub::IB, &Sub::BN, &Sub::NB, &Sub::BS, &Sub::SB>("__sub")
        .Doc("a - b, exact", "a, b")
        .Meta<&Mul::BB, &Mul::BI, &Mul::IB, &Mul::BN, &Mul::NB, &Mul::BS, &Mul::SB>("__mul")
        .Doc("a * b (two decimals kept)", "a, b")
        .Meta<&Div::BB, &Div::BI, &Div::IB, &Div::BN, &Div::NB, &Div::BS, &Div::SB>("__div")
        .Doc("a / b (two decimals kept)", "a, b")
        .Meta<&Lt::BB, &Lt::BI, &Lt::IB, &Lt::BN, &Lt::NB, &Lt::BS, &Lt::SB>("__lt")
        .Doc("a < b", "a, b")
        .Meta<&Le::BB, &Le::BI, &Le::IB, &Le::BN, &Le::NB, &Le::BS, &Le::SB>("__le")
        .Doc("a <= b", "a, b")
        // Lua asks __eq only of two userdata; another kind of object is unequal.
        .Meta<[](const B& x, const B& y) { return x == y; }, [](lua::LuaRef, lua::LuaRef) { return false; }>("__eq")
        .Doc("a == b for two big numbers; big == 5 is false in Lua 5.4 whatever the value: use big:Equal(5)")
        .Meta<[](const B& v) { return v.ToString(false); }>("__tostring")
        .Doc("The plain decimal text");
}

} // namespace

void RegisterBignumTypes() { lua::AddBinding("CBigInteger", &BindCBigInteger); }

} // namespace tb
