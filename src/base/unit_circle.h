// e^(j angle) in extended precision, without the library's extended sine and cosine: a sweep
// needs one or two of these per point, and the library's pair costs several times the rest
// of the point. Inline, so that the extended values stay in registers.
#pragma once

#include <cmath>

#include "base/complex_arith.h"

namespace unit_circle {

// pi/2 = Part1 + Part2 + Part3 + (about 2e-41). The first two parts have 32 significant bits,
// so their products with a quadrant count below 2^31 are exact.
constexpr Extended Part1 = 0x1.921fb544p+0L;
constexpr Extended Part2 = 0x1.0b4611a6p-34L;
constexpr Extended Part3 = 0x1.3198a2e03707344ap-69L;
constexpr double TwoOverPi = 0.63661977236758134308;
constexpr Extended AngleLimit = 4.7e9L;  // 2^31 quadrants are 3.37e9 rad

// The Taylor coefficients (-1)^n/(2n+1)! of sin and (-1)^n/(2n)! of cos, n = 1...
constexpr Extended S1 = -0x1.5555555555555556p-3L, S2 = 0x1.1111111111111112p-7L,
                   S3 = -0x1.a01a01a01a01a01ap-13L;
constexpr double S4 = 0x1.71de3a556c734p-19, S5 = -0x1.ae64567f544e4p-26,
                 S6 = 0x1.6124613a86d09p-33, S7 = -0x1.ae7f3e733b81fp-41,
                 S8 = 0x1.952c77030ad4ap-49, S9 = -0x1.2f49b46814157p-57;
constexpr Extended C1 = -0.5L, C2 = 0x1.5555555555555556p-5L, C3 = -0x1.6c16c16c16c16c16p-10L;
constexpr double C4 = 0x1.a01a01a01a01ap-16, C5 = -0x1.27e4fb7789f5cp-22,
                 C6 = 0x1.1eed8eff8d898p-29, C7 = -0x1.93974a8c07c9dp-37,
                 C8 = 0x1.ae7f3e733b81fp-45, C9 = -0x1.6827863b97d97p-53,
                 C10 = 0x1.e542ba4020225p-62;

// (cos r, sin r) for |r| <= pi/4 (a little more is harmless), through the terms in r^20 and
// r^19; the first one left out is below 2e-21 at pi/4. The terms from r^8 and r^9 on are
// below 4e-6 there, so a double's precision is enough for them (their error stays below
// 1e-21): they are summed in double precision, beside the extended arithmetic of the others.
[[gnu::always_inline]] inline Complex OfReduced(Extended r) {
    const Extended t = r * r;
    const double td = static_cast<double>(t);
    const double sinTail = S4 + td * (S5 + td * (S6 + td * (S7 + td * (S8 + td * S9))));
    const double cosTail =
        C4 + td * (C5 + td * (C6 + td * (C7 + td * (C8 + td * (C9 + td * C10)))));
    const Extended sinSeries = S1 + t * (S2 + t * (S3 + t * sinTail));
    const Extended cosSeries = C1 + t * (C2 + t * (C3 + t * cosTail));
    return {1 + t * cosSeries, r + r * t * sinSeries};
}

}  // namespace unit_circle

// (cos angle, sin angle), within an ulp or two of the library's extended values. The angle
// is reduced by the nearest multiple of pi/2 (exactly, for |angle| up to 4.7e9) and the rest
// goes through the series; a larger angle uses the library's functions.
[[gnu::always_inline]] inline Complex UnitCircle(Extended angle) {
    using namespace unit_circle;
    // (Tested before the conversion to double, which would overflow for a huge angle.)
    if (!std::isless(std::fabs(angle), AngleLimit)) return {std::cos(angle), std::sin(angle)};
    const double turns = static_cast<double>(angle) * TwoOverPi;
    // The nearest integer: adding 1.5 * 2^52 leaves no bits for a fraction.
    const double quadrant = (turns + 0x1.8p52) - 0x1.8p52;
    const Extended k = quadrant;
    const Complex v = OfReduced(((angle - k * Part1) - k * Part2) - k * Part3);
    switch (static_cast<long long>(quadrant) & 3) {
        case 0:
            return v;
        case 1:
            return {-v.im, v.re};
        case 2:
            return {-v.re, -v.im};
        default:
            return {v.im, -v.re};
    }
}
