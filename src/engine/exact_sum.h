// Sums of doubles held without rounding, so that the moments of a set of values are the same
// bits whatever order the values come in and however the set is split and merged again.
#pragma once

#include <cstdint>
#include <vector>

namespace bliv {

// A two's-complement fixed-point integer of 32-bit digits that spans only the binary places
// its terms have reached: digits[k] weighs 2^(32 (low + k)), least significant first, and
// the last digit holds only sign bits (0 or 0xffffffff, the sign of the digit below it).
// Every finite double and the exact square of every finite double is a whole number of
// units 2^(32 low) once `low` is low enough, so adding them loses nothing. Infinities and
// NaNs are counted instead: they make the sum what IEEE arithmetic makes it.
//
// A few digits suffice for values of similar size (gains in dB: about four); the most any
// sum of doubles needs is about 70, of squares about 140.
struct ExactSum {
    std::vector<std::uint32_t> digits;
    int low = 0;
    long nans = 0, positiveInfinities = 0, negativeInfinities = 0;
};

// sum += value, exactly.
void AddTerm(ExactSum& sum, double value);
// sum += value * value, exactly (the square is not rounded to a double).
void AddSquare(ExactSum& sum, double value);
// sum += other, exactly.
void Merge(ExactSum& sum, const ExactSum& other);

// Whether a sum received from elsewhere keeps the invariants above and the places doubles
// and their squares can reach (a sum that does not is not added to anything).
bool WellFormed(const ExactSum& sum);

// The sum rounded to an extended real: NaN after a NaN or after infinities of both signs,
// an infinity after those of one sign.
long double Rounded(const ExactSum& sum);

// The mean of n values whose sum this is, rounded from the exact sum (NaN for n = 0).
double MeanOf(const ExactSum& sum, long n);
// The sample standard deviation (n - 1 in the denominator) of n values from the exact sums
// of the values and of their squares: sqrt((n S2 - S1^2) / (n (n - 1))), the difference
// formed exactly, so no cancellation. 0 for one value, NaN for none and for values that are
// not all finite.
double StandardDeviationOf(const ExactSum& sum, const ExactSum& squares, long n);

}  // namespace bliv
