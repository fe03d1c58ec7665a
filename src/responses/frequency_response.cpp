// The numerical core of the frequency response.
#include "responses/frequency_response.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/number_text.h"
#include "base/unit_circle.h"

namespace {

// The pieces of a point are inlined into it: extended values handed from function to function
// go through memory, which costs more than the arithmetic of a small circuit's point.
#define Inline [[gnu::always_inline]] inline

constexpr Extended Pi = 3.14159265358979323846264338327950288L;
constexpr int SmallPower = 32;

// Exactly zero when a factor is exactly zero, so a zero response stays exactly zero.
Inline ComplexValue Multiply(ComplexValue a, ComplexValue b) {
    if ((a.re == 0 && a.im == 0) || (b.re == 0 && b.im == 0)) return {};
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Inline ComplexValue OnCircle(Extended angle) {
    const Complex v = UnitCircle(angle);
    return {v.re, v.im};
}

// The zero-order hold of one phase interval, (1 - e^(-jx))/(jx), divided by P; w = e^(jx).
Inline ComplexValue HoldOfOnePhase(Extended x, ComplexValue w, int phases) {
    if (x == 0) return {1.0L / phases, 0};
    const Extended r = 1 / (x * phases);
    return {w.im * r, (w.re - 1) * r};
}

// x^p by squaring: at most 2 log2(p) roundings.
Inline ComplexValue Power(ComplexValue x, int p) {
    ComplexValue result{1, 0};
    bool first = true;
    for (;;) {
        if (p & 1) {
            if (first) {
                result = x;
                first = false;
            } else {
                result = {result.re * x.re - result.im * x.im, result.re * x.im + result.im * x.re};
            }
        }
        p >>= 1;
        if (p == 0) return result;
        x = {x.re * x.re - x.im * x.im, 2 * x.re * x.im};
    }
}

// The number of exactly zero coefficients c_0, c_1, ... below the first non-zero one (a
// negative zero counts), up to degree + 1. Eight at a time: a transfer numerator of many
// phases has hundreds of them.
Inline int LowZeros(const double* c, int degree) {
    int low = 0;
    for (; low + 8 <= degree + 1; low += 8) {
        std::uint64_t any = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, c + low + i, sizeof bits);
            any |= bits << 1;  // without the sign
        }
        if (any != 0) break;
    }
    while (low <= degree && c[low] == 0) ++low;
    return low;
}

// sum c_k x^k, k = 0..degree, as E(x^2) + x O(x^2) with E and O the even and odd terms:
// two independent chains of Horner's rule, each over half the coefficients.
template <typename Coefficient>
Inline ComplexValue HornerInTwoChains(const Coefficient* c, int degree, ComplexValue x) {
    if (degree < 2) {
        if (degree < 1) return {c[0], 0};
        return {c[0] + c[1] * x.re, c[1] * x.im};
    }
    const ComplexValue x2{x.re * x.re - x.im * x.im, 2 * x.re * x.im};
    Extended evenRe = 0, evenIm = 0, oddRe = 0, oddIm = 0;
    int k = degree;
    if (degree % 2 == 0) {
        evenRe = c[degree];
        k = degree - 1;
    }
    // c_k to the odd chain, c_(k-1) to the even one; a coefficient joins the product that
    // does not wait for the previous step, which shortens each step's chain.
    for (; k >= 1; k -= 2) {
        const Extended o = oddRe * x2.re - (oddIm * x2.im - c[k]);
        oddIm = oddRe * x2.im + oddIm * x2.re;
        oddRe = o;
        const Extended e = evenRe * x2.re - (evenIm * x2.im - c[k - 1]);
        evenIm = evenRe * x2.im + evenIm * x2.re;
        evenRe = e;
    }
    return {evenRe + (oddRe * x.re - oddIm * x.im), evenIm + (oddRe * x.im + oddIm * x.re)};
}

Inline Extended Normalised(Extended frequency, const SweepUnits& units) {
    Extended theta = frequency * (1 / static_cast<Extended>(units.samplingFrequencyHz));
    if (units.hertz) theta = 2 * Pi * theta;
    return theta;
}

