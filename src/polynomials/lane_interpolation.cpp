// The lane interpolation: transform in lanes, clean-up and transfer numerator lane by lane.
#include "polynomials/lane_interpolation.h"

#include <algorithm>
#include <cmath>

// Turns samples of several variants into one monic denominator and one summed numerator per lane,
// with error scales for both. The plan made here still needs its shift and transferTerms filled in
// before InterpolateLanes uses it. That function completes each circle by conjugates and
// transforms all lanes together, then continues lane by lane, since degrees and thresholds differ
// between them. The determinant goes first because its leading coefficient normalises every
// numerator. A decision too close to its threshold marks the lane in `refused`, though its results
// are still written.
LaneInterpolationPlan MakeLaneInterpolationPlan(int N, int m, int P,
                                                const CleanUpParameters& parameters) {
    LaneInterpolationPlan plan;
    plan.N = N;
    plan.m = m;
    plan.P = P;
    const TransformPlan transform = MakeTransformPlan(N, m);
    const auto powers = RadiusPowers(parameters.radius, N);
    // Both start from 0 because the default of 1 would enter the sum. For N = 4 and radius 1.1,
    // spread becomes 1 + 0.909 + 0.826 + 0.751 = 3.487 and reach is 1.
    plan.reach = 0;
    plan.spread = 0;
    for (int q = 0; q < N; ++q) {
        plan.twiddleRe[q] = static_cast<double>(transform.twiddleRe[q]);
        plan.twiddleIm[q] = static_cast<double>(transform.twiddleIm[q]);
        plan.reversed[q] = transform.reversed[q];
        plan.power[q] = static_cast<double>(powers[q]);
        const double inverse = static_cast<double>(1 / powers[q]);
        plan.reach = std::max(plan.reach, inverse);
        plan.spread += inverse;
    }
    plan.dispersion = static_cast<double>(parameters.dispersion);
    plan.minimumNonZero = static_cast<double>(parameters.minimumNonZero);
    return plan;
}

