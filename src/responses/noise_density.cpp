// The per-frequency quadratic forms of the noise spectrum.
#include "responses/noise_density.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "responses/sensitivity.h"

namespace noise {

namespace {

std::complex<double> ToComplex(ComplexValue v) {
    return {static_cast<double>(v.re), static_cast<double>(v.im)};
}

// The normalised sinc, with its limit 1 at zero: it vanishes at the other integers, and Sinc(0.5)
// is about 0.637.
double Sinc(double x) {
    if (x == 0) return 1;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

}  // namespace

// A row charged in several phases is listed several times here; the overload below sums it once.
AdjointSums SumAdjoints(const NoiseModel& model, const PolynomialStore& store) {
    std::vector<int> rows;
    for (const std::vector<int>& of : model.chargeRows)
        rows.insert(rows.end(), of.begin(), of.end());
    return SumAdjoints(model, store, rows);
}

// Each row is first summed into a dense array indexed by the exponent of w, then packed into runs.
// Rows must lie in 0..E. A row that is not listed gets no runs, so AdjointSum returns zero for it
// just as for a vanishing sum.
AdjointSums SumAdjoints(const NoiseModel& model, const PolynomialStore& store,
                        const std::vector<int>& rows) {
    // A gap of up to this many zeros joins two runs.
    constexpr std::size_t JoinedGap = 4;
    AdjointSums sums;
    sums.runs.resize(static_cast<std::size_t>(store.E) + 1);
    // The starting value lets the first non-zero coefficient set the minimum; if there is none, it
    // is replaced after the loop.
    sums.lowest = std::numeric_limits<int>::max();
    std::vector<bool> done(static_cast<std::size_t>(store.E) + 1, false);
    for (const int r : rows) {
        if (done[r]) continue;
        done[r] = true;
        std::vector<double> sum;
        for (int i = 1; i <= model.phases; ++i) {
            if (!model.outputPhase[i - 1]) continue;
            const Polynomial& p = store.Adjoint(r, i);
            // The high-order coefficients are mostly zeros: size the sum by the last
            // non-zero.
            int top = p.degree;
            while (top >= 0 && p.coefficients[top] == 0) --top;
            if (top < 0) continue;
            // Coefficient c belongs to exponent c * P + shift: with top = 2, P = 4 and shift = 1
            // the highest exponent is 9, so ten entries are needed.
            const std::size_t size = static_cast<std::size_t>(top * store.P + p.shift) + 1;
            // The array only grows, because the output phases can have different shifts and
            // degrees and what is already summed must stay.
            if (sum.size() < size) sum.resize(size, 0);
            for (int c = 0; c <= top; ++c)
                sum[static_cast<std::size_t>(c * store.P + p.shift)] += p.coefficients[c];
        }
        std::vector<AdjointSums::Run>& runs = sums.runs[r];
        std::size_t last = 0;  // one past the current run's last non-zero
        for (std::size_t e = 0; e < sum.size(); ++e) {
            if (sum[e] == 0) continue;
            // With non-zeros at 3 and 8, last is 4 and the gap is 4, so the run goes on; at 3 and
            // 9 the gap is 5 and a new run starts.
            if (runs.empty() || e - last > JoinedGap) {
                runs.push_back({static_cast<int>(e), static_cast<int>(sums.coefficient.size()), 0});
            } else {
                // The skipped zeros are stored too, so that position in `coefficient` and exponent
                // advance together within a run, as the dot products require.
                sums.coefficient.insert(sums.coefficient.end(), e - last, 0.0);
            }
            sums.coefficient.push_back(sum[e]);
            runs.back().length = static_cast<int>(e) + 1 - runs.back().first;
            last = e + 1;
            sums.lowest = std::min(sums.lowest, runs.back().first);
            sums.highest = std::max(sums.highest, static_cast<int>(e));
        }
    }
    // This holds only when every sum is zero; PowersAt derives its first block from `lowest` and
    // needs a usable exponent.
    if (sums.lowest > sums.highest) sums.lowest = 0;
    return sums;
}

// Needs z = w^phases, or the blocks do not join up. Entries below the first block are not written
// and may be left over from an earlier point; the runs of `sums` start at `lowest` or later and do
// not read them.
void PowersAt(std::complex<double> w, std::complex<double> z, int phases, const AdjointSums& sums,
              Powers& powers) {
    const std::size_t count = static_cast<std::size_t>(sums.highest) + 1;
    powers.re.resize(count);
    powers.im.resize(count);
    const std::size_t p = static_cast<std::size_t>(std::max(phases, 1));
    std::vector<std::complex<double>>& low = powers.low;
    low.resize(std::min(p, count));
    if (!low.empty()) low[0] = 1;
    for (std::size_t j = 1; j < low.size(); ++j) low[j] = low[j - 1] * w;
    // Only the blocks from the lowest exponent on are written; z^b by squaring.
    const std::size_t firstBlock = static_cast<std::size_t>(sums.lowest) / p;
    // Binary powering: with P = 4 and lowest = 22 the first block is 5, so z^5 is built as z * z^4
    // and writing starts at exponent 20.
    std::complex<double> block = 1, square = z;
    for (std::size_t b = firstBlock; b > 0; b >>= 1) {
        if (b & 1) block *= square;
        square *= square;
    }
    for (std::size_t start = firstBlock * p; start < count; start += p) {
        for (std::size_t j = 0; j < low.size() && start + j < count; ++j) {
            const std::complex<double> v = block * low[j];
            powers.re[start + j] = v.real();
            powers.im[start + j] = v.imag();
        }
        block *= z;
    }
}

// `powers` must come from PowersAt with the same `sums`, since a run's exponents index it
// directly. The coefficients are real, so two real dot products give the complex sum.
std::complex<double> AdjointSum(const AdjointSums& sums, const Powers& powers, int r) {
    using Map = Eigen::Map<const Vector>;
    double re = 0, im = 0;
    for (const AdjointSums::Run& run : sums.runs[r]) {
        const Map c(sums.coefficient.data() + run.offset, run.length);
        re += c.dot(Map(powers.re.data() + run.first, run.length));
        im += c.dot(Map(powers.im.data() + run.first, run.length));
    }
    return {re, im};
}

PhaseTransfers TransfersAt(const NoiseModel& model, const PolynomialStore& store,
                           const AdjointSums& sums, ComplexValue z, ComplexValue w) {
    PhaseTransfers t;
    const std::complex<double> d = ToComplex(EvaluatePolynomial(store.denominator, z, w));
    // An exact zero of D makes the transfers zero instead of dividing by it; the caller has to
    // look at `defined` to tell this from a true zero.
    if (d == 0.0) t.defined = false;
    const std::complex<double> wc = ToComplex(w);
    Powers powers;
    PowersAt(wc, ToComplex(z), model.phases, sums, powers);
    auto transfer = [&](int r) { return t.defined ? -AdjointSum(sums, powers, r) / d : 0.0; };
    // w lies on the unit circle, so its conjugate is its inverse.
    const std::complex<double> wInverse = std::conj(wc);
    t.h.resize(static_cast<std::size_t>(model.phases));
    for (int k = 1; k <= model.phases; ++k) {
        const std::vector<int>& rows = model.chargeRows[k - 1];
        Eigen::VectorXcd h(static_cast<Eigen::Index>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i)
            h(static_cast<Eigen::Index>(i)) = wInverse * transfer(rows[i]);
        // The last entry is the output's own noise, which reaches the output directly in an output
        // phase and not at all in the others.
        h(h.size() - 1) = model.outputPhase[k - 1] ? 1.0 : 0.0;
        t.h[k - 1] = std::move(h);
    }
    return t;
}

double SequencePsd(const PhaseTransfers& transfers, const std::vector<Matrix>& lambda,
                   double phaseLength, int phases, bool withOutput) {
    double sum = 0;
    for (std::size_t k = 0; k < transfers.h.size(); ++k) {
        Eigen::VectorXd re = transfers.h[k].real(), im = transfers.h[k].imag();
        // re and im are copies, so the transfers stay intact. Clearing the last entry removes the
        // output's direct term and also its cross terms with the charges.
        if (!withOutput) {
            re(re.size() - 1) = 0;
            im(im.size() - 1) = 0;
        }
        // h Lambda h^H for a real symmetric Lambda.
        sum += re.dot(lambda[k] * re) + im.dot(lambda[k] * im);
    }
    return phaseLength / phases * sum;
}

// The factor 2 folds the two-sided density onto positive frequencies. At fHz * phaseLength = 0.5 a
// held sequence of density 1 gives 2 * 0.637^2, about 0.81. The white floor is not shaped by the
// hold.
double ModePsd(SamplingMode mode, double sequence, double withoutOutput, double whiteFloor,
               double fHz, double phaseLength) {
    const double hold = Sinc(fHz * phaseLength);
    switch (mode) {
        case SamplingMode::SampleHold:
            return 2 * sequence * hold * hold;
        case SamplingMode::Impulse:
            return 2 * sequence;
        case SamplingMode::None:
            return 2 * (withoutOutput * hold * hold + whiteFloor);
    }
    return 0;
}

// y needs at least as many values as x. For x = 0, 1, 3 and y = 2, 4, 0 the result is 0, 3, 7; an
// empty x gives an empty result.
std::vector<double> RunningIntegral(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> integral(x.size(), 0);
    for (std::size_t i = 1; i < x.size(); ++i)
        integral[i] = integral[i - 1] + (x[i] - x[i - 1]) * (y[i] + y[i - 1]) / 2;
    return integral;
}

}  // namespace noise
