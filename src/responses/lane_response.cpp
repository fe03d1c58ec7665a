// The lane frequency response: power tables per sweep, sums per point.
#include "responses/lane_response.h"

#include <cmath>

namespace {

// (1 - e^(-jx))/(jx) divided by P: the zero-order hold of one phase interval.
ComplexValue HoldOfOnePhase(Extended x, int phases) {
    // Both quotients below are 0/0 at x = 0, so their limits are returned directly: 1/P for the
    // real part and 0 for the imaginary part, for example {0.5, 0} with two phases.
    if (x == 0) return {1.0L / phases, 0};
    return {std::sin(x) / (x * phases), (std::cos(x) - 1) / (x * phases)};
}

}  // namespace

// `powers` must cover the highest index EvaluateLaneSweep reads, which it does not check: the
// numerator needs one entry per coefficient, the denominator (size - 1) * P + 1. With P = 2 and
// four denominator coefficients that is power 6, so at least 7 entries per point.
LaneSweepPlan MakeLaneSweepPlan(const std::vector<Extended>& frequencies, const SweepUnits& units,
                                int P, int powers, SamplingMode mode) {
    LaneSweepPlan plan;
    plan.points = static_cast<int>(frequencies.size());
    plan.P = P;
    plan.powers = powers;
    plan.mode = mode;
    plan.cosine.resize(static_cast<std::size_t>(plan.points) * powers);
    plan.sine.resize(static_cast<std::size_t>(plan.points) * powers);
    plan.holdRe.resize(plan.points);
    plan.holdIm.resize(plan.points);
    for (int p = 0; p < plan.points; ++p) {
        // Dividing by P gives the angle of w; w^P then has the full normalised angle, which is why
        // the denominator can share this table.
        const Extended x = NormalisedFrequency(frequencies[p], units) / P;
        // Powers by products in extended precision: far below a double's rounding at the
        // highest power the store can hold.
        const Extended wRe = std::cos(x), wIm = std::sin(x);
        Extended re = 1, im = 0;
        for (int i = 0; i < powers; ++i) {
            plan.cosine[static_cast<std::size_t>(p) * powers + i] = static_cast<double>(re);
            plan.sine[static_cast<std::size_t>(p) * powers + i] = static_cast<double>(im);
            // The new real part waits in `next` because the imaginary update on the following line
            // still needs the old one.
            const Extended next = re * wRe - im * wIm;
            im = re * wIm + im * wRe;
            re = next;
        }
        ComplexValue hold = HoldOfOnePhase(x, P);
        // Multiplying by w = e^(jx) turns the factor 1 - e^(-jx) of the hold into e^(jx) - 1. At x
        // = 0 it changes nothing.
        if (mode == SamplingMode::None)
            hold = {hold.re * wRe - hold.im * wIm, hold.re * wIm + hold.im * wRe};
        plan.holdRe[p] = static_cast<double>(hold.re);
        plan.holdIm[p] = static_cast<double>(hold.im);
    }
    return plan;
}

void EvaluateLaneSweep(const LaneSweepPlan& plan, const LaneTransfer& transfer,
                       const std::array<double*, LaneCount>& gain,
                       const std::array<double*, LaneCount>& phase, Lane& worst, LaneMask& refused,
                       const std::array<double*, LaneCount>* condition) {
    const int P = plan.P;
    // Sums over the whole arrays, not up to the lanes' degrees: no lane's result depends on
    // another's.
    const int numeratorSize = static_cast<int>(transfer.numerator.size());
    const int denominatorSize = static_cast<int>(transfer.denominator.size());
    // `worst` starts afresh on each call, but `refused` is only ever added to, so the caller has
    // to clear it beforehand.
    worst = Lane{};
    for (int p = 0; p < plan.points; ++p) {
        const double* cosine = plan.cosine.data() + static_cast<std::size_t>(p) * plan.powers;
        const double* sine = plan.sine.data() + static_cast<std::size_t>(p) * plan.powers;
        LaneComplex n;
        for (int i = 0; i < numeratorSize; ++i) {
            const Lane a = transfer.numerator[i];
            n.re += a * cosine[i];
            n.im += a * sine[i];
        }
        LaneComplex d;
        for (int i = 0; i < denominatorSize; ++i) {
            const Lane c = transfer.denominator[i];
            // The denominator is a polynomial in z = w^P, so coefficient i takes table entry i *
            // P: with P = 3, coefficient 2 uses w^6.
            d.re += c * cosine[i * P];
            d.im += c * sine[i * P];
        }
        const Lane factor =
            transfer.numeratorScale / Magnitude(n) + transfer.denominatorScale / Magnitude(d);
        worst = Max(worst, factor);
        if (condition != nullptr)
            for (int lane = 0; lane < LaneCount; ++lane) (*condition)[lane][p] = factor[lane];
        // N/D is formed as N conj(D) / |D|^2. A lane with D = 0 becomes NaN here and is caught by
        // the finiteness test below, without disturbing the other lanes.
        const Lane norm = d.re * d.re + d.im * d.im;
        const LaneComplex h{(n.re * d.re + n.im * d.im) / norm, (n.im * d.re - n.re * d.im) / norm};
        LaneComplex g;
        switch (plan.mode) {
            case SamplingMode::SampleHold:
                g = Times(h, plan.holdRe[p], plan.holdIm[p]);
                break;
            case SamplingMode::Impulse:
                g = {h.re / P, h.im / P};
                break;
            case SamplingMode::None:
                // The feed-through does not pass the hold: it is taken out of h first and added
                // back afterwards with the weight 1/P alone.
                g = Times({h.re - transfer.feedThrough, h.im}, plan.holdRe[p], plan.holdIm[p]);
                g.re += transfer.feedThrough / P;
                break;
        }
        for (int lane = 0; lane < LaneCount; ++lane) {
            double re = g.re[lane], im = g.im[lane];
            // As GuardResponse: a response without a phase gets one.
            if (re == 0) {
                // The order matters: im must be non-zero before re is derived from it. A zero
                // response becomes im = 1e-11, re = 1e-22, which gives about -220 dB and 90
                // degrees instead of a logarithm of zero.
                if (im == 0) im = 1e-11;
                re = 1e-11 * im;
            }
            // The logarithm takes the squared magnitude, so no square root is needed: |g| = 0.1
            // gives ln(0.01) * 4.342944819 = -20 dB.
            const double gainDb = std::log(re * re + im * im) * 4.342944819;
            double phaseDegrees = std::atan(im / re) * 57.29577951;
            // atan covers just the right half plane. For (-1, 1) it gives -45, corrected to 135;
            // for (-1, 0) the correction is -180, which keeps 180 itself out of the range.
            if (re < 0) phaseDegrees += im > 0 ? 180 : -180;
            if (!std::isfinite(gainDb) || !std::isfinite(phaseDegrees)) refused[lane] = -1;
            gain[lane][p] = gainDb;
            phase[lane][p] = phaseDegrees;
        }
    }
}