// x^p on the unit circle, x = e^(j angle): a few products for a small power, another point
// of the circle for a large one.
Inline ComplexValue PowerOnCircle(ComplexValue x, int p, Extended angle) {
    return p <= SmallPower ? Power(x, p) : OnCircle(p * angle);
}

// How a polynomial is summed on the unit circle, decided once for a batch of points from its
// coefficients: the low-order zeros are taken out, and a polynomial with few non-zero
// coefficients among many zeros is summed over those alone, from one to the next by the
// power of x between them.
struct CircleSum {
    const double* c = nullptr;
    int low = 0, degree = 0;  // c_low .. c_degree; low > degree: the zero polynomial
    bool sparse = false;
    int terms = 0;                         // sparse: the non-zero coefficients,
    std::array<int, TransferCapacity> at;  // their powers, highest first (filled up to terms)
    // With slopes, k c_k / 2^e for k = low..degree, 2^e about the largest |c_k|: the slope
    // sums only feed the exact delay, for which a double's precision is enough, and scaled
    // they neither overflow nor lose the small coefficients of a tiny polynomial.
    std::array<double, TransferCapacity> weighted;
    double slopeScale = 1;  // 2^e
};

// The products PowerOnCircle takes for x^p, a point of the circle counting as six.
Inline int PowerCost(int p) {
    if (p <= 1) return 0;
    if (p > SmallPower) return 6;
    return std::bit_width(static_cast<unsigned>(p)) + std::popcount(static_cast<unsigned>(p)) - 2;
}

Inline void PrepareSum(CircleSum& s, const double* c, int degree, bool slopes) {
    s.c = c;
    s.degree = degree;
    s.low = LowZeros(c, degree);
    s.terms = 0;
    s.at[0] = s.low;  // read only when there is a term; set for the compiler's sake
    // In products: a step of either sum is about one, and the sparse sum adds the powers
    // between its terms.
    int sparseCost = 0;
    for (int k = degree; k >= s.low; --k) {
        if (c[k] == 0) continue;
        sparseCost += 1 + (s.terms > 0 ? PowerCost(s.at[s.terms - 1] - k) : 0);
        s.at[s.terms++] = k;
    }
    s.sparse = sparseCost < s.degree - s.low + 1;
    if (!slopes || s.low > degree) return;
    double largest = 0;
    for (int k = s.low; k <= degree; ++k) largest = std::max(largest, std::fabs(c[k]));
    const int e = std::ilogb(largest);
    s.slopeScale = std::ldexp(1.0, e);
    for (int k = s.low; k <= degree; ++k) s.weighted[k] = k * std::ldexp(c[k], -e);
}

Inline ComplexValue Rotate(ComplexValue v, ComplexValue t) {
    return {v.re * t.re - v.im * t.im, v.re * t.im + v.im * t.re};
}

// The low-order zeros' factor x^low of a sum.
Inline ComplexValue TimesLowPower(const CircleSum& s, ComplexValue v, ComplexValue x,
                                  Extended angle) {
    if (s.low == 0) return v;
    return Rotate(v, PowerOnCircle(x, s.low, angle));
}

// sum c_k x^k, x = e^(j angle), by Horner's rule over c_low..c_degree.
Inline ComplexValue DenseSum(const CircleSum& s, ComplexValue x, Extended angle) {
    if (s.low > s.degree) return {};
    return TimesLowPower(s, HornerInTwoChains(s.c + s.low, s.degree - s.low, x), x, angle);
}

// The same over the non-zero coefficients alone, from one to the next by the power between.
Inline ComplexValue SparseSum(const CircleSum& s, ComplexValue x, Extended angle) {
    ComplexValue v{s.c[s.at[0]], 0};
    for (int t = 1; t < s.terms; ++t) {
        const int gap = s.at[t - 1] - s.at[t];
        const ComplexValue step = gap == 1 ? x : PowerOnCircle(x, gap, angle);
        const Extended re = v.re * step.re - (v.im * step.im - s.c[s.at[t]]);
        v.im = v.re * step.im + v.im * step.re;
        v.re = re;
    }
    return TimesLowPower(s, v, x, angle);
}

Inline ComplexValue SumOnCircle(const CircleSum& s, ComplexValue x, Extended angle) {
    return s.sparse ? SparseSum(s, x, angle) : DenseSum(s, x, angle);
}

