// The numerical core of the frequency response: one point of a curve (N(w), D(z), the
// sampling correction, gain, phase and group delay) and the sweep over the frequency range.
// Plain data in, plain data out: nothing here draws, reads a form or polls a device.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/extended.h"
#include "base/vocabulary.h"
#include "polynomials/polynomial_store.h"

struct ComplexValue {
    Extended re = 0, im = 0;
};

// Everything one curve of the plot needs. The current curve points at the transfer numerator,
// the store's denominator and the program's sweep arrays; a stored reference at its own copies.
struct ResponseCurve {
    const TransferNumerator* numerator = nullptr;  // a_k of w^k, w = z^(1/P)
    const Polynomial* denominator = nullptr;       // c_i of z^i (its shift is not used)
    int phases = 1;                                // P
    SamplingMode samplingMode = SamplingMode::SampleHold;
    double* gain = nullptr;        // dB, one value per sweep point
    double* phase = nullptr;       // degrees, in [-180, 180)
    double* delay = nullptr;       // seconds
    double* exactDelay = nullptr;  // seconds, ExactGroupDelay; not computed where null
};

// Frequency unit and sampling frequency shared by every curve of a sweep.
struct SweepUnits {
    double samplingFrequencyHz = 1;
    bool hertz = false;  // frequencies in Hz; otherwise in rad/s
};

// The values of one point, kept for the deviation step that follows it.
struct ResponsePoint {
    ComplexValue w, z;  // e^(j theta/P), e^(j theta)
    ComplexValue n, d;  // N(w), D(z)
    ComplexValue h;     // N/D
    ComplexValue g;     // corrected response, after the zero guards
    double gainDb = 0, phaseDegrees = 0;
    // w N'(w) and z D'(z) as (re, im) times scale, summed beside N and D in double precision
    // (enough for the exact delay) when the point was asked for its slopes.
    struct SlopeSum {
        double re = 0, im = 0, scale = 1;  // scale: a power of 2
    };
    bool slopes = false;
    SlopeSum wn, zd;
};

// Normalised frequency theta = omega T of a sweep frequency.
Extended NormalisedFrequency(Extended frequency, const SweepUnits& units);

// sum c_k x^k by Horner's rule from c_degree down to c_0.
ComplexValue EvaluateHorner(const double* coefficients, int degree, ComplexValue x);

// The same on the unit circle, x = e^(j angle), with the low-order zero coefficients c_0..
// c_(t-1) taken out: the sum from c_t up, times x^t (a few products, or e^(j t angle)). The
// sum takes Horner's rule in two chains, the even and the odd terms in x^2, which run side by
// side; a polynomial with few non-zero coefficients among many zeros is summed over those
// alone, from one to the next by the power of x between them.
ComplexValue EvaluateOnCircle(const double* coefficients, int degree, ComplexValue x,
                              Extended angle);

// N/D by the conjugate, N conj(D) / |D|^2, with |D|^2 = 0 taken as 1e-20.
ComplexValue DivideResponse(ComplexValue n, ComplexValue d);

// The correction of the sampling mode applied to H = N/D at theta. feedThrough is the
// numerator's coefficient that reaches the output directly ("none" only).
ComplexValue CorrectSampling(ComplexValue h, SamplingMode mode, Extended theta, int phases,
                             Extended feedThrough);
// The same with w = e^(j theta/P) already at hand.
ComplexValue CorrectSampling(ComplexValue h, SamplingMode mode, Extended theta, ComplexValue w,
                             int phases, Extended feedThrough);

// The direct feed-through coefficient of a curve: a_degree when degree(N) = degree(D) * P.
Extended FeedThrough(const ResponseCurve& curve);

// Replaces an exactly zero or purely imaginary response by a nearby one that has a phase.
ComplexValue GuardResponse(ComplexValue g);

// Gain in dB and phase in degrees in [-180, 180) of a guarded response (gr != 0).
void GainAndPhaseOf(ComplexValue g, double& gainDb, double& phaseDegrees);

