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
// analysis as sum c w^(k P + shift) over runs of consecutive exponents: a run is one dense
// dot product with the powers of w, and gaps of a few zeros are cheaper inside a run than
// between two.
struct AdjointSums {
    struct Run {
        int first = 0;   // the exponent of the run's first coefficient
        int offset = 0;  // into coefficient
        int length = 0;
    };
    std::vector<std::vector<Run>> runs;  // per row 0..E; none: the row's sum is zero
    std::vector<double> coefficient;
    int lowest = 0, highest = 0;  // the smallest and the largest exponent
};
AdjointSums SumAdjoints(const NoiseModel& model, const PolynomialStore& store);
// The same for the listed rows only (the rows noise reaches).
AdjointSums SumAdjoints(const NoiseModel& model, const PolynomialStore& store,
                        const std::vector<int>& rows);

// w^e for e = lowest..highest (0..highest allocated), real and imaginary parts apart for the
// runs' dot products: w^j for j < P by products, then z^b w^j, so that no power is more than
// P + 2 log2(highest/P) products away.
struct Powers {
    std::vector<double> re, im;
    std::vector<std::complex<double>> low;  // w^j, j < P
};
void PowersAt(std::complex<double> w, std::complex<double> z, int phases, const AdjointSums& sums,
              Powers& powers);

// sum c w^e of row r.
std::complex<double> AdjointSum(const AdjointSums& sums, const Powers& powers, int r);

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
