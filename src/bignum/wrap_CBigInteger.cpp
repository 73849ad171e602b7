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

// A Lua number operand goes through a single-precision float and its
// two-decimal text, as a number operand of the native type does.
[[nodiscard]] B FromNumber(float n) { return B(n); }

// One operator over every mix of operands Lua can hand a metamethod: a big
// number on either side, the other a big number, a number or a text.
template <class Op>
struct Mixed {
    static auto BB(const B& a, const B& b) { return Op{}(a, b); }
    static auto BN(const B& a, float b) { return Op{}(a, FromNumber(b)); }
    static auto NB(float a, const B& b) { return Op{}(FromNumber(a), b); }
    static auto BS(const B& a, std::string_view b) { return Op{}(a, B(b)); }
    static auto SB(std::string_view a, const B& b) { return Op{}(B(a), b); }
};

// The comparison methods take a big number, a text, or a number (integers
// become floats first, so above 2^24 they compare as their float rounding).
template <class Op>
struct Compare {
    static bool ToBig(const B& a, const B& b) { return Op{}(a, b); }
    static bool ToText(const B& a, std::string_view b) { return Op{}(a, B(b)); }
    static bool ToNumber(const B& a, float b) { return Op{}(a, FromNumber(b)); }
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
        .Factory<[] { return B(); }, [](const B& v) { return v; }, [](double v) { return B(v); },
                 [](std::string_view text) { return B(text); }>()
        .StaticProperty<[] { return B::DECIMAL_COUNT; }>("DECIMAL_COUNT")
        .StaticProperty<[] { return B::FACTOR; }>("FACTOR")
        .StaticProperty<[] { return std::string(B::DECIMAL_FILL_IN); }>("DECIMAL_FILL_IN")
        .StaticProperty<[] { return std::string(B::DECIMAL_COUNT_WHEN_TOSTRING); }>("DECIMAL_COUNT_WHEN_TOSTRING")
        .StaticProperty<&Units>("UNITS_CHAR")
        .Method<[](const B& v, std::optional<bool> isInteger) { return v.ToString(isInteger.value_or(false)); }>(
            "ToString")
        .Method<[](const B& v, std::optional<bool> isInteger) {
            return v.ToNumberWithUnits(isInteger.value_or(false));
        }>("ToNumberWithUnits")
        .Method<[](const B& v, const B& other) { return v.Proportion(other); }>("Proportion")
        .Method<&Gt::ToBig, &Gt::ToText, &Gt::ToNumber>("Greater")
        .Method<&Ls::ToBig, &Ls::ToText, &Ls::ToNumber>("Less")
        .Method<&Ge::ToBig, &Ge::ToText, &Ge::ToNumber>("GreaterOrEqual")
        .Method<&LeM::ToBig, &LeM::ToText, &LeM::ToNumber>("LessOrEqual")
        .Method<&Eq::ToBig, &Eq::ToText, &Eq::ToNumber>("Equal")
        .Method<&Ne::ToBig, &Ne::ToText, &Ne::ToNumber>("NotEqual")
        // Equality against anything else is a type error, as for an untyped object.
        .Method<[](const B& v, const B& other) { return v.Equals(other); },
                [](const B& v, std::string_view text) { return v.Equals(text); }>("Equals")
        .Method<[](const B& v) { return static_cast<std::int64_t>(v.GetHashCode()); }>("GetHashCode")
        .Meta<&Add::BB, &Add::BN, &Add::NB, &Add::BS, &Add::SB>("__add")
        .Meta<&Sub::BB, &Sub::BN, &Sub::NB, &Sub::BS, &Sub::SB>("__sub")
        .Meta<&Mul::BB, &Mul::BN, &Mul::NB, &Mul::BS, &Mul::SB>("__mul")
        .Meta<&Div::BB, &Div::BN, &Div::NB, &Div::BS, &Div::SB>("__div")
        .Meta<&Lt::BB, &Lt::BN, &Lt::NB, &Lt::BS, &Lt::SB>("__lt")
        .Meta<&Le::BB, &Le::BN, &Le::NB, &Le::BS, &Le::SB>("__le")
        // Lua asks __eq only of two userdata; another kind of object is unequal.
        .Meta<[](const B& x, const B& y) { return x == y; }, [](lua::LuaRef, lua::LuaRef) { return false; }>("__eq")
        .Meta<[](const B& v) { return v.ToString(false); }>("__tostring");
}

} // namespace

void RegisterBignumTypes() { lua::AddBinding("CBigInteger", &BindCBigInteger); }

} // namespace tb
