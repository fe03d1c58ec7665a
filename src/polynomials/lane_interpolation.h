// The interpolation of a study's samples for several variants at once, in double precision:
// the inverse transform, the clean-up of each polynomial and the transfer numerator, as
// InterpolateStore and BuildTransferNumerator make them from one variant's store. Only the
// denominator and the numerators the transfer numerator sums are interpolated.
#pragma once

#include <array>
#include <vector>

#include "base/lane_arith.h"
#include "polynomials/interpolation.h"
#include "polynomials/polynomial_store.h"

// What the interpolation takes, prepared once per study.
struct LaneInterpolationPlan {
    int N = 1, m = 0, P = 1;
    std::array<double, MaxSamplePoints> twiddleRe{}, twiddleIm{};
    std::array<int, MaxSamplePoints> reversed{};
    std::array<double, MaxSamplePoints> power{};  // radius^i
    double dispersion = 1e6;
    double minimumNonZero = 1e-10;
    // The largest 1 / radius^i, i < N, and the sum of them: how far an error of the samples
    // reaches into a coefficient and into a value on the unit circle.
    double reach = 1, spread = 1;
    std::vector<int> shift;          // per numerator: its power of z^(1/P)
    std::vector<int> transferTerms;  // the numerators summed, in order
};

LaneInterpolationPlan MakeLaneInterpolationPlan(int N, int m, int P,
                                                const CleanUpParameters& parameters);

// The network function of every lane. Coefficients above a lane's degree are 0 in it.
struct LaneTransfer {
    std::vector<Lane> numerator;    // a_k of w^k, w = z^(1/P), k = 0..size-1
    std::vector<Lane> denominator;  // c_i of z^i, monic
    std::array<int, LaneCount> numeratorDegree{}, denominatorDegree{};
    Lane feedThrough{};  // a_degree when degree(N) = P degree(D) (sampling "none" only)
    // Per lane: the size of an error of one unit of relative sample error, before division
    // by |N| or |D|, in the value of N(w) and of D(z) on the unit circle.
    Lane numeratorScale{}, denominatorScale{};
};

// Scratch of one thread.
struct LaneInterpolationWork {
    std::vector<Lane> re, im;
    std::vector<double> coefficients;
};

// samples[(1 + n) * (N/2 + 1) + k] holds numerator n's sample at point k (n = -1: the
// determinant), the other half of the circle being their conjugates. `error` is the
// relative error of the samples, against the size of the largest sample of each polynomial.
// Adds to `refused` the lanes where a clean-up or degree decision lies within that error of
// its threshold, where the extended interpolation might decide otherwise.
void InterpolateLanes(const LaneInterpolationPlan& plan, const LaneComplex* samples, double error,
                      LaneInterpolationWork& work, LaneTransfer& transfer, LaneMask& refused);