namespace {

// InverseTransform's stages in double precision, on all lanes.
void TransformLanes(const LaneInterpolationPlan& plan, Lane* re, Lane* im) {
    const int N = plan.N;
    // For N = 8 the butterflies join elements 4, then 2, then 1 apart.
    for (int s = plan.m - 1; s >= 0; --s) {
        const int half = 1 << s;
        for (int g = 0; g <= N - 1; g += 2 * half) {
            const int q = plan.reversed[g / half];
            const double wRe = plan.twiddleRe[q], wIm = plan.twiddleIm[q];
            for (int l = 0; l < half; ++l) {
                const int a = g + l, b = a + half;
                const Lane tRe = wRe * re[b] - wIm * im[b];
                const Lane tIm = wRe * im[b] + wIm * re[b];
                const Lane aRe = re[a] + tRe, aIm = im[a] + tIm;
                re[a] = aRe;
                im[a] = aIm;
                // re[a] is already overwritten, so the difference is recovered from the sum: (a +
                // t) - 2t = a - t.
                re[b] = aRe - 2 * tRe;
                im[b] = aIm - 2 * tIm;
            }
        }
    }
    // Exchanging only when i < r swaps each pair once; without the test the second visit would
    // undo the first.
    for (int i = 0; i < N; ++i) {
        const int r = plan.reversed[i];
        if (i < r) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    const double reciprocal = 1.0 / N;
    // Conjugate-symmetric samples give real coefficients, so the imaginary parts are not read
    // again and stay unscaled.
    for (int i = 0; i < N; ++i) re[i] *= reciprocal;
}

// Whether x lies within `band` of a threshold that decides about it.
bool Near(double x, double threshold, double band) {
    // An exact zero never counts as near, so samples that vanish entirely do not make a lane
    // ambiguous.
    return x != 0 && std::fabs(std::fabs(x) - threshold) < band;
}

// One lane's polynomial after CleanUpPolynomial, with what its decisions risk.
struct CleanPolynomial {
    int degree = 0;
    bool ambiguous = false;
};

// `normaliser` is written for the denominator and read for numerators, so the denominator's call
// must come first. `sampleError` is absolute, `normaliserError` relative.
CleanPolynomial CleanUp(const LaneInterpolationPlan& plan, double* c, double sampleError,
                        bool denominator, double& normaliser, double normaliserError) {
    const int N = plan.N;
    CleanPolynomial result;
    for (int i = 1; i <= N - 1; ++i) c[i] /= plan.power[i];
    double largest = 0;
    for (int i = 0; i <= N - 1; ++i) largest = std::max(largest, std::fabs(c[i]));
    const double threshold = largest / plan.dispersion;
    // Removing the radius magnifies a sample error by at most reach; the second term is a margin
    // for rounding. With threshold 1e-6, sampleError 1e-12 and reach 1, the band is 1.001e-12.
    const double band = sampleError * plan.reach + 1e-9 * threshold;
    for (int i = 0; i <= N - 1; ++i) {
        // Tested before clearing, because a cleared coefficient is 0 and Near would pass over it.
        result.ambiguous = result.ambiguous || Near(c[i], threshold, band);
        if (std::fabs(c[i]) < threshold) c[i] = 0;
    }
    int degree = N - 1;
    while (degree > 0 && c[degree] == 0) --degree;
    if (denominator) normaliser = c[degree];
    for (int i = 0; i <= degree; ++i) c[i] /= normaliser;
    const double lead = std::fabs(c[degree]);
    // The coefficient's own error, rescaled, plus the share inherited from the normaliser.
    const double leadError =
        sampleError * plan.reach / std::fabs(normaliser) + lead * normaliserError;
    result.ambiguous = result.ambiguous ||
                       Near(c[degree], plan.minimumNonZero, leadError + 1e-9 * plan.minimumNonZero);
    // The leading coefficient alone decides, and the whole polynomial goes with it: a lead of
    // 3e-11 under a limit of 1e-10 also erases a lower coefficient of 2e-5.
    if (plan.minimumNonZero > lead) {
        degree = 0;
        std::fill(c, c + N, 0.0);
    }
    result.degree = degree;
    return result;
}

// |re| + |im| is never below the modulus and needs no square root. Half the circle suffices, as
// conjugates have equal size.
double LargestSample(const LaneComplex* samples, int half, int lane) {
    double largest = 0;
    for (int k = 0; k < half; ++k)
        largest =
            std::max(largest, std::fabs(samples[k].re[lane]) + std::fabs(samples[k].im[lane]));
    return largest;
}

}  // namespace

void InterpolateLanes(const LaneInterpolationPlan& plan, const LaneComplex* samples, double error,
                      LaneInterpolationWork& work, LaneTransfer& transfer, LaneMask& refused) {
    const int N = plan.N, P = plan.P;
    const int half = N / 2 + 1;
    const int count = static_cast<int>(plan.shift.size()) + 1;  // the determinant first
    work.re.resize(static_cast<std::size_t>(count) * N);
    work.im.resize(static_cast<std::size_t>(count) * N);
    for (int p = 0; p < count; ++p) {
        Lane* re = work.re.data() + static_cast<std::size_t>(p) * N;
        Lane* im = work.im.data() + static_cast<std::size_t>(p) * N;
        // As the store keeps them: each sample, then its conjugate at (N - k) mod N.
        for (int k = 0; k < half; ++k) {
            const LaneComplex& x = samples[p * half + k];
            // For N = 8, k = 3 also fills 5, while 0 and 4 mirror onto themselves and keep the
            // conjugate, written last.
            const int mirror = (N - k) % N;
            re[k] = x.re;
            im[k] = x.im;
            re[mirror] = x.re;
            im[mirror] = -x.im;
        }
        TransformLanes(plan, re, im);
    }

    int numeratorSize = 1;
    // Room for the highest index a term can reach: shift 1, N = 4 and P = 2 give 1 + 3 * 2 + 1 = 8
    // entries, unless the capacity is smaller.
    for (int term : plan.transferTerms)
        numeratorSize =
            std::max(numeratorSize, std::min(plan.shift[term] + (N - 1) * P + 1, TransferCapacity));
    // Zeroed for all lanes, since the loops below write only up to each lane's own degree.
    transfer.numerator.assign(numeratorSize, Lane{});
    transfer.denominator.assign(N, Lane{});
    work.coefficients.resize(static_cast<std::size_t>(count) * N);
    std::vector<int> degree(count);
    std::vector<double> scale(count);
    for (int lane = 0; lane < LaneCount; ++lane) {
        bool ambiguous = false;
        double normaliser = 1;
        double normaliserError = 0;
        for (int p = 0; p < count; ++p) {
            double* c = work.coefficients.data() + static_cast<std::size_t>(p) * N;
            const Lane* re = work.re.data() + static_cast<std::size_t>(p) * N;
            for (int i = 0; i < N; ++i) c[i] = re[i][lane];
            const double largest = LargestSample(samples + p * half, half, lane);
            const CleanPolynomial clean =
                CleanUp(plan, c, error * largest, p == 0, normaliser, normaliserError);
            if (p == 0) {
                // A denominator without coefficients leaves nothing to normalise by.
                ambiguous = ambiguous || !(std::fabs(normaliser) > 0) || !std::isfinite(normaliser);
                // Set only after the denominator's clean-up has fixed the normaliser; the
                // numerators that follow use it.
                normaliserError = error * largest * plan.reach / std::fabs(normaliser);
            }
            degree[p] = clean.degree;
            scale[p] = largest / std::fabs(normaliser);
            ambiguous = ambiguous || clean.ambiguous;
        }
        // The denominator.
        double denominatorSum = 0;
        for (int i = 0; i <= degree[0]; ++i) {
            transfer.denominator[i][lane] = work.coefficients[i];
            denominatorSum += std::fabs(work.coefficients[i]);
        }
        transfer.denominatorDegree[lane] = degree[0];
        // Powers of z have modulus 1 on the unit circle, so the sum of coefficient sizes bounds
        // the effect of a relative error in them.
        transfer.denominatorScale[lane] = plan.spread * scale[0] + denominatorSum;

        // The transfer numerator, summed as BuildTransferNumerator sums it.
        std::vector<double> a(numeratorSize, 0.0);
        int top = 0;
        double termScale = 0;
        for (int term : plan.transferTerms) {
            const int p = term + 1;
            const double* c = work.coefficients.data() + static_cast<std::size_t>(p) * N;
            for (int i = 0; i <= degree[p]; ++i) {
                // With shift 1 and P = 2, c[3] lands at index 7. Indices grow with i, so the first
                // one beyond the capacity ends the term.
                const int index = plan.shift[term] + i * P;
                if (index >= TransferCapacity) break;
                a[index] += c[i];
                top = std::max(top, index);
            }
            termScale += scale[p];
        }
        const double coefficientError = error * plan.reach * termScale;
        // Terms may cancel at the top, so the degree is settled after summing. Index 0 is never
        // dropped, which leaves a zero numerator at degree 0.
        while (top > 0 && std::fabs(a[top]) < plan.minimumNonZero) {
            ambiguous = ambiguous || Near(a[top], plan.minimumNonZero,
                                          coefficientError + 1e-9 * plan.minimumNonZero);
            --top;
        }
        // The loop checks the coefficients it drops; this checks the one that stopped it.
        ambiguous = ambiguous || (top > 0 && Near(a[top], plan.minimumNonZero,
                                                  coefficientError + 1e-9 * plan.minimumNonZero));
        double numeratorSum = 0;
        for (int i = 0; i <= top; ++i) {
            transfer.numerator[i][lane] = a[i];
            numeratorSum += std::fabs(a[i]);
        }
        transfer.numeratorDegree[lane] = top;
        transfer.numeratorScale[lane] = plan.spread * termScale + numeratorSum;
        // The denominator is monic, so at equal degrees the ratio of leading coefficients is
        // a[top]: with P = 2, degree 3 matches top = 6.
        transfer.feedThrough[lane] = degree[0] * P == top ? a[top] : 0;
        // Lanes are only added, so marks already in the mask survive.
        if (ambiguous) refused[lane] = -1;
    }
}
