// The noise spectrum at one frequency: the transfers H_k(w) from each phase's injection nu_k
// to the output sequence through the adjoint network's numerators, a(r) = -sum_i Va(r; i)/D,
// and the sequence's time-averaged PSD (Tph/P) sum_k H_k Lambda_k H_k^H.
#pragma once

#include <complex>
#include <vector>

#include "base/vocabulary.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "responses/noise_model.h"

namespace noise {

// H_k(w) per phase, over nu_k = (charges of phase k + 1's charge rows, output).
struct PhaseTransfers {
    std::vector<Eigen::VectorXcd> h;
    bool defined = true;  // false: D(z) is exactly zero here
};

// The adjoint numerators each charge row needs, summed over the output phases once per
// analysis as sum c w^(k P + shift) over their non-zero coefficients.
struct AdjointSums {
    std::vector<std::vector<int>> exponent;  // per row 0..E
    std::vector<std::vector<double>> coefficient;
    int highest = 0;  // the largest exponent
};
AdjointSums SumAdjoints(const NoiseModel& model, const PolynomialStore& store);

// z = e^(j theta), w = e^(j theta/P).
PhaseTransfers TransfersAt(const NoiseModel& model, const PolynomialStore& store,
                           const AdjointSums& sums, ComplexValue z, ComplexValue w);

// The two-sided PSD of the sampled sequence, for one set of Lambda_k; without the output's
// direct term when withOutput is false (S'_seq).
double SequencePsd(const PhaseTransfers& transfers, const std::vector<Matrix>& lambda,
                   double phaseLength, int phases, bool withOutput);

// The one-sided output PSD of a sampling mode from the two-sided S_seq, S'_seq and S_w at
// frequency fHz: sample/hold 2 S sinc^2(f Tph), impulse 2 S, none 2 (S' sinc^2 + S_w).
double ModePsd(SamplingMode mode, double sequence, double withoutOutput, double whiteFloor,
               double fHz, double phaseLength);

// The trapezoid rule's running integral of y over x, from the first point.
std::vector<double> RunningIntegral(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace noise
