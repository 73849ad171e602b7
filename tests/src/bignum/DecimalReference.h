#pragma once

// A slow, obviously correct model of the amount rules, on decimal digit strings
// only (no GMP, no machine integers): the randomized tests hold CBigInteger to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tb::ref {

// A signed integer as sign and decimal digits: no leading zeros, "0" for zero
// (which is never negative).
struct Dec {
    bool negative = false;
    std::string digits = "0";

    [[nodiscard]] std::string Text() const { return (negative ? "-" : "") + digits; }
};

inline Dec Make(bool negative, std::string digits) {
    const std::size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string::npos ? "0" : digits.substr(nz);
    return Dec{negative && digits != "0", digits};
}

inline int CompareMag(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Digit loops work on raw characters: the suites also run unoptimised under the
// sanitizers, where string accessors dominate otherwise.
inline std::string AddMag(const std::string& a, const std::string& b) {
    const std::size_t n = std::max(a.size(), b.size()) + 1;
    std::string out(n, '0');
    const char* pa = a.data();
    const char* pb = b.data();
    char* po = out.data();
    int carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int s = carry;
        if (i < a.size()) s += pa[a.size() - 1 - i] - '0';
        if (i < b.size()) s += pb[b.size() - 1 - i] - '0';
        po[n - 1 - i] = static_cast<char>('0' + s % 10);
        carry = s / 10;
    }
    return Make(false, out).digits;
}

// r -= b in place, for r >= b; r keeps no leading zeros.
inline void SubInPlace(std::string& r, const std::string& b) {
    char* pr = r.data();
    const char* pb = b.data();
    int borrow = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        char& c = pr[r.size() - 1 - i];
        int d = (c - '0') - borrow - (i < b.size() ? pb[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0 ? 1 : 0;
        c = static_cast<char>('0' + (d + 10) % 10);
    }
    const std::size_t nz = r.find_first_not_of('0');
    r.erase(0, nz == std::string::npos ? r.size() - 1 : nz);
}

// a - b for a >= b.
inline std::string SubMag(const std::string& a, const std::string& b) {
    std::string r = a;
    SubInPlace(r, b);
    return r;
}

inline std::string MulMag(const std::string& a, const std::string& b) {
    std::vector<int> acc(a.size() + b.size(), 0);
    int* pacc = acc.data();
    const char* pa = a.data();
    const char* pb = b.data();
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            pacc[i + j + 1] += (pa[i] - '0') * (pb[j] - '0');
    for (std::size_t k = acc.size() - 1; k > 0; --k) {
        pacc[k - 1] += pacc[k] / 10;
        pacc[k] %= 10;
    }
    std::string out(acc.size(), '0');
    for (std::size_t k = 0; k < acc.size(); ++k) out[k] = static_cast<char>('0' + pacc[k]);
    return Make(false, out).digits;
}

// Truncated quotient of long division, b != "0".
inline std::string DivMag(const std::string& a, const std::string& b) {
    if (CompareMag(a, b) < 0) return "0";
    std::string q;
    std::string r;
    for (const char c : a) {
        if (r == "0") r.clear();
        r += c;
        int digit = 0;
        while (CompareMag(r, b) >= 0) {
            SubInPlace(r, b);
            ++digit;
        }
        q += static_cast<char>('0' + digit);
    }
    return Make(false, q).digits;
}

inline Dec Add(const Dec& a, const Dec& b) {
    if (a.negative == b.negative) return Make(a.negative, AddMag(a.digits, b.digits));
    if (CompareMag(a.digits, b.digits) >= 0) return Make(a.negative, SubMag(a.digits, b.digits));
    return Make(b.negative, SubMag(b.digits, a.digits));
}
inline Dec Neg(Dec a) { return Make(!a.negative, a.digits); }
inline Dec Sub(const Dec& a, const Dec& b) { return Add(a, Neg(b)); }

// Drops the last n digits: division by 10^n truncating toward zero.
inline std::string DropDigits(const std::string& m, std::size_t n) {
    return m.size() <= n ? "0" : m.substr(0, m.size() - n);
}

// The stored-integer rules: a × b / 100 and (a / b) × 100, truncating.
inline Dec Mul(const Dec& a, const Dec& b) {
    return Make(a.negative != b.negative, DropDigits(MulMag(a.digits, b.digits), 2));
}
inline Dec Div(const Dec& a, const Dec& b) {
    const std::string q = DivMag(a.digits, b.digits);
    return Make(a.negative != b.negative, q == "0" ? q : q + "00");
}

// The range CBigInteger keeps inline: 128-bit two's complement.
inline bool FitsInline(const Dec& a) {
    return CompareMag(a.digits, a.negative ? "170141183460469231731687303715884105728"
                                           : "170141183460469231731687303715884105727") <= 0;
}

// Whole part w and two decimals d of the value stored as a.
inline std::string Whole(const Dec& a) { return DropDigits(a.digits, 2); }
inline std::string TwoDecimals(const Dec& a) {
    const std::string padded = std::string(a.digits.size() < 2 ? 2 - a.digits.size() : 0, '0') + a.digits;
    return padded.substr(padded.size() - 2);
}

inline std::string TrimZerosThenPoint(std::string s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

inline std::string ToString(const Dec& a, bool isInteger) {
    const std::string w = Whole(a);
    if (isInteger) return (a.negative && w != "0" ? "-" : "") + w;
    return TrimZerosThenPoint((a.negative ? "-" : "") + w + "." + TwoDecimals(a));
}

inline std::string ToNumberWithUnits(const Dec& a, bool isInteger) {
    static const char* const kUnits[] = {"K",  "M",  "B",  "T",  "aa", "bb", "cc", "dd", "ee", "ff", "gg",
                                         "hh", "ii", "jj", "kk", "ll", "mm", "nn", "AA", "BB", "CC", "DD",
                                         "EE", "FF", "GG", "HH", "II", "JJ", "KK", "LL", "MM", "NN"};
    const std::string s = Whole(a);
    const std::size_t L = s.size();
    const std::string sign = a.negative ? "-" : "";
    if (L > 3) {
        const std::size_t g = (L - 1) / 3;
        if (g > 32) return TrimZerosThenPoint(sign + s.substr(0, 1) + "." + s.substr(1, 2)) + "e" + std::to_string(L - 1);
        const std::size_t h = L % 3 == 0 ? 3 : L % 3;
        return TrimZerosThenPoint(sign + s.substr(0, h) + "." + s.substr(h, 2)) + kUnits[g - 1];
    }
    if (isInteger) return (s == "0" ? "" : sign) + s;
    return TrimZerosThenPoint(sign + s + "." + TwoDecimals(a));
}

} // namespace tb::ref
