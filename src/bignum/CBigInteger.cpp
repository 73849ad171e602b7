#include "src/bignum/CBigInteger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace tb {

namespace {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

static_assert(sizeof(long) == 8, "the inline path hands int64 values to GMP as long");

constexpr std::int64_t kInlineMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInlineMax = std::numeric_limits<std::int64_t>::max();

std::string Quoted(std::string_view text) {
    std::string out = "not a number: \"";
    out.append(text);
    out += '"';
    return out;
}

[[nodiscard]] std::uint64_t Magnitude(std::int64_t v) noexcept {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

void SetWide(mpz_class& out, Wide v) {
    const bool negative = v < 0;
    const UWide u = negative ? UWide{0} - static_cast<UWide>(v) : static_cast<UWide>(v);
    mpz_set_ui(out.get_mpz_t(), static_cast<unsigned long>(u >> 64));
    mpz_mul_2exp(out.get_mpz_t(), out.get_mpz_t(), 64);
    mpz_add_ui(out.get_mpz_t(), out.get_mpz_t(), static_cast<unsigned long>(u));
    if (negative) mpz_neg(out.get_mpz_t(), out.get_mpz_t());
}

// Removes trailing "0"s and then a trailing "."; text holds a "." so the whole
// part is never eaten.
[[nodiscard]] std::size_t TrimDecimals(const char* text, std::size_t len) noexcept {
    while (len > 0 && text[len - 1] == '0') --len;
    if (len > 0 && text[len - 1] == '.') --len;
    return len;
}

// buf holds "[-]digits" of the stored integer (no leading zeros) with room for
// three more characters; rewrites it as the plain text and returns its length.
[[nodiscard]] std::size_t PlainInPlace(char* buf, std::size_t len, bool isInteger) noexcept {
    const bool negative = buf[0] == '-';
    char* digits = buf + (negative ? 1 : 0);
    const std::size_t n = len - (negative ? 1 : 0);
    if (n <= 2) {
        // |value| < 1: no sign on the whole part alone.
        if (isInteger) {
            buf[0] = '0';
            return 1;
        }
        const char lo = digits[n - 1];
        const char hi = n == 2 ? digits[0] : '0';
        char* p = buf;
        if (negative) *p++ = '-';
        *p++ = '0';
        *p++ = '.';
        *p++ = hi;
        *p++ = lo;
        return TrimDecimals(buf, static_cast<std::size_t>(p - buf));
    }
    if (isInteger) return len - 2;
    digits[n] = digits[n - 1];
    digits[n - 1] = digits[n - 2];
    digits[n - 2] = '.';
    return TrimDecimals(buf, len + 1);
}

constexpr std::size_t kUnitsOut = 48;

// Abbreviated text from the digits of |stored| (no leading zeros); out holds
// kUnitsOut characters.
[[nodiscard]] std::size_t UnitsFromDigits(bool negative, const char* d, std::size_t n, bool isInteger,
                                          char* out) noexcept {
    // Whole part s, L digits.
    const char* s = n > 2 ? d : "0";
    const std::size_t L = n > 2 ? n - 2 : 1;
    char* p = out;
    if (L > 3) {
        const std::size_t g = (L - 1) / 3;
        if (negative) *p++ = '-';
        if (g > CBigInteger::UNITS_CHAR.size()) {
            // Past the last unit: one digit, two cut decimals and the power of ten.
            *p++ = s[0];
            *p++ = '.';
            *p++ = s[1];
            *p++ = s[2];
            p = out + TrimDecimals(out, static_cast<std::size_t>(p - out));
            *p++ = 'e';
            return static_cast<std::size_t>(std::to_chars(p, out + kUnitsOut, L - 1).ptr - out);
        }
        const std::size_t h = L % 3 == 0 ? 3 : L % 3;
        p = std::copy_n(s, h, p);
        *p++ = '.';
        *p++ = s[h];
        *p++ = s[h + 1];
        p = out + TrimDecimals(out, static_cast<std::size_t>(p - out));
        const std::string_view unit = CBigInteger::UNITS_CHAR[g - 1];
        return static_cast<std::size_t>(std::copy(unit.begin(), unit.end(), p) - out);
    }
    if (isInteger) {
        if (negative && n > 2) *p++ = '-';
        return static_cast<std::size_t>(std::copy_n(s, L, p) - out);
    }
    if (negative) *p++ = '-';
    p = std::copy_n(s, L, p);
    *p++ = '.';
    *p++ = n >= 2 ? d[n - 2] : '0';
    *p++ = d[n - 1];
    return TrimDecimals(out, static_cast<std::size_t>(p - out));
}

// GMP writes its digits here when they fit; larger values take one heap buffer.
class DigitBuffer {
public:
    explicit DigitBuffer(const mpz_class& v) {
        const std::size_t need = mpz_sizeinbase(v.get_mpz_t(), 10) + 2;
        if (need > m_local.size()) {
            m_heap = std::make_unique<char[]>(need);
            m_data = m_heap.get();
        }
        mpz_get_str(m_data, 10, v.get_mpz_t());
        m_len = std::strlen(m_data);
    }
    [[nodiscard]] const char* data() const noexcept { return m_data; }
    [[nodiscard]] std::size_t size() const noexcept { return m_len; }

private:
    std::array<char, 256> m_local{};
    std::unique_ptr<char[]> m_heap;
    char* m_data = m_local.data();
    std::size_t m_len = 0;
};

} // namespace

// The binding and the arithmetic reach the representation through here.
struct CBigInteger::Impl {
    [[nodiscard]] static CBigInteger FromWide(Wide v) {
        if (v >= kInlineMin && v <= kInlineMax) return FromScaled(static_cast<std::int64_t>(v));
        mpz_class big;
        SetWide(big, v);
        return CBigInteger(std::move(big));
    }

