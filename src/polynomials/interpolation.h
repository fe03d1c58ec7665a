// From samples on a circle to polynomial coefficients: the in-place inverse transform, the
// clean-up of one polynomial, and the interpolation of the whole store.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/extended.h"
#include "polynomials/polynomial_store.h"

constexpr int MaxSamplePoints = 32;

// Where a computation's progress text goes: whole lines, and pieces without a line end.
struct MessageSink {
    std::function<void(const std::string&)> writeLine;
    std::function<void(const std::string&)> append;
};

// bitrev of the m-bit representation of a.
int ReverseBits(int a, int m);

// Twiddles and bit reversal for one size N = 2^m.
struct TransformPlan {
    int N = 1;
    int m = 0;
    std::array<Extended, MaxSamplePoints> twiddleRe{};  // indexed by bitrev(g / half)
    std::array<Extended, MaxSamplePoints> twiddleIm{};
    std::array<int, MaxSamplePoints> reversed{};
};
TransformPlan MakeTransformPlan(int N, int m);

// x_k := (1/N) sum_n x_n e^(-j 2 pi n k / N) for k = 0..N-1, in place on (re, im):
// radix-2 stages from the largest half size down, then the bit-reversal exchange, then
// the division by N. Each butterfly works in extended precision and stores doubles.
void InverseTransform(const TransformPlan& plan, double* re, double* im);

struct CleanUpParameters {
    Extended radius = 1.1;      // of the sample circle
    Extended dispersion = 1e6;  // coefficients below (largest / dispersion) are cleared
    Extended minimumNonZero = 1e-10;
};

// Powers radius^i = exp(i ln radius), i = 0..N-1.
std::array<Extended, MaxSamplePoints> RadiusPowers(Extended radius, int N);

// Clean-up of one transformed polynomial: radius removed, negligible coefficients cleared,
// degree fixed, divided by the normaliser, zero test. A denominator first sets the
// normaliser to its own leading coefficient.
void CleanUpPolynomial(Polynomial& p, int N, const std::array<Extended, MaxSamplePoints>& powers,
                       const CleanUpParameters& parameters, PolynomialRole role,
                       double& normaliser);

// Transforms and cleans up every polynomial of the store, denominator first, writing the
// progress lines to the sink.
void InterpolateStore(PolynomialStore& store, const CleanUpParameters& parameters,
                      MessageSink& sink);
