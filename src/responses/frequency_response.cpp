// The numerical core of the frequency response.
#include "responses/frequency_response.h"

#include <cmath>
#include <limits>

#include "base/number_text.h"

namespace {

constexpr Extended Pi = 3.14159265358979323846264338327950288L;

// Exactly zero when a factor is exactly zero, so a zero response stays exactly zero.
ComplexValue Multiply(ComplexValue a, ComplexValue b) {
    if ((a.re == 0 && a.im == 0) || (b.re == 0 && b.im == 0)) return {};
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The zero-order hold of one phase interval, (1 - e^(-jx))/(jx), divided by P.
ComplexValue HoldOfOnePhase(Extended x, int phases) {
    if (x == 0) return {1.0L / phases, 0};
    return {std::sin(x) / (x * phases), (std::cos(x) - 1) / (x * phases)};
}

}  // namespace

Extended NormalisedFrequency(Extended frequency, const SweepUnits& units) {
    Extended theta = frequency / units.samplingFrequencyHz;
    if (units.hertz) theta = 2 * Pi * theta;
    return theta;
}

ComplexValue EvaluateHorner(const double* coefficients, int degree, ComplexValue x) {
    ComplexValue v;
    for (int k = degree; k >= 0; --k) {
        const Extended re = v.re * x.re - v.im * x.im + coefficients[k];
        v.im = v.re * x.im + v.im * x.re;
        v.re = re;
    }
    return v;
}

ComplexValue EvaluateOnCircle(const double* coefficients, int degree, ComplexValue x,
                              Extended angle) {
    int low = 0;
    while (low <= degree && coefficients[low] == 0) ++low;
    if (low == 0) return EvaluateHorner(coefficients, degree, x);
    if (low > degree) return {};
    const ComplexValue v = EvaluateHorner(coefficients + low, degree - low, x);
    const Extended re = std::cos(low * angle), im = std::sin(low * angle);
    return {v.re * re - v.im * im, v.re * im + v.im * re};
}

ComplexValue DivideResponse(ComplexValue n, ComplexValue d) {
    if (d.re == 0 || d.im == 0) {
        Extended q = d.re * d.re + d.im * d.im;
        if (q == 0) q = 1e-20L;
        return {(n.re * d.re + n.im * d.im) / q, (n.im * d.re - n.re * d.im) / q};
    }
    const Extended s = d.re / d.im + d.im / d.re;
    return {(n.re / d.im + n.im / d.re) / s, (n.im / d.im - n.re / d.re) / s};
}

ComplexValue CorrectSampling(ComplexValue h, SamplingMode mode, Extended theta, int phases,
                             Extended feedThrough) {
    const Extended x = theta / phases;
    switch (mode) {
        case SamplingMode::SampleHold:
            return Multiply(h, HoldOfOnePhase(x, phases));
        case SamplingMode::Impulse:
            return {h.re / phases, h.im / phases};
        case SamplingMode::None: {
            // The feed-through reaches the output unheld; the rest is held for one phase
            // interval and delayed by it (the factor w).
            const ComplexValue w{std::cos(x), std::sin(x)};
            const ComplexValue held = Multiply(HoldOfOnePhase(x, phases), w);
            ComplexValue g = Multiply({h.re - feedThrough, h.im}, held);
            g.re += feedThrough / phases;
            return g;
        }
    }
    return h;
}

Extended FeedThrough(const ResponseCurve& curve) {
    const int numeratorDegree = curve.numerator->degree;
    if (curve.denominator->degree * curve.phases != numeratorDegree) return 0;
    return curve.numerator->a[numeratorDegree];
}

ComplexValue GuardResponse(ComplexValue g) {
    if (g.re == 0) {
        if (g.im == 0) g.im = 1e-11L;
        g.re = 1e-11L * g.im;
    }
    return g;
}

void GainAndPhaseOf(ComplexValue g, double& gainDb, double& phaseDegrees) {
    const GainAndPhase gp = GainPhase(static_cast<double>(g.re), static_cast<double>(g.im));
    gainDb = gp.gainDb;
    phaseDegrees = gp.phaseDegrees;
}

ResponsePoint ComputeResponsePoint(const ResponseCurve& curve, Extended frequency,
                                   const SweepUnits& units) {
    ResponsePoint p;
    const Extended theta = NormalisedFrequency(frequency, units);
    const Extended x = theta / curve.phases;
    p.w = {std::cos(x), std::sin(x)};
    p.n = EvaluateOnCircle(curve.numerator->a.data(), curve.numerator->degree, p.w, x);
    p.z = {std::cos(theta), std::sin(theta)};
    p.d = EvaluateOnCircle(curve.denominator->coefficients, curve.denominator->degree, p.z, theta);
    p.h = DivideResponse(p.n, p.d);
    const Extended feedThrough = curve.samplingMode == SamplingMode::None ? FeedThrough(curve) : 0;
    p.g = GuardResponse(CorrectSampling(p.h, curve.samplingMode, theta, curve.phases, feedThrough));
    GainAndPhaseOf(p.g, p.gainDb, p.phaseDegrees);
    return p;
}

double GroupDelay(double previousPhase, double phase, Extended frequency, double previousFrequency,
                  const SweepUnits& units) {
    Extended d = static_cast<Extended>(previousPhase) - phase;
    while (d > 170) d -= 180;
    while (d < -170) d += 180;
    const Extended step = frequency - previousFrequency;
    if (step == 0) return 0;  // an empty range: no slope to measure
    Extended delay = (0.017453292519943295L * d) / step;
    if (units.hertz) delay /= 2 * Pi;
    return static_cast<double>(delay);
}

bool EvaluateCurvePoint(ResponseCurve& curve, double* frequency, int i, Extended f, int validCount,
                        const SweepUnits& units, ResponsePoint* point) {
    if (i <= validCount) return false;
    const ResponsePoint p = ComputeResponsePoint(curve, f, units);
    curve.gain[i] = p.gainDb;
    curve.phase[i] = p.phaseDegrees;
    curve.delay[i] =
        i > 0 ? GroupDelay(curve.phase[i - 1], p.phaseDegrees, f, frequency[i - 1], units) : 0;
    frequency[i] = static_cast<double>(f);
    if (point) *point = p;
    return true;
}

Extended SweepStep(const SweepGrid& grid) {
    if (grid.logScale) return std::exp(std::log(grid.fmax / grid.fmin) / grid.segments);
    return (grid.fmax - grid.fmin) / grid.segments;
}

void RunSweep(const SweepGrid& grid, SweepCounters& counters,
              const std::function<void(int, Extended)>& point,
              const std::function<bool()>& keyWaiting) {
    const Extended m = SweepStep(grid);
    Extended f = grid.fmin;
    int& i = counters.pointIndex;
    i = 0;
    for (;;) {
        point(i, f);
        if (keyWaiting && keyWaiting()) {
            if (i > counters.validCount) counters.validCount = i;
            return;
        }
        f = grid.logScale ? f * m : f + m;
        ++i;
        if (i > grid.segments) {
            i = grid.segments;
            counters.validCount = i;
            return;
        }
    }
}

// ---------------------------------------------------------------- exact group delay

namespace {

constexpr Extended NotANumber = std::numeric_limits<Extended>::quiet_NaN();

bool IsZero(ComplexValue v) {
    return v.re == 0 && v.im == 0;
}

ComplexValue Times(ComplexValue a, ComplexValue b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// sin(u)/u and its derivative (u cos u - sin u)/u^2; below |u| = 1 the derivative is summed
// from its series, sum over k >= 1 of (-1)^k 2k u^(2k-1)/(2k+1)!, where the quotient cancels.
void Sinc(Extended u, Extended& value, Extended& slope) {
    if (std::fabs(u) >= 1) {
        value = std::sin(u) / u;
        slope = (u * std::cos(u) - std::sin(u)) / (u * u);
        return;
    }
    value = u == 0 ? 1 : std::sin(u) / u;
    slope = 0;
    Extended term = u;  // u^(2k-1)/(2k+1)! times (-1)^k, from k = 1
    for (int k = 1; k <= 14; ++k) {
        term *= (k == 1 ? -1.0L / 6 : -u * u / ((2 * k) * (2 * k + 1)));
        slope += 2 * k * term;
    }
}

// d(arg G)/d(theta) for "none": G = (H - c) K + c/P with K = F w = e^(jx/2) sinc(x/2)/P,
// x = theta/P, so G' = H' K + (H - c) K', H' = j H (w N'/(P N) - z D'/D).
Extended UnheldPhaseSlope(const ResponseCurve& curve, Extended theta, ComplexValue h,
                          ComplexValue logSlope) {
    const int P = curve.phases;
    const Extended c = FeedThrough(curve);
    const Extended x = theta / P;
    const ComplexValue hl = Times(h, logSlope);
    const ComplexValue dh{-hl.im, hl.re};
    Extended sinc = 0, sincSlope = 0;
    Sinc(x / 2, sinc, sincSlope);
    const ComplexValue half{std::cos(x / 2) / P, std::sin(x / 2) / P};
    const ComplexValue k{half.re * sinc, half.im * sinc};
    // K' = (1/P) e^(jx/2)/P (j sinc/2 + sinc'/2)
    const ComplexValue dk = Times(half, {sincSlope / (2 * P), sinc / (2 * P)});
    const ComplexValue held{h.re - c, h.im};
    ComplexValue g = Times(held, k);
    g.re += c / P;
    if (IsZero(g)) return NotANumber;
    const ComplexValue a = Times(dh, k), b = Times(held, dk);
    const ComplexValue dg{a.re + b.re, a.im + b.im};
    // Im(G'/G)
    return (dg.im * g.re - dg.re * g.im) / (g.re * g.re + g.im * g.im);
}

}  // namespace

LogarithmicSlope LogarithmicSlopeOf(const double* coefficients, int degree, ComplexValue x,
                                    ComplexValue value) {
    if (IsZero(value)) return {};
    int low = 0;
    while (low <= degree && coefficients[low] == 0) ++low;
    if (low > degree) return {};
    // x p'(x) = x^low sum over k >= low of k c_k x^(k - low)
    ComplexValue v;
    for (int k = degree; k >= low; --k) {
        v = Times(v, x);
        v.re += static_cast<Extended>(k) * coefficients[k];
    }
    // x^low by squaring: a few products where a sine and a cosine would cost more.
    ComplexValue power{1, 0}, square = x;
    for (int t = low; t > 0; t >>= 1) {
        if (t & 1) power = Times(power, square);
        square = Times(square, square);
    }
    const ComplexValue top = Times(v, power);
    const Extended m = value.re * value.re + value.im * value.im;
    return {
        {(top.re * value.re + top.im * value.im) / m, (top.im * value.re - top.re * value.im) / m},
        true};
}

Extended ResponsePhaseSlope(const ResponseCurve& curve, Extended theta,
                            const ResponsePoint& point) {
    const LogarithmicSlope n =
        LogarithmicSlopeOf(curve.numerator->a.data(), curve.numerator->degree, point.w, point.n);
    const LogarithmicSlope d = LogarithmicSlopeOf(curve.denominator->coefficients,
                                                  curve.denominator->degree, point.z, point.d);
    if (!d.defined || !n.defined) return NotANumber;
    const int P = curve.phases;
    const ComplexValue logSlope{n.ratio.re / P - d.ratio.re, n.ratio.im / P - d.ratio.im};
    if (curve.samplingMode == SamplingMode::None)
        return UnheldPhaseSlope(curve, theta, point.h, logSlope);
    const Extended hold = curve.samplingMode == SamplingMode::SampleHold ? -0.5L / P : 0;
    return logSlope.re + hold;
}

double ExactGroupDelay(const ResponseCurve& curve, Extended frequency, const SweepUnits& units,
                       const ResponsePoint& point) {
    const Extended slope = ResponsePhaseSlope(curve, NormalisedFrequency(frequency, units), point);
    if (std::isnan(slope)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(-slope / units.samplingFrequencyHz);
}
