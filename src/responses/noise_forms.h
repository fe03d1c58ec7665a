// The sweep's quadratic forms on the part of each nu_k that noise reaches: Lambda_k has rows
// of zeros wherever no source of the phase leaves a charge (a row the phase's network does
// not touch), and the transfers are needed only on the rest. Each adjoint transfer a(r) is
// evaluated once per point, however many phases read row r. The elements' contributions are
// not evaluated per point: the band's integral of h Lambda_e h^H over the points is
// <Lambda_e, G>, with G the weighted sum of the points' h^H h, formed once for all elements.
#pragma once

#include <complex>
#include <vector>

#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "responses/noise_density.h"
#include "responses/noise_model.h"

namespace noise {

// Phase k's nu_k restricted to its reached entries, the output's (when k is an output phase
// and it is reached) last.
struct ReachedPhase {
    std::vector<int> rows;         // the charge rows of the reached entries, the output excluded
    bool output = false;           // the output's entry follows the rows
    Matrix lambda;                 // the total Lambda_k on the reached entries
    std::vector<Matrix> lambdaOf;  // per element, with contributions
};
std::vector<ReachedPhase> ReachedPhases(const NoiseModel& model);

// The rows any phase reads, for the per-point evaluation.
std::vector<int> ReachedRows(const std::vector<ReachedPhase>& phases);

// h_k at one point on the reached entries: real and imaginary parts, the output's entry 1.
struct ReachedTransfers {
    std::vector<Vector> re, im;
};
// The scratch of the per-point evaluation, kept over the sweep so that a point allocates
// nothing: the powers of w and a(r) w^-1 per row 0..E (written for the reached rows).
struct PointScratch {
    Powers powers;
    std::vector<std::complex<double>> transfers;
};
// h at z = w^phases, w, with D(z) = d already evaluated (the response's own).
void ReachedTransfersAt(const std::vector<ReachedPhase>& phases,
                        const std::vector<int>& reachedRows, const AdjointSums& sums, int count,
                        std::complex<double> z, std::complex<double> w, std::complex<double> d,
                        PointScratch& scratch, ReachedTransfers& h);

// The two-sided S_seq and S'_seq (without the output's direct term) of the total Lambda_k.
struct SequencePair {
    double withOutput = 0, withoutOutput = 0;
};
SequencePair SequencePsds(const std::vector<ReachedPhase>& phases, const ReachedTransfers& h,
                          double phaseLength, int count);

// The factor of the mode's one-sided PSD on S_seq (sample/hold, impulse) or on S'_seq (none).
double ModeFactor(SamplingMode mode, double fHz, double phaseLength);

// G_k += factor (x x^T + y y^T), x + j y = h_k (the output's entry dropped for "none").
void AddToGram(std::vector<Matrix>& gram, const std::vector<ReachedPhase>& phases,
               const ReachedTransfers& h, double factor, bool withOutput);

// Element e's integral of its S_seq forms over the band: (Tph/P) sum_k <Lambda_e,k, G_k>.
double GramIntegral(const std::vector<Matrix>& gram, const std::vector<ReachedPhase>& phases,
                    std::size_t element, double phaseLength, int count);

}  // namespace noise
