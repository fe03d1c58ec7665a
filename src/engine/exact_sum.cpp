// Exact sums: digits added with their carries, and the moments formed from them.
#include "engine/exact_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace bliv {

namespace {

using Digits = std::vector<std::uint32_t>;
using Wide = unsigned __int128;

constexpr int Headroom = 2;  // digits above a term's own, so that no carry leaves the top
// The places sums of doubles and of their squares reach, over 2^63 terms: the lowest bit of
// a subnormal's square is 2^-2148, the highest of a sum of squares below 2^2112.
constexpr int LowestDigit = -68;
constexpr int DigitsAboveOne = 80;

std::uint32_t SignDigit(std::uint32_t digit) {
    return (digit >> 31) != 0 ? 0xffffffffu : 0u;
}

int FloorDiv32(int exponent) {
    return exponent >= 0 ? exponent / 32 : -((-exponent + 31) / 32);
}

// Digits below `low` and above `top` (exclusive) added: zeros below, sign digits above.
void Cover(ExactSum& sum, int low, int top) {
    if (sum.digits.empty()) {
        sum.low = low;
        sum.digits.assign(static_cast<std::size_t>(std::max(top - low, 2)), 0);
        return;
    }
    if (low < sum.low) {
        sum.digits.insert(sum.digits.begin(), static_cast<std::size_t>(sum.low - low), 0);
        sum.low = low;
    }
    const int end = sum.low + static_cast<int>(sum.digits.size());
    if (top > end)
        sum.digits.resize(sum.digits.size() + static_cast<std::size_t>(top - end),
                          SignDigit(sum.digits.back()));
}

// The top digit back to pure sign bits after an addition that may have reached it.
inline void KeepSignDigit(ExactSum& sum) {
    const std::size_t n = sum.digits.size();
    if (sum.digits[n - 1] != SignDigit(sum.digits[n - 2]))
        sum.digits.push_back(SignDigit(sum.digits[n - 1]));
}

// sum += (negative ? -1 : 1) * magnitude * 2^exponent, the magnitude shifted into place
// spanning `Chunks` digits: 3 for a double's (below 2^53), 5 for a square's (below 2^106).
template <int Chunks>
void AddScaled(ExactSum& sum, Wide magnitude, int exponent, bool negative) {
    if (magnitude == 0) return;
    const int q = FloorDiv32(exponent);
    const int shift = exponent - 32 * q;
    const Wide shifted = magnitude << shift;
    std::uint32_t chunk[Chunks];
    for (int k = 0; k < Chunks && k < 4; ++k)
        chunk[k] = static_cast<std::uint32_t>(shifted >> (32 * k));
    if constexpr (Chunks > 4)
        chunk[4] = shift > 0 ? static_cast<std::uint32_t>(magnitude >> (128 - shift)) : 0u;
    if (sum.digits.empty() || q < sum.low ||
        q + Chunks + Headroom > sum.low + static_cast<int>(sum.digits.size()))
        Cover(sum, q, q + Chunks + Headroom);
    Digits& d = sum.digits;
    std::size_t i = static_cast<std::size_t>(q - sum.low);
    if (!negative) {
        std::uint64_t carry = 0;
        for (std::uint32_t c : chunk) {
            const std::uint64_t t = std::uint64_t{d[i]} + c + carry;
            d[i++] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (; carry != 0 && i < d.size(); ++i) carry = ++d[i] == 0 ? 1 : 0;
    } else {
        std::uint64_t borrow = 0;
        for (std::uint32_t c : chunk) {
            const std::uint64_t t = std::uint64_t{d[i]} - c - borrow;
            d[i++] = static_cast<std::uint32_t>(t);
            borrow = (t >> 32) != 0 ? 1 : 0;
        }
        for (; borrow != 0 && i < d.size(); ++i) borrow = d[i]-- == 0 ? 1 : 0;
    }
    KeepSignDigit(sum);
}

// A finite double as magnitude * 2^exponent with an odd magnitude (0 for zero).
struct Parts {
    std::uint64_t magnitude = 0;
    int exponent = 0;
    bool negative = false;
};

Parts PartsOf(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    Parts p;
    p.negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    p.magnitude = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    p.exponent = biased == 0 ? -1074 : biased - 1075;
    if (p.magnitude != 0) {
        const int zeros = std::countr_zero(p.magnitude);
        p.magnitude >>= zeros;
        p.exponent += zeros;
    }
    return p;
}

// Whether the sum's special values decide it alone (NaN, or an infinity), and which.
bool Special(const ExactSum& sum, long double& value) {
    if (sum.nans > 0 || (sum.positiveInfinities > 0 && sum.negativeInfinities > 0)) {
        value = std::numeric_limits<long double>::quiet_NaN();
        return true;
    }
    if (sum.positiveInfinities > 0 || sum.negativeInfinities > 0) {
        value = sum.positiveInfinities > 0 ? std::numeric_limits<long double>::infinity()
                                           : -std::numeric_limits<long double>::infinity();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- magnitudes

void Trim(Digits& m) {
    while (!m.empty() && m.back() == 0) m.pop_back();
}

// |sum| as plain digits at the same `low`.
Digits MagnitudeOf(const ExactSum& sum) {
    Digits m = sum.digits;
    if (!m.empty() && SignDigit(m.back()) != 0) {
        std::uint64_t carry = 1;
        for (std::uint32_t& digit : m) {
            const std::uint64_t t = std::uint64_t{static_cast<std::uint32_t>(~digit)} + carry;
            digit = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    Trim(m);
    return m;
}

// m * 2^(32 low) rounded to an extended real: the top 128 bits with a sticky bit for the
// rest, so that the one rounding is to nearest.
long double ValueOf(const Digits& m, int low) {
    if (m.empty()) return 0;
    const std::size_t top = m.size() - 1;
    Wide x = 0;
    for (int k = 0; k < 4; ++k) {
        x <<= 32;
        if (top >= static_cast<std::size_t>(k)) x |= m[top - static_cast<std::size_t>(k)];
    }
    for (std::size_t k = 4; k <= top; ++k)
        if (m[top - k] != 0) {
            x |= 1;
            break;
        }
    return std::ldexp(static_cast<long double>(x), 32 * (low + static_cast<int>(top) - 3));
}

Digits Square(const Digits& a) {
    Digits r(2 * a.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < a.size(); ++j) {
            const std::uint64_t t = std::uint64_t{a[i]} * a[j] + r[i + j] + carry;
            r[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (std::size_t k = i + a.size(); carry != 0; ++k) {
            const std::uint64_t t = std::uint64_t{r[k]} + carry;
            r[k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    Trim(r);
    return r;
}

Digits Times(const Digits& a, std::uint64_t n) {
    Digits r(a.size() + 3, 0);
    Wide carry = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const Wide t = Wide{i < a.size() ? a[i] : 0u} * n + carry;
        r[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    Trim(r);
    return r;
}

// a - b for a >= b; false (and a untouched) when b > a.
bool SubtractFrom(Digits& a, const Digits& b) {
    if (b.size() > a.size()) return false;
    Digits r = a;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const std::uint64_t t = std::uint64_t{r[i]} - (i < b.size() ? b[i] : 0u) - borrow;
        r[i] = static_cast<std::uint32_t>(t);
        borrow = (t >> 32) != 0 ? 1 : 0;
    }
    if (borrow != 0) return false;
    Trim(r);
    a = std::move(r);
    return true;
}

}  // namespace

void AddTerm(ExactSum& sum, double value) {
    if (std::isnan(value)) {
        ++sum.nans;
    } else if (std::isinf(value)) {
        ++(value > 0 ? sum.positiveInfinities : sum.negativeInfinities);
    } else {
        const Parts p = PartsOf(value);
        AddScaled<3>(sum, p.magnitude, p.exponent, p.negative);
    }
}

void AddSquare(ExactSum& sum, double value) {
    if (std::isnan(value)) {
        ++sum.nans;
    } else if (std::isinf(value)) {
        ++sum.positiveInfinities;
    } else {
        const Parts p = PartsOf(value);
        AddScaled<5>(sum, Wide{p.magnitude} * p.magnitude, 2 * p.exponent, false);
    }
}

void Merge(ExactSum& sum, const ExactSum& other) {
    sum.nans += other.nans;
    sum.positiveInfinities += other.positiveInfinities;
    sum.negativeInfinities += other.negativeInfinities;
    if (other.digits.empty()) return;
    const int otherTop = other.low + static_cast<int>(other.digits.size());
    Cover(sum, other.low, otherTop + 1);
    Digits& d = sum.digits;
    const std::uint32_t otherSign = SignDigit(other.digits.back());
    std::uint64_t carry = 0;
    for (std::size_t i = static_cast<std::size_t>(other.low - sum.low), k = 0; i < d.size();
         ++i, ++k) {
        const std::uint32_t o = k < other.digits.size() ? other.digits[k] : otherSign;
        const std::uint64_t t = std::uint64_t{d[i]} + o + carry;
        d[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    KeepSignDigit(sum);
}

bool WellFormed(const ExactSum& sum) {
    if (sum.nans < 0 || sum.positiveInfinities < 0 || sum.negativeInfinities < 0) return false;
    const std::size_t n = sum.digits.size();
    if (n == 0) return true;
    if (n < 2 || sum.low < LowestDigit ||
        static_cast<long>(sum.low) + static_cast<long>(n) > DigitsAboveOne)
        return false;
    return sum.digits[n - 1] == SignDigit(sum.digits[n - 2]);
}

long double Rounded(const ExactSum& sum) {
    long double special = 0;
    if (Special(sum, special)) return special;
    const bool negative = !sum.digits.empty() && SignDigit(sum.digits.back()) != 0;
    const long double magnitude = ValueOf(MagnitudeOf(sum), sum.low);
    return negative ? -magnitude : magnitude;
}

double MeanOf(const ExactSum& sum, long n) {
    if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(Rounded(sum) / static_cast<long double>(n));
}

double StandardDeviationOf(const ExactSum& sum, const ExactSum& squares, long n) {
    long double special = 0;
    if (n <= 0 || Special(sum, special) || Special(squares, special))
        return std::numeric_limits<double>::quiet_NaN();
    if (n == 1) return 0;
    // n S2 - S1^2 with both at the lower of their places: S1^2 sits at 2 low.
    Digits s1Squared = Square(MagnitudeOf(sum));
    Digits nS2 = Times(MagnitudeOf(squares), static_cast<std::uint64_t>(n));
    const int squaredLow = 2 * sum.low;
    const int low = std::min(squaredLow, squares.low);
    if (!s1Squared.empty())
        s1Squared.insert(s1Squared.begin(), static_cast<std::size_t>(squaredLow - low), 0);
    if (!nS2.empty()) nS2.insert(nS2.begin(), static_cast<std::size_t>(squares.low - low), 0);
    Trim(s1Squared);
    // n S2 >= S1^2 (Cauchy-Schwarz), exactly so here: the check only guards the digits.
    if (!SubtractFrom(nS2, s1Squared)) return 0;
    const long double nn = static_cast<long double>(n) * static_cast<long double>(n - 1);
    return static_cast<double>(std::sqrt(ValueOf(nS2, low) / nn));
}

}  // namespace bliv
