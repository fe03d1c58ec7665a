// Extended values moved and tested through their bits: exact, and without the
// floating-point unit, whose extended loads and stores cost several times an integer one.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "base/complex_arith.h"

static_assert(std::numeric_limits<Extended>::digits == 64 && sizeof(Extended) >= 10,
              "the bit tests read the 80-bit extended format");

inline void CopyExtended(Extended& to, const Extended& from) {
    std::memcpy(&to, &from, sizeof(Extended));
}
inline void CopyComplex(Complex& to, const Complex& from) {
    std::memcpy(&to, &from, sizeof(Complex));
}

// The significand and the sign with the exponent; the padding after them is not read.
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};
inline ExtendedBits BitsOf(const Extended& x) {
    ExtendedBits bits{};
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return bits;
}

// x == 0, either sign: exponent and significand all clear. Arithmetic produces no other
// encoding that compares equal to zero.
inline bool IsZeroBits(const Extended& x) {
    const ExtendedBits bits = BitsOf(x);
    return bits.significand == 0 && (bits.signAndExponent & 0x7fff) == 0;
}

// x is +0: all bits clear, the sign too.
inline bool IsPositiveZeroBits(const Extended& x) {
    const ExtendedBits bits = BitsOf(x);
    return bits.significand == 0 && bits.signAndExponent == 0;
}