    // A GMP view of either representation; tmp holds an inline operand.
    [[nodiscard]] static const mpz_class& AsMpz(const CBigInteger& v, mpz_class& tmp) {
        if (const auto* small = std::get_if<std::int64_t>(&v.m_BigInteger)) {
            tmp = static_cast<long>(*small);
            return tmp;
        }
        return std::get<mpz_class>(v.m_BigInteger);
    }

    [[nodiscard]] static bool IsZero(const CBigInteger& v) noexcept {
        const auto* small = std::get_if<std::int64_t>(&v.m_BigInteger);
        return small != nullptr && *small == 0;
    }
};

BigIntegerFormatError::BigIntegerFormatError(std::string_view text) : std::invalid_argument(Quoted(text)) {}

const std::array<std::string_view, 32> CBigInteger::UNITS_CHAR = {
    "K",  "M",  "B",  "T",  "aa", "bb", "cc", "dd", "ee", "ff", "gg",
    "hh", "ii", "jj", "kk", "ll", "mm", "nn", "AA", "BB", "CC", "DD",
    "EE", "FF", "GG", "HH", "II", "JJ", "KK", "LL", "MM", "NN",
};

CBigInteger::CBigInteger(mpz_class&& big) noexcept : m_BigInteger(std::move(big)) { Normalize(); }

void CBigInteger::Normalize() noexcept {
    if (auto* big = std::get_if<mpz_class>(&m_BigInteger); big != nullptr && mpz_fits_slong_p(big->get_mpz_t())) {
        const std::int64_t v = mpz_get_si(big->get_mpz_t());
        m_BigInteger.emplace<std::int64_t>(v);
    }
}

CBigInteger CBigInteger::FromScaled(std::int64_t scaled) noexcept {
    CBigInteger v;
    v.m_BigInteger.emplace<std::int64_t>(scaled);
    return v;
}

// Accepts an optional sign, digits, and at most one "." with digits after it;
// the stored integer is the whole digits followed by the first two decimals,
// "0"-filled (so further decimals are cut). The empty text is 0.
CBigInteger CBigInteger::HandleString(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t wholeBegin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::size_t wholeEnd = i;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    if (i < text.size() && text[i] == '.') {
        fracBegin = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        fracEnd = i;
    }
    const bool anyDigit = wholeEnd > wholeBegin || fracEnd > fracBegin;
    if (i != text.size() || (!anyDigit && !text.empty())) throw BigIntegerFormatError(text);

    std::size_t lead = wholeBegin;
    while (lead < wholeEnd && text[lead] == '0') ++lead;
    const std::string_view whole = text.substr(lead, wholeEnd - lead);
    char decimals[2] = {'0', '0'};
    for (std::size_t k = 0; k < 2 && fracBegin + k < fracEnd; ++k) decimals[k] = text[fracBegin + k];

    // 16 whole digits and two decimals stay below 10^18, inside int64.
    if (whole.size() <= 16) {
        std::int64_t v = 0;
        for (const char c : whole) v = v * 10 + (c - '0');
        v = v * 100 + (decimals[0] - '0') * 10 + (decimals[1] - '0');
        return FromScaled(negative ? -v : v);
    }
    std::string digits;
    digits.reserve(whole.size() + 3);
    if (negative) digits += '-';
    digits.append(whole);
    digits.append(decimals, 2);
    mpz_class big;
    mpz_set_str(big.get_mpz_t(), digits.c_str(), 10);
    return CBigInteger(std::move(big));
}

CBigInteger::CBigInteger(std::string_view text) : CBigInteger(HandleString(text)) {}

CBigInteger::CBigInteger(double value) {
    if (!std::isfinite(value)) throw BigIntegerFormatError(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    // Correctly rounded fixed text with two decimals, independent of the locale.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, DECIMAL_COUNT);
    *this = HandleString(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

CBigInteger::CBigInteger(float value) {
    if (!std::isfinite(value)) throw BigIntegerFormatError(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, DECIMAL_COUNT);
    *this = HandleString(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

CBigInteger CBigInteger::operator+(const CBigInteger& b) const {
    const auto* x = std::get_if<std::int64_t>(&m_BigInteger);
    const auto* y = std::get_if<std::int64_t>(&b.m_BigInteger);
    if (x != nullptr && y != nullptr) {
        std::int64_t r;
        if (!__builtin_add_overflow(*x, *y, &r)) return FromScaled(r);
        return Impl::FromWide(static_cast<Wide>(*x) + *y);
    }
    mpz_class tx, ty, r;
    mpz_add(r.get_mpz_t(), Impl::AsMpz(*this, tx).get_mpz_t(), Impl::AsMpz(b, ty).get_mpz_t());
    return CBigInteger(std::move(r));
}

CBigInteger CBigInteger::operator-(const CBigInteger& b) const {
    const auto* x = std::get_if<std::int64_t>(&m_BigInteger);
    const auto* y = std::get_if<std::int64_t>(&b.m_BigInteger);
    if (x != nullptr && y != nullptr) {
        std::int64_t r;
        if (!__builtin_sub_overflow(*x, *y, &r)) return FromScaled(r);
        return Impl::FromWide(static_cast<Wide>(*x) - *y);
    }
    mpz_class tx, ty, r;
    mpz_sub(r.get_mpz_t(), Impl::AsMpz(*this, tx).get_mpz_t(), Impl::AsMpz(b, ty).get_mpz_t());
    return CBigInteger(std::move(r));
}

CBigInteger CBigInteger::operator*(const CBigInteger& b) const {
    const auto* x = std::get_if<std::int64_t>(&m_BigInteger);
    const auto* y = std::get_if<std::int64_t>(&b.m_BigInteger);
    if (x != nullptr && y != nullptr) {
        // A 64 × 64 product always fits 128 bits; "/" truncates toward zero.
        return Impl::FromWide(static_cast<Wide>(*x) * *y / FACTOR);
    }
    mpz_class tx, ty, r;
    mpz_mul(r.get_mpz_t(), Impl::AsMpz(*this, tx).get_mpz_t(), Impl::AsMpz(b, ty).get_mpz_t());
    mpz_tdiv_q_ui(r.get_mpz_t(), r.get_mpz_t(), FACTOR);
    return CBigInteger(std::move(r));
}

CBigInteger CBigInteger::operator/(const CBigInteger& b) const {
    if (Impl::IsZero(b)) throw BigIntegerDivideByZero();
    const auto* x = std::get_if<std::int64_t>(&m_BigInteger);
    const auto* y = std::get_if<std::int64_t>(&b.m_BigInteger);
    if (x != nullptr && y != nullptr) {
        // Wide, so that INT64_MIN / -1 cannot trap.
        return Impl::FromWide(static_cast<Wide>(*x) / *y * FACTOR);
    }
    mpz_class tx, ty, r;
    mpz_tdiv_q(r.get_mpz_t(), Impl::AsMpz(*this, tx).get_mpz_t(), Impl::AsMpz(b, ty).get_mpz_t());
    mpz_mul_ui(r.get_mpz_t(), r.get_mpz_t(), FACTOR);
    return CBigInteger(std::move(r));
}

bool operator==(const CBigInteger& a, const CBigInteger& b) noexcept { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const CBigInteger& a, const CBigInteger& b) noexcept {
    const auto* x = std::get_if<std::int64_t>(&a.m_BigInteger);
    const auto* y = std::get_if<std::int64_t>(&b.m_BigInteger);
    int c;
    if (x != nullptr && y != nullptr) return *x <=> *y;
    if (x != nullptr) {
        c = -mpz_cmp_si(std::get<mpz_class>(b.m_BigInteger).get_mpz_t(), static_cast<long>(*x));
    } else if (y != nullptr) {
        c = mpz_cmp_si(std::get<mpz_class>(a.m_BigInteger).get_mpz_t(), static_cast<long>(*y));
    } else {
        c = mpz_cmp(std::get<mpz_class>(a.m_BigInteger).get_mpz_t(), std::get<mpz_class>(b.m_BigInteger).get_mpz_t());
    }
    return c <=> 0;
}

std::size_t CBigInteger::GetHashCode() const noexcept {
    auto mix = [](std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    };
    if (const auto* small = std::get_if<std::int64_t>(&m_BigInteger)) {
        return static_cast<std::size_t>(mix(static_cast<std::uint64_t>(*small)));
    }
    const mpz_srcptr z = std::get<mpz_class>(m_BigInteger).get_mpz_t();
    const std::size_t n = mpz_size(z);
    const mp_limb_t* limbs = mpz_limbs_read(z);
    std::uint64_t h = mpz_sgn(z) < 0 ? 0x9e3779b97f4a7c15ULL : 0;
    for (std::size_t i = 0; i < n; ++i) h = mix(h ^ static_cast<std::uint64_t>(limbs[i]));
    return static_cast<std::size_t>(h);
}

std::string CBigInteger::ToString(bool isInteger) const {
    if (const auto* small = std::get_if<std::int64_t>(&m_BigInteger)) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, *small);
        const std::size_t len = PlainInPlace(buf, static_cast<std::size_t>(r.ptr - buf), isInteger);
        return std::string(buf, len);
    }
    // GMP writes straight into the result, which is then cut in place.
    const mpz_class& big = std::get<mpz_class>(m_BigInteger);
    std::string out(mpz_sizeinbase(big.get_mpz_t(), 10) + 3, '\0');
    mpz_get_str(out.data(), 10, big.get_mpz_t());
    out.resize(PlainInPlace(out.data(), std::strlen(out.data()), isInteger));
    return out;
}

std::string CBigInteger::ToNumberWithUnits(bool isInteger) const {
    char out[kUnitsOut];
    std::size_t len;
    if (const auto* small = std::get_if<std::int64_t>(&m_BigInteger)) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, Magnitude(*small));
        len = UnitsFromDigits(*small < 0, digits, static_cast<std::size_t>(r.ptr - digits), isInteger, out);
    } else {
        const DigitBuffer text(std::get<mpz_class>(m_BigInteger));
        const bool negative = text.data()[0] == '-';
        const std::size_t skip = negative ? 1 : 0;
        len = UnitsFromDigits(negative, text.data() + skip, text.size() - skip, isInteger, out);
    }
    return std::string(out, len);
}

float CBigInteger::Proportion(const CBigInteger& b) const {
    std::string mine = ToString(true);
    std::string theirs = b.ToString(true);
    if (mine == "0") return 0.0f;
    const std::size_t longer = std::max(mine.size(), theirs.size());
    const std::size_t shorter = std::min(mine.size(), theirs.size());
    if (longer - shorter > 4) return 0.0f;
    if (shorter > 5) {
        // Same power of ten off both, so the shorter keeps five digits.
        mine.resize(mine.size() - (shorter - 5));
        theirs.resize(theirs.size() - (shorter - 5));
    }
    float x = 0.0f;
    float y = 0.0f;
    std::from_chars(mine.data(), mine.data() + mine.size(), x);
    std::from_chars(theirs.data(), theirs.data() + theirs.size(), y);
    if (y == 0.0f) return std::copysign(std::numeric_limits<float>::infinity(), x);
    return x / y;
}

std::string CBigInteger::StoredText() const {
    if (const auto* small = std::get_if<std::int64_t>(&m_BigInteger)) return std::to_string(*small);
    return std::get<mpz_class>(m_BigInteger).get_str(10);
}

} // namespace tb