// A sum, bit for bit as the functions above give it, and its slope sum x p'(x) = sum k c_k
// x^k, both stored where they belong: values handed back in a pair would go through memory.
Inline void TimesLowPowers(const CircleSum& s, ComplexValue v, double re, double im, ComplexValue x,
                           Extended angle, ComplexValue& value, ResponsePoint::SlopeSum& slope) {
    slope.scale = s.slopeScale;
    if (s.low == 0) {
        value = v;
        slope.re = re;
        slope.im = im;
        return;
    }
    const ComplexValue t = PowerOnCircle(x, s.low, angle);
    value = Rotate(v, t);
    const double tr = static_cast<double>(t.re), ti = static_cast<double>(t.im);
    slope.re = re * tr - im * ti;
    slope.im = re * ti + im * tr;
}

// The slope sum by Horner's rule over k c_k, a chain of its own beside the value's, in
// double precision.
Inline void DenseSums(const CircleSum& s, ComplexValue x, Extended angle, ComplexValue& value,
                      ResponsePoint::SlopeSum& slope) {
    if (s.low > s.degree) {
        value = {};
        slope = {};
        return;
    }
    const double xr = static_cast<double>(x.re), xi = static_cast<double>(x.im);
    double re = 0, im = 0;
    for (int k = s.degree; k >= s.low; --k) {
        const double r = re * xr - im * xi + s.weighted[k];
        im = re * xi + im * xr;
        re = r;
    }
    TimesLowPowers(s, HornerInTwoChains(s.c + s.low, s.degree - s.low, x), re, im, x, angle, value,
                   slope);
}

// The slope sum in the same steps as the sum, in double precision.
Inline void SparseSums(const CircleSum& s, ComplexValue x, Extended angle, ComplexValue& value,
                       ResponsePoint::SlopeSum& slope) {
    ComplexValue v{s.c[s.at[0]], 0};
    double wr = s.weighted[s.at[0]], wi = 0;
    for (int t = 1; t < s.terms; ++t) {
        const int gap = s.at[t - 1] - s.at[t];
        const ComplexValue step = gap == 1 ? x : PowerOnCircle(x, gap, angle);
        const Extended re = v.re * step.re - (v.im * step.im - s.c[s.at[t]]);
        v.im = v.re * step.im + v.im * step.re;
        v.re = re;
        const double sr = static_cast<double>(step.re), si = static_cast<double>(step.im);
        const double r = wr * sr - wi * si + s.weighted[s.at[t]];
        wi = wr * si + wi * sr;
        wr = r;
    }
    TimesLowPowers(s, v, wr, wi, x, angle, value, slope);
}

// The sums of one polynomial over a batch of points, each sum with its slope sum when asked.
// x: the point's w or z; value, slope: its N and w N'(w) or D and z D'(z).
template <bool Slopes, bool Sparse>
Inline void SumLoop(const CircleSum& s, ResponsePoint* p, int n, ComplexValue ResponsePoint::*x,
                    const Extended* angle, ComplexValue ResponsePoint::*value,
                    ResponsePoint::SlopeSum ResponsePoint::*slope) {
    for (int i = 0; i < n; ++i) {
        if constexpr (!Slopes)
            p[i].*value = Sparse ? SparseSum(s, p[i].*x, angle[i]) : DenseSum(s, p[i].*x, angle[i]);
        else if constexpr (Sparse)
            SparseSums(s, p[i].*x, angle[i], p[i].*value, p[i].*slope);
        else
            DenseSums(s, p[i].*x, angle[i], p[i].*value, p[i].*slope);
    }
}

// Dense and sparse sums in loops of their own: each loop stays small.
template <bool Slopes>
Inline void SumBatch(const CircleSum& s, ResponsePoint* p, int n, ComplexValue ResponsePoint::*x,
                     const Extended* angle, ComplexValue ResponsePoint::*value,
                     ResponsePoint::SlopeSum ResponsePoint::*slope) {
    if (s.sparse)
        SumLoop<Slopes, true>(s, p, n, x, angle, value, slope);
    else
        SumLoop<Slopes, false>(s, p, n, x, angle, value, slope);
}

