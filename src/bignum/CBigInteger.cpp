/*
 * Implements two-decimal fixed-point arithmetic, parsing and formatting over a stored integer held
 * either natively in 128 bits or as a GMP integer. Text is parsed by HandleString, and
 * floating-point input is first turned into fixed text and sent the same way. The operators try
 * native arithmetic with overflow checks first; when that cannot hold the result, Impl::Binary
 * lends both operands to GMP and Normalize moves a result that fits back inline. The zero test,
 * ordering and hash all read the representation as a fact about the value, so code that fills a
 * GMP value must finish with Normalize, as Impl::Gmp does. Output works on the decimal digits of
 * the stored integer, whose last two are the decimals.
 */
#include "src/bignum/CBigInteger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace tb {

namespace {

// __int128 is a compiler extension; __extension__ keeps pedantic builds from warning about it.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

// SetWide and Normalize carry a 128-bit value as exactly two limbs, which holds only for 64-bit
// limbs.
static_assert(sizeof(mp_limb_t) == 8 && sizeof(long) == 8, "limbs and longs are taken as 64 bits");

// -2^127, built from the largest value because +2^127 has no signed 128-bit form that could be
// negated. Division needs it to spot its one overflowing quotient.
constexpr Wide kWideMin = -static_cast<Wide>(~UWide{0} >> 1) - 1;

std::string Quoted(std::string_view text) {
    std::string out = "not a number: \"";
    out.append(text);
    out += '"';
    return out;
}

// Negates in unsigned arithmetic, which wraps, so -2^127 correctly gives 2^127; a signed -v would
// overflow there.
[[nodiscard]] UWide Magnitude(Wide v) noexcept {
    return v < 0 ? UWide{0} - static_cast<UWide>(v) : static_cast<UWide>(v);
}

[[nodiscard]] bool FitsInt64(Wide v) noexcept {
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

// Writes the two limbs directly into out. GMP keeps the magnitude in the limbs and the sign in the
// limb count, so the count must leave out a zero top limb and is negated for negative values; 0
// has count 0.
void SetWide(mpz_class& out, Wide v) {
    const UWide u = Magnitude(v);
    mp_limb_t* limbs = mpz_limbs_write(out.get_mpz_t(), 2);
    limbs[0] = static_cast<mp_limb_t>(u);
    limbs[1] = static_cast<mp_limb_t>(u >> 64);
    const mp_size_t n = limbs[1] != 0 ? 2 : (limbs[0] != 0 ? 1 : 0);
    mpz_limbs_finish(out.get_mpz_t(), v < 0 ? -n : n);
}

// |u| / 100 without a 128-bit division call: three 64-bit divisions by a
// constant, which compile to multiplications.
[[nodiscard]] UWide DivideBy100(UWide u) noexcept {
    // Schoolbook long division: each remainder is below 100 and is carried in front of the next 32
    // bits, so mid and low stay below 100 * 2^32 and their quotients below 2^32. For u = 2^64: qhi
    // = 0, mid = 2^32 gives qmid = 42949672 with remainder 96, and low = 96 * 2^32 gives
    // 4123168604; together they make 184467440737095516.
    const std::uint64_t hi = static_cast<std::uint64_t>(u >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(u);
    const std::uint64_t qhi = hi / 100;
    const std::uint64_t mid = ((hi % 100) << 32) | (lo >> 32);
    const std::uint64_t qmid = mid / 100;
    const std::uint64_t low = ((mid % 100) << 32) | (lo & 0xffffffffu);
    return (static_cast<UWide>(qhi) << 64) + (static_cast<UWide>(qmid) << 32) + low / 100;
}

// Decimal digits of u; out holds 40 characters.
char* WriteDigits(char* out, UWide u) noexcept {
    // A value below 2^64 needs a single conversion. Larger ones are split at 10^19; the upper part
    // must fit 64 bits, which holds for magnitudes up to 2^127, where it is about 1.7 * 10^19.
    if (u >> 64 == 0) return std::to_chars(out, out + 40, static_cast<std::uint64_t>(u)).ptr;
    constexpr std::uint64_t k1e19 = 10000000000000000000ULL;
    // u < 2^128, so u / 10^19 < 2^64.
    out = std::to_chars(out, out + 40, static_cast<std::uint64_t>(u / k1e19)).ptr;
    std::uint64_t lo = static_cast<std::uint64_t>(u % k1e19);
    // The lower part is written from the right at a fixed width of 19, because its leading zeros
    // are real digits here: 10^19 + 5 must read "10000000000000000005", not "15".
    for (int i = 18; i >= 0; --i) {
        out[i] = static_cast<char>('0' + lo % 10);
        lo /= 10;
    }
    return out + 19;
}

// Removes trailing "0"s and then a trailing "."; text holds a "." so the whole
// part is never eaten.
[[nodiscard]] std::size_t TrimDecimals(const char* text, std::size_t len) noexcept {
    while (len > 0 && text[len - 1] == '0') --len;
    // "12.50" becomes "12.5"; "12.00" first loses both zeros and then the point, leaving "12".
    if (len > 0 && text[len - 1] == '.') --len;
    return len;
}

// buf holds "[-]digits" of the stored integer (no leading zeros) with room for
// three more characters; rewrites it as the plain text and returns its length.
[[nodiscard]] std::size_t PlainInPlace(char* buf, std::size_t len, bool isInteger) noexcept {
    // The sign is split off so that n counts digits alone; the last two digits are the decimals
    // and anything before them is the whole part.
    const bool negative = buf[0] == '-';
    char* digits = buf + (negative ? 1 : 0);
    const std::size_t n = len - (negative ? 1 : 0);
    if (n <= 2) {
        // |value| < 1: no sign on the whole part alone.
        if (isInteger) {
            buf[0] = '0';
            return 1;
        }
        // Both digits are read before the writes below, which overwrite the same buffer. A missing
        // tens digit counts as 0: "-5" becomes "-0.05", "50" becomes "0.5", and "0" becomes
        // "0.00", trimmed to "0".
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
    // Dropping the two decimals truncates toward zero: "-1299" gives "-12".
    if (isInteger) return len - 2;
    // Opens a gap for the point by moving the last digit first, then the one before it; the other
    // order would overwrite a digit still needed. "1234" becomes "12.34".
    digits[n] = digits[n - 1];
    digits[n - 1] = digits[n - 2];
    digits[n - 2] = '.';
    return TrimDecimals(buf, len + 1);
}

// The longest text is the exponent form: a sign, "1.23", "e" and an exponent of at most 20 digits,
// 26 characters in all.
constexpr std::size_t kUnitsOut = 48;

// Abbreviated text from the digits of |stored| (no leading zeros); out holds
// kUnitsOut characters.
[[nodiscard]] std::size_t UnitsFromDigits(bool negative, const char* d, std::size_t n, bool isInteger,
                                          char* out) noexcept {
    // Whole part s, L digits.
    const char* s = n > 2 ? d : "0";
    // With two digits or fewer there is no whole part, so s stands in as "0" and L is 1.
    const std::size_t L = n > 2 ? n - 2 : 1;
    char* p = out;
    if (L > 3) {
        // Number of full thousands steps below the leading group: 4 to 6 whole digits give 1
        // ("K"), 7 to 9 give 2 ("M"). The suffix index is g - 1, and g passes the table's 32
        // entries from 100 whole digits on.
        const std::size_t g = (L - 1) / 3;
        if (negative) *p++ = '-';
        if (g > CBigInteger::UNITS_CHAR.size()) {
            // Past the last unit: one digit, two cut decimals and the power of ten.
            *p++ = s[0];
            *p++ = '.';
            *p++ = s[1];
            *p++ = s[2];
            // Trimming has to come before the suffix is added, since it looks only at the end of
            // the text: "1.00" must become "1" and then "1e99".
            p = out + TrimDecimals(out, static_cast<std::size_t>(p - out));
            *p++ = 'e';
            return static_cast<std::size_t>(std::to_chars(p, out + kUnitsOut, L - 1).ptr - out);
        }
        // Digits ahead of the point, 1 to 3. Since L is at least 4 here, the two digits after the
        // head always exist. Stored "123456789" has the whole part "1234567", so L = 7, g = 2, h =
        // 1 and the text is "1.23M"; the remaining digits are cut, not rounded.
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
        // A negative value above -1 has the whole part 0 and gets no sign, so the result is "0"
        // and not "-0".
        if (negative && n > 2) *p++ = '-';
        return static_cast<std::size_t>(std::copy_n(s, L, p) - out);
    }
    // Below 1000 the stored decimals are shown, with a missing tens digit filled by '0': a stored
    // 5 reads "0.05".
    if (negative) *p++ = '-';
    p = std::copy_n(s, L, p);
    *p++ = '.';
    *p++ = n >= 2 ? d[n - 2] : '0';
    *p++ = d[n - 1];
    return TrimDecimals(out, static_cast<std::size_t>(p - out));
}

// Entry i is 10^i. The last one, 10^19, is the largest power of ten that fits 64 bits, and
// DigitCount can reach it.
constexpr std::uint64_t kPow10[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};

// Digits of v > 0.
[[nodiscard]] unsigned DigitCount(std::uint64_t v) noexcept {
    const unsigned bits = 64u - static_cast<unsigned>(__builtin_clzll(v));
    const unsigned t = (bits * 1233u) >> 12;  // about log10(2^bits)
    return t + 1u - (v < kPow10[t] ? 1u : 0u);
}

// v < 1000 without leading zeros.
[[nodiscard]] char* PutSmall(char* p, unsigned v) noexcept {
    // Each higher digit is written only when the value reaches its place, so 7 gives "7" and 0
    // still gives "0".
    if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
    if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
    *p++ = static_cast<char>('0' + v % 10);
    return p;
}

// "." and two decimals with trailing zeros and a bare "." dropped.
[[nodiscard]] char* PutDecimals(char* p, unsigned d) noexcept {
    // d is the two decimals as a number from 0 to 99: 50 gives ".5", 5 gives ".05" and 0 gives
    // nothing.
    if (d == 0) return p;
    *p++ = '.';
    *p++ = static_cast<char>('0' + d / 10);
    if (d % 10 != 0) *p++ = static_cast<char>('0' + d % 10);
    return p;
}

// The abbreviated text of a stored magnitude below 2^64, the common case,
// straight from the number: only the digit count and the leading digits matter.
[[nodiscard]] std::size_t UnitsFrom64(bool negative, std::uint64_t u, bool isInteger, char* out) noexcept {
    // Whole part of the value. It has at most 18 digits, so g below is at most 5 and always has a
    // suffix. The text must match what UnitsFromDigits gives for the same value.
    const std::uint64_t q = u / 100;
    char* p = out;
    // q = 0 is kept away from DigitCount and counts as the single digit "0".
    const unsigned L = q == 0 ? 1u : DigitCount(q);
    if (L > 3) {
        const unsigned g = (L - 1) / 3;
        const unsigned h = L % 3 == 0 ? 3 : L % 3;
        // For q = 1234567: L = 7, h = 1, so q is divided by 10^4 and top is 123, written as "1"
        // and ".23" ahead of "M". L is at least h + 3, so the index never goes below 1.
        const std::uint64_t top = q / kPow10[L - h - 2];  // the head and two more digits
        if (negative) *p++ = '-';
        p = PutSmall(p, static_cast<unsigned>(top / 100));
        p = PutDecimals(p, static_cast<unsigned>(top % 100));
        const std::string_view unit = CBigInteger::UNITS_CHAR[g - 1];
        *p++ = unit[0];
        if (unit.size() > 1) *p++ = unit[1];
        return static_cast<std::size_t>(p - out);
    }
    // The sign is left out only when the whole part is 0 and the decimals are not shown; a stored
    // 0 is never negative.
    if (negative && (q != 0 || !isInteger)) *p++ = '-';
    p = PutSmall(p, static_cast<unsigned>(q));
    if (!isInteger) p = PutDecimals(p, static_cast<unsigned>(u % 100));
    return static_cast<std::size_t>(p - out);
}

// GMP writes its digits here when they fit; larger values take one heap buffer.
class DigitBuffer {
public:
    // The size from GMP covers the digits alone; the two extra characters are the sign and the
    // terminating NUL.
    explicit DigitBuffer(const mpz_class& v) {
        const std::size_t need = mpz_sizeinbase(v.get_mpz_t(), 10) + 2;
        if (need > sizeof m_local) {
            m_heap = std::make_unique<char[]>(need);
            m_data = m_heap.get();
        }
        mpz_get_str(m_data, 10, v.get_mpz_t());
        m_len = std::strlen(m_data);
    }
    [[nodiscard]] const char* data() const noexcept { return m_data; }
    [[nodiscard]] std::size_t size() const noexcept { return m_len; }

private:
    char m_local[256];
    std::unique_ptr<char[]> m_heap;
    // Points into this very object unless the heap is used, so a DigitBuffer must stay where it
    // was built: a moved one would still point at the old object's local array.
    char* m_data = m_local;
    std::size_t m_len = 0;
};

} // namespace

// The arithmetic reaches the representation through here.
struct CBigInteger::Impl {
    // The halves are the two's complement bits of the number, with the sign in the top bit of hi.
    // They are joined as unsigned, so no shift touches a signed value; Store is the exact inverse.
    [[nodiscard]] static Wide Load(const Inline& v) noexcept {
        return static_cast<Wide>((static_cast<UWide>(v.hi) << 64) | v.lo);
    }
    [[nodiscard]] static Inline Store(Wide v) noexcept {
        const auto u = static_cast<UWide>(v);
        return Inline{static_cast<std::uint64_t>(u), static_cast<std::uint64_t>(u >> 64)};
    }
    // The inline stored integer, if the value has one.
    [[nodiscard]] static std::optional<Wide> Small(const CBigInteger& v) noexcept {
        if (const auto* p = std::get_if<Inline>(&v.m_BigInteger)) return Load(*p);
        return std::nullopt;
    }

    // Takes the stored integer as is, without scaling: 150 becomes the value 1.5.
    [[nodiscard]] static CBigInteger FromInline(Wide v) noexcept {
        CBigInteger out;
        out.m_BigInteger.emplace<Inline>(Impl::Store(v));
        return out;
    }

    // Builds a GMP result in place and brings it back inline if it fits.
    template <class F>
    [[nodiscard]] static CBigInteger Gmp(F&& build) {
        // build receives a fresh GMP zero inside the new value, so it cannot disturb an operand.
        CBigInteger out;
        build(out.m_BigInteger.emplace<mpz_class>());
        out.Normalize();
        return out;
    }

    // A GMP view of either representation; tmp holds an inline operand.
    [[nodiscard]] static mpz_srcptr AsMpz(const CBigInteger& v, mpz_class& tmp) {
        // The result points either into tmp or into v, so both must outlive its use.
        if (const auto small = Impl::Small(v)) {
            SetWide(tmp, *small);
            return tmp.get_mpz_t();
        }
        return std::get<mpz_class>(v.m_BigInteger).get_mpz_t();
    }

    template <class Op>
    [[nodiscard]] static CBigInteger Binary(const CBigInteger& a, const CBigInteger& b, Op op) {
        // ta and tb stay alive until op has run, since x and y may point into them. Operands may
        // be in either representation, which lets an overflowing inline operation land here
        // unchanged.
        mpz_class ta, tb;
        mpz_srcptr x = AsMpz(a, ta);
        mpz_srcptr y = AsMpz(b, tb);
        return Gmp([&](mpz_class& r) { op(r.get_mpz_t(), x, y); });
    }

    template <class F>
    [[nodiscard]] static CBigInteger Rounded(F value);

    [[nodiscard]] static bool IsZero(const CBigInteger& v) noexcept {
        // A GMP value can never be 0, because Normalize would have brought it inline, so only the
        // inline form is checked.
        const auto small = Impl::Small(v);
        return small && *small == 0;
    }
};

BigIntegerFormatError::BigIntegerFormatError(std::string_view text) : std::invalid_argument(Quoted(text)) {}

// Suffixes are case-sensitive: "aa" is 10^15 while "AA" is 10^57. The size of this table also
// decides where UnitsFromDigits changes to exponent form.
const std::array<std::string_view, 32> CBigInteger::UNITS_CHAR = {
    "K",  "M",  "B",  "T",  "aa", "bb", "cc", "dd", "ee", "ff", "gg",
    "hh", "ii", "jj", "kk", "ll", "mm", "nn", "AA", "BB", "CC", "DD",
    "EE", "FF", "GG", "HH", "II", "JJ", "KK", "LL", "MM", "NN",
};

void CBigInteger::Normalize() noexcept {
    auto* big = std::get_if<mpz_class>(&m_BigInteger);
    if (big == nullptr) return;
    const mpz_srcptr z = big->get_mpz_t();
    // More than two limbs never fit; two or fewer need a look at the top bit.
    if (mpz_size(z) > 2) return;
    // mpz_getlimbn gives 0 for a limb the number does not have, so the same line serves zero, one
    // and two limbs.
    const UWide u = (static_cast<UWide>(mpz_getlimbn(z, 1)) << 64) | mpz_getlimbn(z, 0);
    // Inline covers [-2^127, 2^127 - 1].
    const UWide limit = (UWide{1} << 127) - (mpz_sgn(z) < 0 ? 0 : 1);
    if (u > limit) return;
    // Negated as unsigned so that a magnitude of 2^127 becomes -2^127 without signed overflow.
    const Wide v = mpz_sgn(z) < 0 ? static_cast<Wide>(UWide{0} - u) : static_cast<Wide>(u);
    // v is computed before this step because emplace destroys the GMP integer that z points to.
    m_BigInteger.emplace<Inline>(Impl::Store(v));
}

CBigInteger CBigInteger::FromScaled(std::int64_t scaled) noexcept { return Impl::FromInline(scaled); }

// Accepts an optional sign, digits, and at most one "." with digits after it;
// the stored integer is the whole digits followed by the first two decimals,
// "0"-filled (so further decimals are cut). The empty text is 0.
CBigInteger CBigInteger::HandleString(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // The index moves past either sign, but only '-' sets the flag.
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
    // One digit on either side of the point is enough: ".5" and "12." are read, while "." and "-"
    // are rejected.
    const bool anyDigit = wholeEnd > wholeBegin || fracEnd > fracBegin;
    // Any character left over, such as a second point, a space or an exponent, leaves i short of
    // the end and rejects the whole text.
    if (i != text.size() || (!anyDigit && !text.empty())) throw BigIntegerFormatError(text);

    // Leading zeros are dropped so that the length of whole reflects the size of the number and
    // picks the right branch below. "0001.239" leaves "1" with decimals "23", stored as 123.
    std::size_t lead = wholeBegin;
    while (lead < wholeEnd && text[lead] == '0') ++lead;
    const std::string_view whole = text.substr(lead, wholeEnd - lead);
    char decimals[2] = {'0', '0'};
    for (std::size_t k = 0; k < 2 && fracBegin + k < fracEnd; ++k) decimals[k] = text[fracBegin + k];
    const int cents = (decimals[0] - '0') * 10 + (decimals[1] - '0');

    // 16 whole digits and two decimals stay below 10^18, inside 64 bits; 36
    // stay below 10^38, inside 128.
    if (whole.size() <= 16) {
        std::int64_t v = 0;
        for (const char c : whole) v = v * 10 + (c - '0');
        v = v * 100 + cents;
        return FromScaled(negative ? -v : v);
    }
    if (whole.size() <= 36) {
        Wide v = 0;
        for (const char c : whole) v = v * 10 + (c - '0');
        v = v * 100 + cents;
        return Impl::FromInline(negative ? -v : v);
    }
    // The digits are joined as text and parsed once by GMP. Some numbers with 37 whole digits
    // still fit 128 bits, such as 10^36, and Impl::Gmp brings those back inline.
    std::string digits;
    digits.reserve(whole.size() + 3);
    if (negative) digits += '-';
    digits.append(whole);
    digits.append(decimals, 2);
    return Impl::Gmp([&](mpz_class& r) { mpz_set_str(r.get_mpz_t(), digits.c_str(), 10); });
}

CBigInteger::CBigInteger(std::string_view text) : CBigInteger(HandleString(text)) {}

// Correctly rounded fixed text with two decimals, independent of the locale.
template <class F>
CBigInteger CBigInteger::Impl::Rounded(F value) {
    // Infinities and NaN have no digits to parse, so they are turned away here with a readable
    // name in the error.
    if (!std::isfinite(value)) {
        throw BigIntegerFormatError(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    }
    // Every whole digit of the largest finite value, a sign, a point and two decimals.
    char buf[std::numeric_limits<F>::max_exponent10 + 8];
    // Rounding acts on the exact binary value: the double nearest 1.005 lies slightly below it, so
    // the text is "1.00" and the stored integer 100. HandleString then has no further decimals to
    // cut.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, DECIMAL_COUNT);
    return HandleString(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

CBigInteger::CBigInteger(double value) : CBigInteger(Impl::Rounded(value)) {}

CBigInteger::CBigInteger(float value) : CBigInteger(Impl::Rounded(value)) {}

CBigInteger CBigInteger::operator+(const CBigInteger& b) const {
    const auto x = Impl::Small(*this);
    const auto y = Impl::Small(b);
    if (x && y) {
        Wide r;
        // Both operands carry the same factor of 100, so stored integers add directly: 1.5 + 2.25
        // is 150 + 225 = 375. On overflow r is ignored and GMP repeats the sum.
        if (!__builtin_add_overflow(*x, *y, &r)) return Impl::FromInline(r);
    }
    return Impl::Binary(*this, b, mpz_add);
}

CBigInteger CBigInteger::operator-(const CBigInteger& b) const {
    const auto x = Impl::Small(*this);
    const auto y = Impl::Small(b);
    if (x && y) {
        Wide r;
        // As in addition, the shared factor of 100 needs no correction, and an overflowing
        // difference is redone by GMP.
        if (!__builtin_sub_overflow(*x, *y, &r)) return Impl::FromInline(r);
    }
    return Impl::Binary(*this, b, mpz_sub);
}

CBigInteger CBigInteger::operator*(const CBigInteger& b) const {
    const auto x = Impl::Small(*this);
    const auto y = Impl::Small(b);
    if (x && y) {
        Wide p;
        bool overflow = false;
        // Two 64-bit factors give at most 2^126, so their product needs no overflow check.
        if (FitsInt64(*x) && FitsInt64(*y)) {
            p = static_cast<Wide>(static_cast<std::int64_t>(*x)) * static_cast<std::int64_t>(*y);
        } else {
            overflow = __builtin_mul_overflow(*x, *y, &p);
        }
        if (!overflow) {
            // Truncating toward zero: divide the magnitude.
            if (FitsInt64(p)) return Impl::FromInline(static_cast<std::int64_t>(p) / FACTOR);
            const Wide q = static_cast<Wide>(DivideBy100(Magnitude(p)));
            return Impl::FromInline(p < 0 ? -q : q);
        }
    }
    // Used when the raw product passes 128 bits, even if a hundredth of it would fit; such a
    // result returns inline through Normalize.
    return Impl::Binary(*this, b, [](mpz_ptr r, mpz_srcptr x, mpz_srcptr y) {
        mpz_mul(r, x, y);
        mpz_tdiv_q_ui(r, r, FACTOR);
    });
}

CBigInteger CBigInteger::operator/(const CBigInteger& b) const {
    // Must come before any division below, native or GMP, as none of them accepts a zero divisor.
    if (Impl::IsZero(b)) throw BigIntegerDivideByZero();
    const auto x = Impl::Small(*this);
    const auto y = Impl::Small(b);
    if (x && y) {
        if (FitsInt64(*x) && FitsInt64(*y)) {
            const auto sx = static_cast<std::int64_t>(*x);
            const auto sy = static_cast<std::int64_t>(*y);
            // INT64_MIN / -1 is the one 64-bit quotient that does not fit.
            const Wide q = sx == std::numeric_limits<std::int64_t>::min() && sy == -1 ? -static_cast<Wide>(sx) : sx / sy;
            // The factors of 100 cancel in the quotient, so it is a plain whole number and is
            // scaled back up: 7.5 / 2 is 750 / 200 = 3, stored as 300. The quotient is at most
            // 2^63 in size, so multiplying by 100 stays well inside 128 bits.
            return Impl::FromInline(q * FACTOR);
        }
        Wide r;
        // The first test has to stand on the left: -2^127 / -1 overflows the division itself, and
        // && keeps it from being evaluated.
        if (!(*x == kWideMin && *y == -1) && !__builtin_mul_overflow(*x / *y, Wide{FACTOR}, &r)) {
            return Impl::FromInline(r);
        }
    }
    // Truncates first and multiplies second, like the native paths; the other order would keep two
    // decimals of the quotient.
    return Impl::Binary(*this, b, [](mpz_ptr r, mpz_srcptr x, mpz_srcptr y) {
        mpz_tdiv_q(r, x, y);
        mpz_mul_ui(r, r, FACTOR);
    });
}

bool operator==(const CBigInteger& a, const CBigInteger& b) noexcept { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const CBigInteger& a, const CBigInteger& b) noexcept {
    using Impl = CBigInteger::Impl;
    const auto x = Impl::Small(a);
    const auto y = Impl::Small(b);
    if (x && y) return *x <=> *y;
    // A GMP value lies outside the inline range, so its sign alone orders it
    // against any inline one.
    if (x) return 0 <=> mpz_sgn(std::get<mpz_class>(b.m_BigInteger).get_mpz_t());
    if (y) return mpz_sgn(std::get<mpz_class>(a.m_BigInteger).get_mpz_t()) <=> 0;
    // Only the sign of mpz_cmp's result has meaning, so it is compared with 0 to get the ordering.
    return mpz_cmp(std::get<mpz_class>(a.m_BigInteger).get_mpz_t(), std::get<mpz_class>(b.m_BigInteger).get_mpz_t()) <=> 0;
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
    if (const auto small = Impl::Small(*this)) {
        const UWide u = static_cast<UWide>(*small);
        // The upper half is mixed before the two are combined. With a plain XOR the halves of -1,
        // all ones in both, would cancel to 0 and small negative numbers would collide with small
        // positive ones.
        return static_cast<std::size_t>(mix(static_cast<std::uint64_t>(u) ^ mix(static_cast<std::uint64_t>(u >> 64))));
    }
    const mpz_srcptr z = std::get<mpz_class>(m_BigInteger).get_mpz_t();
    const std::size_t n = mpz_size(z);
    const mp_limb_t* limbs = mpz_limbs_read(z);
    // Limbs hold only the magnitude, so the sign enters through the starting value; otherwise a
    // number and its negation would hash alike.
    std::uint64_t h = mpz_sgn(z) < 0 ? 0x9e3779b97f4a7c15ULL : 0;
    // Each step feeds the previous hash into the next, so the order of the limbs matters. This
    // need not agree with the inline formula, because equal values share one representation.
    for (std::size_t i = 0; i < n; ++i) h = mix(h ^ static_cast<std::uint64_t>(limbs[i]));
    return static_cast<std::size_t>(h);
}

std::string CBigInteger::ToString(bool isInteger) const {
    if (const auto small = Impl::Small(*this)) {
        // Holds a sign, the 39 digits of 2^127 and the three spare characters PlainInPlace asks
        // for.
        char buf[48];
        char* p = buf;
        if (*small < 0) *p++ = '-';
        p = WriteDigits(p, Magnitude(*small));
        const std::size_t len = PlainInPlace(buf, static_cast<std::size_t>(p - buf), isInteger);
        return std::string(buf, len);
    }
    // GMP writes straight into the result, which is then cut in place.
    const mpz_class& big = std::get<mpz_class>(m_BigInteger);
    std::string out(mpz_sizeinbase(big.get_mpz_t(), 10) + 3, '\0');
    mpz_get_str(out.data(), 10, big.get_mpz_t());
    // The length is measured up to GMP's NUL because the size estimate can be one too high; resize
    // then drops whatever PlainInPlace left unused.
    out.resize(PlainInPlace(out.data(), std::strlen(out.data()), isInteger));
    return out;
}

std::string CBigInteger::ToNumberWithUnits(bool isInteger) const {
    char out[kUnitsOut];
    std::size_t len;
    if (const auto small = Impl::Small(*this)) {
        const UWide u = Magnitude(*small);
        if (u >> 64 == 0) {
            // UnitsFrom64 fills out while the arguments are evaluated, before the string
            // constructor copies from it.
            return std::string(out, UnitsFrom64(*small < 0, static_cast<std::uint64_t>(u), isInteger, out));
        }
        char digits[40];
        const char* end = WriteDigits(digits, u);
        len = UnitsFromDigits(*small < 0, digits, static_cast<std::size_t>(end - digits), isInteger, out);
    } else {
        const DigitBuffer text(std::get<mpz_class>(m_BigInteger));
        const bool negative = text.data()[0] == '-';
        const std::size_t skip = negative ? 1 : 0;
        // The digits are passed without their sign, as UnitsFromDigits expects. It writes into
        // out, so nothing refers to text once this block ends.
        len = UnitsFromDigits(negative, text.data() + skip, text.size() - skip, isInteger, out);
    }
    return std::string(out, len);
}

float CBigInteger::Proportion(const CBigInteger& b) const {
    std::string mine = ToString(true);
    std::string theirs = b.ToString(true);
    // Tested before the divisor, so 0 over 0 gives 0. Anything between -1 and 1 also has the whole
    // part "0".
    if (mine == "0") return 0.0f;
    const std::size_t longer = std::max(mine.size(), theirs.size());
    const std::size_t shorter = std::min(mine.size(), theirs.size());
    // Lengths are compared as text, so a minus sign counts as a character.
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
    // A divisor whose whole part is 0 gives an infinity with the sign of this value.
    if (y == 0.0f) return std::copysign(std::numeric_limits<float>::infinity(), x);
    return x / y;
}

std::string CBigInteger::StoredText() const {
    if (const auto small = Impl::Small(*this)) {
        char buf[48];
        char* p = buf;
        if (*small < 0) *p++ = '-';
        // Keeps every digit with no point: 12.34 gives "1234" and -0.05 gives "-5".
        return std::string(buf, static_cast<std::size_t>(WriteDigits(p, Magnitude(*small)) - buf));
    }
    return std::get<mpz_class>(m_BigInteger).get_str(10);
}

} // namespace tb