// The whole point at one frequency: N, D, H, the correction, the guards, gain and phase, and
// with slopes the sums of the slopes too (which leave the rest bit for bit the same).
// w = e^(j theta/P) comes from UnitCircle, z as w^P.
ResponsePoint ComputeResponsePoint(const ResponseCurve& curve, Extended frequency,
                                   const SweepUnits& units, bool slopes = false);
// The points at frequency[0..count-1], each bit for bit as ComputeResponsePoint gives it, in
// about half the time per point: the points of a batch overlap.
void ComputeResponsePoints(const ResponseCurve& curve, const Extended* frequency, int count,
                           const SweepUnits& units, ResponsePoint* points, bool slopes = false);

// Group delay in seconds between two neighbouring points. The phase difference is reduced
// modulo 180 degrees into [-170, 170], so a sign change of the response adds no spike.
// A zero frequency step gives 0.
double GroupDelay(double previousPhase, double phase, Extended frequency, double previousFrequency,
                  const SweepUnits& units);

// Point i of a curve at a frequency: when i > validCount, computes it and stores gain, phase,
// delay and frequency[i]; returns whether it did (false: the arrays already hold the point).
bool EvaluateCurvePoint(ResponseCurve& curve, double* frequency, int i, Extended f, int validCount,
                        const SweepUnits& units, ResponsePoint* point);

// x p'(x)/p(x), the slope of ln p against ln x, given p(x) as a point evaluated it: one
// Horner pass over k c_k from c_degree down to the lowest nonzero coefficient c_t, times x^t.
// Not defined where p(x) is exactly zero, the zero polynomial included.
struct LogarithmicSlope {
    ComplexValue ratio;
    bool defined = false;
};
LogarithmicSlope LogarithmicSlopeOf(const double* coefficients, int degree, ComplexValue x,
                                    ComplexValue value);

// d(arg G)/d(theta) of a curve's corrected response G at a point evaluated at theta (its w,
// z and H, and its slope sums when it has them; otherwise LogarithmicSlopeOf sums them): Re(w
// N'(w)/N)/P - Re(z D'(z)/D), plus -1/(2P) for the hold of "sample/hold" (its factor's phase is
// -theta/(2P)); for "none", whose feed-through is added outside the hold, the slope of G itself.
// NaN where N (or, for "none", G) or D is exactly zero.
Extended ResponsePhaseSlope(const ResponseCurve& curve, Extended theta, const ResponsePoint& point);

// The group delay in seconds at one point, -d(arg G)/d(omega) = -(d(arg G)/d(theta)) / fs in
// either unit, from the slopes of N and D at the point's w and z rather than a difference
// over the grid. NaN where the phase has no slope (a response or a D exactly zero).
double ExactGroupDelay(const ResponseCurve& curve, Extended frequency, const SweepUnits& units,
                       const ResponsePoint& point);
// Points first..first + count - 1 at the frequencies f[0..count-1], none of them in the arrays
// yet: stored as EvaluateCurvePoint stores each, with the exact delay when the curve has its
// array, computed together by ComputeResponsePoints. points[0..count-1] receives their values.
void EvaluateCurvePoints(ResponseCurve& curve, double* frequency, int first, const Extended* f,
                         int count, const SweepUnits& units, ResponsePoint* points);

// The frequency grid of a sweep: S segments from fmin to fmax, S + 1 points.
struct SweepGrid {
    Extended fmin = 0, fmax = 1;
    int segments = 1;
    bool logScale = false;
};

// The step between points: the factor (fmax/fmin)^(1/S) (log) or the increment (linear).
Extended SweepStep(const SweepGrid& grid);

// The frequencies of points 0..S, as RunSweep steps through them.
std::vector<Extended> SweepFrequencies(const SweepGrid& grid);

// Progress of the sweep, kept between sweeps.
struct SweepCounters {
    int validCount = -1;  // highest point whose values are in the arrays; -1: none
    int pointIndex = 0;   // the point being evaluated; afterwards the last one evaluated
};

// Runs the points 0..S in order, calling point(i, f) for each. After every point,
// keyWaiting() may stop the sweep; the points evaluated so far stay valid.
void RunSweep(const SweepGrid& grid, SweepCounters& counters,
              const std::function<void(int, Extended)>& point,
              const std::function<bool()>& keyWaiting);