// N conj(D) / |D|^2 with one division. |D|^2 cannot overflow nor underflow here: D is a sum
// of double coefficients times points of the unit circle, far inside the extended range.
Inline ComplexValue Divide(ComplexValue n, ComplexValue d) {
    Extended q = d.re * d.re + d.im * d.im;
    if (q == 0) q = 1e-20L;
    const Extended r = 1 / q;
    return {(n.re * d.re + n.im * d.im) * r, (n.im * d.re - n.re * d.im) * r};
}

// x = theta/P, w = e^(jx).
Inline ComplexValue Correct(ComplexValue h, SamplingMode mode, Extended x, ComplexValue w,
                            int phases, Extended feedThrough) {
    switch (mode) {
        case SamplingMode::SampleHold:
            return Multiply(h, HoldOfOnePhase(x, w, phases));
        case SamplingMode::Impulse:
            return {h.re / phases, h.im / phases};
        case SamplingMode::None: {
            // The feed-through reaches the output unheld; the rest is held for one phase
            // interval and delayed by it (the factor w).
            const ComplexValue held = Multiply(HoldOfOnePhase(x, w, phases), w);
            ComplexValue g = Multiply({h.re - feedThrough, h.im}, held);
            g.re += feedThrough / phases;
            return g;
        }
    }
    return h;
}

Inline ComplexValue Guard(ComplexValue g) {
    if (g.re == 0) {
        if (g.im == 0) g.im = 1e-11L;
        g.re = 1e-11L * g.im;
    }
    return g;
}

// Re(w N'(w)/N)/P - Re(z D'(z)/D) and the hold's slope from a point's slope sums, with one
// division: the sweep's delay where the response is held or sampled.
Inline Extended HeldPhaseSlope(const ResponseCurve& curve, const ResponsePoint& point) {
    const ComplexValue n = point.n, d = point.d;
    if ((n.re == 0 && n.im == 0) || (d.re == 0 && d.im == 0))
        return std::numeric_limits<Extended>::quiet_NaN();
    const Extended P = curve.phases;
    const Extended nn = n.re * n.re + n.im * n.im, dd = d.re * d.re + d.im * d.im;
    const Extended a = (point.wn.re * n.re + point.wn.im * n.im) * point.wn.scale;
    const Extended b = (point.zd.re * d.re + point.zd.im * d.im) * point.zd.scale;
    const Extended hold = curve.samplingMode == SamplingMode::SampleHold ? -0.5L / P : 0;
    return (a * dd - P * b * nn) / (P * nn * dd) + hold;
}

// The same as a delay in seconds, -slope / fs; NaN where it is not defined.
Inline double HeldDelay(const ResponseCurve& curve, const ResponsePoint& point,
                        const SweepUnits& units) {
    const Extended slope = HeldPhaseSlope(curve, point);
    if (std::isnan(slope)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(-slope / units.samplingFrequencyHz);
}

}  // namespace

Extended NormalisedFrequency(Extended frequency, const SweepUnits& units) {
    return Normalised(frequency, units);
}

ComplexValue EvaluateHorner(const double* coefficients, int degree, ComplexValue x) {
    ComplexValue v;
    for (int k = degree; k >= 0; --k) {
        // Held in a temporary because the imaginary part below still needs the old v.re.
        const Extended re = v.re * x.re - v.im * x.im + coefficients[k];
        v.im = v.re * x.im + v.im * x.re;
        v.re = re;
    }
    return v;
}

ComplexValue EvaluateOnCircle(const double* coefficients, int degree, ComplexValue x,
                              Extended angle) {
    CircleSum sum;
    PrepareSum(sum, coefficients, degree, false);
    return SumOnCircle(sum, x, angle);
}

ComplexValue DivideResponse(ComplexValue n, ComplexValue d) {
    return Divide(n, d);
}

ComplexValue CorrectSampling(ComplexValue h, SamplingMode mode, Extended theta, int phases,
                             Extended feedThrough) {
    const Extended x = theta / phases;
    return Correct(h, mode, x, OnCircle(x), phases, feedThrough);
}

ComplexValue CorrectSampling(ComplexValue h, SamplingMode mode, Extended theta, ComplexValue w,
                             int phases, Extended feedThrough) {
    return Correct(h, mode, theta / phases, w, phases, feedThrough);
}

