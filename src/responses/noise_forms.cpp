// The sweep's quadratic forms on the reached entries.
#include "responses/noise_forms.h"

#include <algorithm>
#include <cmath>

#include "responses/sensitivity.h"

namespace noise {

namespace {

// The entries of nu_k that a matrix has a non-zero in.
void MarkReached(const Matrix& m, std::vector<bool>& reached) {
    // Marks are only added, so calls with several matrices collect the union of their entries.
    // Looking at rows is enough because the matrices are symmetric: a zero row means a zero
    // column.
    for (Eigen::Index i = 0; i < m.rows(); ++i)
        if (!reached[static_cast<std::size_t>(i)] && (m.row(i).array() != 0).any())
            reached[static_cast<std::size_t>(i)] = true;
}

// Picks the same rows and columns in the order of `keep`, so a symmetric matrix stays symmetric.
Matrix Restricted(const Matrix& m, const std::vector<Eigen::Index>& keep) {
    const Eigen::Index n = static_cast<Eigen::Index>(keep.size());
    Matrix r(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j) r(i, j) = m(keep[i], keep[j]);
    return r;
}

}  // namespace

// Entry i of a phase's matrices belongs to chargeRows[k][i] and the last entry to the output. With
// rows 4, 7, 9 and entries 0, 2 and the output reached, keep is 0, 2, 3 and p.rows is 4, 9.
std::vector<ReachedPhase> ReachedPhases(const NoiseModel& model) {
    std::vector<ReachedPhase> phases(static_cast<std::size_t>(model.phases));
    for (std::size_t k = 0; k < phases.size(); ++k) {
        const Matrix& lambda = model.lambda[k];
        const std::vector<int>& rows = model.chargeRows[k];
        std::vector<bool> reached(static_cast<std::size_t>(lambda.rows()), false);
        MarkReached(lambda, reached);
        // The elements' matrices are marked as well, so that one set of entries fits the total and
        // each element; GramIntegral multiplies them entry by entry with matrices of that size.
        for (const std::vector<Matrix>& of : model.lambdaOf) MarkReached(of[k], reached);
        // The output's entry is 0 outside the output phases.
        if (!model.outputPhase[k]) reached.back() = false;
        std::vector<Eigen::Index> keep;
        ReachedPhase& p = phases[k];
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (reached[i]) {
                keep.push_back(static_cast<Eigen::Index>(i));
                p.rows.push_back(rows[i]);
            }
        p.output = reached.back();
        if (p.output) keep.push_back(lambda.rows() - 1);
        p.lambda = Restricted(lambda, keep);
        for (const std::vector<Matrix>& of : model.lambdaOf)
            p.lambdaOf.push_back(Restricted(of[k], keep));
    }
    return phases;
}

std::vector<int> ReachedRows(const std::vector<ReachedPhase>& phases) {
    std::vector<int> rows;
    for (const ReachedPhase& p : phases) rows.insert(rows.end(), p.rows.begin(), p.rows.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first: rows 3, 5 and
    // 2, 3 become 2, 3, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// `reachedRows` must contain every row of `phases`, and `sums` must have been made for those rows:
// the transfers of other rows in the scratch are not refreshed and may belong to an earlier point.
void ReachedTransfersAt(const std::vector<ReachedPhase>& phases,
                        const std::vector<int>& reachedRows, const AdjointSums& sums, int count,
                        std::complex<double> z, std::complex<double> w, std::complex<double> d,
                        PointScratch& scratch, ReachedTransfers& h) {
    PowersAt(w, z, count, sums, scratch.powers);
    // a(r) w^-1 = -sum w^-1 / D: one division per point.
    const std::complex<double> factor = d != 0.0 ? -std::conj(w) / d : 0.0;
    std::vector<std::complex<double>>& transfers = scratch.transfers;
    transfers.resize(sums.runs.size());
    for (const int r : reachedRows) transfers[r] = factor * AdjointSum(sums, scratch.powers, r);
    h.re.resize(phases.size());
    h.im.resize(phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k) {
        const ReachedPhase& p = phases[k];
        // The output takes one extra entry at the end, matching the order of p.lambda.
        const Eigen::Index n = static_cast<Eigen::Index>(p.rows.size()) + (p.output ? 1 : 0);
        Vector& re = h.re[k];
        Vector& im = h.im[k];
        re.resize(n);
        im.resize(n);
        for (std::size_t i = 0; i < p.rows.size(); ++i) {
            re(static_cast<Eigen::Index>(i)) = transfers[p.rows[i]].real();
            im(static_cast<Eigen::Index>(i)) = transfers[p.rows[i]].imag();
        }
        if (p.output) {
            re(n - 1) = 1;
            im(n - 1) = 0;
        }
    }
}

SequencePair SequencePsds(const std::vector<ReachedPhase>& phases, const ReachedTransfers& h,
                          double phaseLength, int count) {
    double with = 0, without = 0;
    for (std::size_t k = 0; k < phases.size(); ++k) {
        const ReachedPhase& p = phases[k];
        const Eigen::Index q = static_cast<Eigen::Index>(p.rows.size());
        const double* re = h.re[k].data();
        const double* im = h.im[k].data();
        // h Lambda h^H for a real symmetric Lambda, the charges' part and the output's apart:
        // S'_seq is then not a difference. Plain loops: the forms are a few entries wide.
        double part = 0;
        // Only the real part of the products is summed, as the imaginary parts of (i, j) and (j,
        // i) cancel for a symmetric Lambda.
        for (Eigen::Index j = 0; j < q; ++j) {
            double row = 0;
            for (Eigen::Index i = 0; i < q; ++i)
                row += p.lambda(i, j) * (re[i] * re[j] + im[i] * im[j]);
            part += row;
        }
        without += part;
        with += part;
        if (p.output) {
            // The output's transfer is 1 + 0j, so its cross terms need just the real parts,
            // doubled by symmetry. With Lambda = [4 1; 1 2] and h = 0.5 + 0.2j, the charge part is
            // 4 * 0.29 = 1.16 and the full form is 1.16 + 2 * 0.5 + 2 = 4.16.
            double cross = 0;
            for (Eigen::Index i = 0; i < q; ++i) cross += p.lambda(q, i) * re[i];
            with += 2 * cross + p.lambda(q, q);
        }
    }
    return {phaseLength / count * with, phaseLength / count * without};
}

// For "none" the factor applies to S'_seq alone; a white floor, as ModePsd adds it, is not part of
// it.
double ModeFactor(SamplingMode mode, double fHz, double phaseLength) {
    const double x = fHz * phaseLength;
    const double hold = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
    return mode == SamplingMode::Impulse ? 2 : 2 * hold * hold;
}

// Called once per point, with the point's weight in `factor`. `gram` carries the sum between
// calls, so it must be empty or zero when a new sum begins.
void AddToGram(std::vector<Matrix>& gram, const std::vector<ReachedPhase>& phases,
               const ReachedTransfers& h, double factor, bool withOutput) {
    gram.resize(phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k) {
        const Eigen::Index n = h.re[k].size();
        // A matrix of the wrong size, as on the first call, is replaced by zeros; one that fits
        // keeps its sum.
        if (gram[k].rows() != n) gram[k] = Matrix::Zero(n, n);
        if (withOutput || !phases[k].output) {
            gram[k].noalias() += factor * (h.re[k] * h.re[k].transpose());
            gram[k].noalias() += factor * (h.im[k] * h.im[k].transpose());
        } else {
            // The output is the last entry, so adding to the leading q x q block leaves its row
            // and column as they were, zero if the sum began that way.
            const Eigen::Index q = n - 1;
            gram[k].topLeftCorner(q, q).noalias() +=
                factor * (h.re[k].head(q) * h.re[k].head(q).transpose());
            gram[k].topLeftCorner(q, q).noalias() +=
                factor * (h.im[k].head(q) * h.im[k].head(q).transpose());
        }
    }
}

double GramIntegral(const std::vector<Matrix>& gram, const std::vector<ReachedPhase>& phases,
                    std::size_t element, double phaseLength, int count) {
    double sum = 0;
    for (std::size_t k = 0; k < gram.size(); ++k)
        sum += phases[k].lambdaOf[element].cwiseProduct(gram[k]).sum();
    return phaseLength / count * sum;
}

}  // namespace noise
