// The numerical core of the frequency response.
#include "responses/frequency_response.h"

#include <cmath>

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