Extended FeedThrough(const ResponseCurve& curve) {
    const int numeratorDegree = curve.numerator->degree;
    // Since w^P = z, the denominator's degree counts P times in w: with 2 phases and degree 3,
    // only a numerator of degree 6 has a feed-through. Its leading coefficient is returned
    // undivided, which presumes a leading 1 in the denominator.
    if (curve.denominator->degree * curve.phases != numeratorDegree) return 0;
    return curve.numerator->a[numeratorDegree];
}

ComplexValue GuardResponse(ComplexValue g) {
    return Guard(g);
}

void GainAndPhaseOf(ComplexValue g, double& gainDb, double& phaseDegrees) {
    const GainAndPhase gp = GainPhase(static_cast<double>(g.re), static_cast<double>(g.im));
    gainDb = gp.gainDb;
    phaseDegrees = gp.phaseDegrees;
}

ResponsePoint ComputeResponsePoint(const ResponseCurve& curve, Extended frequency,
                                   const SweepUnits& units, bool slopes) {
    ResponsePoint p;
    ComputeResponsePoints(curve, &frequency, 1, units, &p, slopes);
    return p;
}

namespace {

// ComputeResponsePoints, compiled apart with the slope sums and without them.
template <bool Slopes>
Inline void ResponsePoints(const ResponseCurve& curve, const Extended* frequency, int count,
                           const SweepUnits& units, ResponsePoint* points) {
    constexpr bool slopes = Slopes;
    // Each stage runs over a batch of points before the next one starts: a point is one long
    // chain of dependent operations, and the points of a batch are independent.
    constexpr int Batch = 16;
    Extended theta[Batch], x[Batch];
    const TransferNumerator& numerator = *curve.numerator;
    const Polynomial& denominator = *curve.denominator;
    CircleSum numeratorSum, denominatorSum;
    PrepareSum(numeratorSum, numerator.a.data(), numerator.degree, slopes);
    PrepareSum(denominatorSum, denominator.coefficients, denominator.degree, slopes);
    const Extended feedThrough = curve.samplingMode == SamplingMode::None ? FeedThrough(curve) : 0;
    const Extended perPhase = 1.0L / curve.phases;
    for (int start = 0; start < count; start += Batch) {
        const int n = std::min(Batch, count - start);
        ResponsePoint* p = points + start;
        for (int i = 0; i < n; ++i) {
            theta[i] = Normalised(frequency[start + i], units);
            x[i] = theta[i] * perPhase;
            p[i].w = OnCircle(x[i]);  // one unit-circle point per frequency; z = w^P
        }
        SumBatch<Slopes>(numeratorSum, p, n, &ResponsePoint::w, x, &ResponsePoint::n,
                         &ResponsePoint::wn);
        for (int i = 0; i < n; ++i) p[i].z = Power(p[i].w, curve.phases);
        SumBatch<Slopes>(denominatorSum, p, n, &ResponsePoint::z, theta, &ResponsePoint::d,
                         &ResponsePoint::zd);
        for (int i = 0; i < n; ++i) {
            p[i].slopes = slopes;
            p[i].h = Divide(p[i].n, p[i].d);
            p[i].g =
                Guard(Correct(p[i].h, curve.samplingMode, x[i], p[i].w, curve.phases, feedThrough));
        }
        for (int i = 0; i < n; ++i) GainAndPhaseOf(p[i].g, p[i].gainDb, p[i].phaseDegrees);
    }
}

}  // namespace

void ComputeResponsePoints(const ResponseCurve& curve, const Extended* frequency, int count,
                           const SweepUnits& units, ResponsePoint* points, bool slopes) {
    if (slopes)
        ResponsePoints<true>(curve, frequency, count, units, points);
    else
        ResponsePoints<false>(curve, frequency, count, units, points);
}

double GroupDelay(double previousPhase, double phase, Extended frequency, double previousFrequency,
                  const SweepUnits& units) {
    Extended d = static_cast<Extended>(previousPhase) - phase;
    while (d > 170) d -= 180;
    while (d < -170) d += 180;
    const Extended step = frequency - previousFrequency;
    if (step == 0) return 0;  // an empty range: no slope to measure
    Extended delay = (0.017453292519943295L * d) / step;
    if (units.hertz) delay *= 1 / (2 * Pi);
    return static_cast<double>(delay);
}

