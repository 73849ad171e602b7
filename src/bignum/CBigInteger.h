#pragma once

// CBigInteger: the amount type of game scripts. A fixed-point decimal with two
// places over a signed integer of any size: the stored integer is the value
// times FACTOR (12.34 is kept as 1234).
//
// Most game amounts fit a 128-bit stored integer (products of two amounts below
// 10^12 included); those live inline and never touch the heap. An operation
// whose result would overflow 128 bits switches to GMP, and a GMP result that
// fits again comes back inline, so each value has exactly one representation
// (equality and hashing rely on that).

#include <gmpxx.h>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace tb {

// Text that is not an optional sign, digits, at most one "." and digits.
class BigIntegerFormatError : public std::invalid_argument {
public:
    explicit BigIntegerFormatError(std::string_view text);
};

// Division by a value whose stored integer is 0.
class BigIntegerDivideByZero : public std::domain_error {
public:
    BigIntegerDivideByZero() : std::domain_error("attempt to divide by zero") {}
};

class CBigInteger {
public:
    static constexpr int DECIMAL_COUNT = 2;
    static constexpr int FACTOR = 100;
    static constexpr std::string_view DECIMAL_FILL_IN = "00";
    static constexpr std::string_view DECIMAL_COUNT_WHEN_TOSTRING = "0.00";
    // Entry i (from 0) is the suffix of 10^(3·(i+1)).
    static const std::array<std::string_view, 32> UNITS_CHAR;

    CBigInteger() noexcept = default;
    // Decimal text; decimals past the second are cut, not rounded.
    explicit CBigInteger(std::string_view text);
    explicit CBigInteger(const char* text) : CBigInteger(std::string_view(text)) {}
    explicit CBigInteger(const std::string& text) : CBigInteger(std::string_view(text)) {}
    // Rounded to two decimals as their fixed two-decimal text shows them.
    explicit CBigInteger(float value);
    explicit CBigInteger(double value);

    // Reads decimal text into a value (the text constructor).
    [[nodiscard]] static CBigInteger HandleString(std::string_view text);
    // The value whose stored integer is `scaled` (so FromScaled(150) is 1.5).
    [[nodiscard]] static CBigInteger FromScaled(std::int64_t scaled) noexcept;

    [[nodiscard]] CBigInteger operator+(const CBigInteger& b) const;
    [[nodiscard]] CBigInteger operator-(const CBigInteger& b) const;
    // (a × b) / 100, truncated toward zero.
    [[nodiscard]] CBigInteger operator*(const CBigInteger& b) const;
    // (a / b) × 100: the whole part of the quotient. Throws BigIntegerDivideByZero.
    [[nodiscard]] CBigInteger operator/(const CBigInteger& b) const;

    [[nodiscard]] CBigInteger operator+(std::string_view b) const { return *this + CBigInteger(b); }
    [[nodiscard]] CBigInteger operator-(std::string_view b) const { return *this - CBigInteger(b); }
    [[nodiscard]] CBigInteger operator*(std::string_view b) const { return *this * CBigInteger(b); }
    [[nodiscard]] CBigInteger operator/(std::string_view b) const { return *this / CBigInteger(b); }
    [[nodiscard]] CBigInteger operator+(float b) const { return *this + CBigInteger(b); }
    [[nodiscard]] CBigInteger operator-(float b) const { return *this - CBigInteger(b); }
    [[nodiscard]] CBigInteger operator*(float b) const { return *this * CBigInteger(b); }
    [[nodiscard]] CBigInteger operator/(float b) const { return *this / CBigInteger(b); }

    // Comparisons are on the stored integers, i.e. on values to two decimals.
    friend bool operator==(const CBigInteger& a, const CBigInteger& b) noexcept;
    friend std::strong_ordering operator<=>(const CBigInteger& a, const CBigInteger& b) noexcept;
    [[nodiscard]] friend bool operator==(const CBigInteger& a, float b) { return a == CBigInteger(b); }
    [[nodiscard]] friend std::strong_ordering operator<=>(const CBigInteger& a, float b) {
        return a <=> CBigInteger(b);
    }
    [[nodiscard]] friend bool operator==(const CBigInteger& a, std::string_view b) {
        return a == CBigInteger(b);
    }
    [[nodiscard]] friend std::strong_ordering operator<=>(const CBigInteger& a, std::string_view b) {
        return a <=> CBigInteger(b);
    }