bool EvaluateCurvePoint(ResponseCurve& curve, double* frequency, int i, Extended f, int validCount,
                        const SweepUnits& units, ResponsePoint* point) {
    // Points up to validCount are kept from an earlier sweep, so a resumed sweep computes only the
    // rest; `point` is then left unwritten.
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

void EvaluateCurvePoints(ResponseCurve& curve, double* frequency, int first, const Extended* f,
                         int count, const SweepUnits& units, ResponsePoint* points) {
    ComputeResponsePoints(curve, f, count, units, points, curve.exactDelay != nullptr);
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        const ResponsePoint& p = points[k];
        curve.gain[i] = p.gainDb;
        curve.phase[i] = p.phaseDegrees;
        curve.delay[i] =
            i > 0 ? GroupDelay(curve.phase[i - 1], p.phaseDegrees, f[k], frequency[i - 1], units)
                  : 0;
        if (curve.exactDelay)
            curve.exactDelay[i] = curve.samplingMode == SamplingMode::None
                                      ? ExactGroupDelay(curve, f[k], units, p)
                                      : HeldDelay(curve, p, units);
        frequency[i] = static_cast<double>(f[k]);
    }
}

Extended SweepStep(const SweepGrid& grid) {
    // A factor rather than a difference: 10..1000 in 2 segments gives 10, so the points are 10,
    // 100 and 1000.
    if (grid.logScale) return std::exp(std::log(grid.fmax / grid.fmin) / grid.segments);
    return (grid.fmax - grid.fmin) / grid.segments;
}

std::vector<Extended> SweepFrequencies(const SweepGrid& grid) {
    const Extended m = SweepStep(grid);
    std::vector<Extended> f(static_cast<std::size_t>(grid.segments) + 1);
    f[0] = grid.fmin;
    for (std::size_t i = 1; i < f.size(); ++i) f[i] = grid.logScale ? f[i - 1] * m : f[i - 1] + m;
    return f;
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
            // The key is tested after the point is done, so that point counts. The count is not
            // lowered: stopping at 5 with 20 already valid keeps 20.
            if (i > counters.validCount) counters.validCount = i;
            return;
        }
        f = grid.logScale ? f * m : f + m;
        ++i;
        if (i > grid.segments) {
            // A full sweep has segments + 1 points; the index goes back to the last one computed.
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

ComplexValue Scaled(const ResponsePoint::SlopeSum& s) {
    return {static_cast<Extended>(s.re) * s.scale, static_cast<Extended>(s.im) * s.scale};
}

// x p'(x)/p(x) from the slope sum x p'(x); not defined where p(x) is exactly zero.
LogarithmicSlope SlopeOver(ComplexValue top, ComplexValue value) {
    if (IsZero(value)) return {};
    const Extended m = value.re * value.re + value.im * value.im;
    return {
        {(top.re * value.re + top.im * value.im) / m, (top.im * value.re - top.re * value.im) / m},
        true};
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
    return SlopeOver(Times(v, power), value);
}

Extended ResponsePhaseSlope(const ResponseCurve& curve, Extended theta,
                            const ResponsePoint& point) {
    if (point.slopes && curve.samplingMode != SamplingMode::None)
        return HeldPhaseSlope(curve, point);
    const LogarithmicSlope n = point.slopes
                                   ? SlopeOver(Scaled(point.wn), point.n)
                                   : LogarithmicSlopeOf(curve.numerator->a.data(),
                                                        curve.numerator->degree, point.w, point.n);
    const LogarithmicSlope d =
        point.slopes ? SlopeOver(Scaled(point.zd), point.d)
                     : LogarithmicSlopeOf(curve.denominator->coefficients,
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
    if (point.slopes && curve.samplingMode != SamplingMode::None)
        return HeldDelay(curve, point, units);
    const Extended slope = ResponsePhaseSlope(curve, NormalisedFrequency(frequency, units), point);
    if (std::isnan(slope)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(-slope / units.samplingFrequencyHz);
}

#undef Inline