    // Integers go through a single-precision float, so above 2^24 they compare
    // against their float rounding.
    [[nodiscard]] static CBigInteger FromInteger(std::int64_t value) {
        return CBigInteger(static_cast<float>(value));
    }
    [[nodiscard]] bool Greater(const CBigInteger& b) const noexcept { return *this > b; }
    [[nodiscard]] bool Less(const CBigInteger& b) const noexcept { return *this < b; }
    [[nodiscard]] bool GreaterOrEqual(const CBigInteger& b) const noexcept { return *this >= b; }
    [[nodiscard]] bool LessOrEqual(const CBigInteger& b) const noexcept { return *this <= b; }
    [[nodiscard]] bool Equal(const CBigInteger& b) const noexcept { return *this == b; }
    [[nodiscard]] bool NotEqual(const CBigInteger& b) const noexcept { return *this != b; }
    [[nodiscard]] bool Greater(std::string_view b) const { return *this > CBigInteger(b); }
    [[nodiscard]] bool Less(std::string_view b) const { return *this < CBigInteger(b); }
    [[nodiscard]] bool GreaterOrEqual(std::string_view b) const { return *this >= CBigInteger(b); }
    [[nodiscard]] bool LessOrEqual(std::string_view b) const { return *this <= CBigInteger(b); }
    [[nodiscard]] bool Equal(std::string_view b) const { return *this == CBigInteger(b); }
    [[nodiscard]] bool NotEqual(std::string_view b) const { return *this != CBigInteger(b); }
    [[nodiscard]] bool Greater(int b) const { return *this > FromInteger(b); }
    [[nodiscard]] bool Less(int b) const { return *this < FromInteger(b); }
    [[nodiscard]] bool GreaterOrEqual(int b) const { return *this >= FromInteger(b); }
    [[nodiscard]] bool LessOrEqual(int b) const { return *this <= FromInteger(b); }
    [[nodiscard]] bool Equal(int b) const { return *this == FromInteger(b); }
    [[nodiscard]] bool NotEqual(int b) const { return *this != FromInteger(b); }

    [[nodiscard]] bool Equals(const CBigInteger& b) const noexcept { return *this == b; }
    [[nodiscard]] bool Equals(std::string_view b) const { return *this == CBigInteger(b); }
    // Equal values hash equally.
    [[nodiscard]] std::size_t GetHashCode() const noexcept;

    // Plain decimal text: "123.45", "1.5", "-0.05"; the whole part only when isInteger.
    [[nodiscard]] std::string ToString(bool isInteger = false) const;
    // Abbreviated text: "1.23K", "45.6aa", "1NN". Whole parts of 100 digits or
    // more, past the last unit, read as a mantissa and a power of ten: "1.23e105".
    [[nodiscard]] std::string ToNumberWithUnits(bool isInteger = false) const;
    // This value over b on their whole parts, as a float for progress bars; 0 when
    // this is 0 or the two differ by more than four digits; b = 0 gives infinity.
    [[nodiscard]] float Proportion(const CBigInteger& b) const;

    // The stored integer (value × 100) as decimal text.
    [[nodiscard]] std::string StoredText() const;
    // True while the stored integer lives inline (fits 128 bits).
    [[nodiscard]] bool IsInline() const noexcept { return m_BigInteger.index() == 0; }

private:
    // A 128-bit stored integer as two halves, so that the type stays 8-byte
    // aligned (Lua userdata promise no more).
    struct Inline {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
    };
    // Inline, or GMP once the stored integer outgrows 128 bits; never a GMP
    // integer whose value would fit inline.
    using Storage = std::variant<Inline, mpz_class>;

    struct Impl;

    void Normalize() noexcept;

    Storage m_BigInteger{Inline{}};
};

} // namespace tb

template <>
struct std::hash<tb::CBigInteger> {
    std::size_t operator()(const tb::CBigInteger& v) const noexcept { return v.GetHashCode(); }
};
