// The numerical core of the frequency response: corrections, division, guards, gain and
// phase, group delay (the difference quotient and the exact one), and whole points against
// transfer functions worked out by hand.
#include "responses/frequency_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "base/unit_circle.h"

namespace {

using Complex = std::complex<long double>;
constexpr long double Pi = 3.14159265358979323846264338327950288L;

ComplexValue FromComplex(Complex c) {
    return {c.real(), c.imag()};
}

// A curve over its own storage, for transfer functions written down directly.
struct TestCurve {
    // Coefficients are stored in rising powers: the numerator in w = e^(j theta / P), the
    // denominator in z = e^(j theta). Thus {0, 0.5} over {-0.5, 1} is 0.5 w / (z - 0.5).
    TransferNumerator numerator;
    std::vector<double> denominatorCoefficients;
    Polynomial denominator;
    std::vector<double> gain = std::vector<double>(601), phase = std::vector<double>(601),
                        delay = std::vector<double>(601), frequency = std::vector<double>(601);
    // Points into the other members, so a TestCurve must stay where it was built: the curve of a
    // copy would still refer to the original's storage.
    ResponseCurve curve;

    TestCurve(std::vector<double> n, std::vector<double> d, int phases, SamplingMode mode)
        : denominatorCoefficients(std::move(d)) {
        for (size_t k = 0; k < n.size(); ++k) numerator.a[k] = n[k];
        // The degree is one less than the number of coefficients, so a zero polynomial is passed
        // as {0} and not as an empty list.
        numerator.degree = static_cast<std::int16_t>(n.size() - 1);
        // Taken from the member, after the argument has been moved into it. The vector must not
        // grow afterwards, or the pointer would be left dangling.
        denominator.coefficients = denominatorCoefficients.data();
        denominator.degree = static_cast<std::int16_t>(denominatorCoefficients.size() - 1);
        curve.numerator = &numerator;
        curve.denominator = &denominator;
        curve.phases = phases;
        curve.samplingMode = mode;
        curve.gain = gain.data();
        curve.phase = phase.data();
        curve.delay = delay.data();
    }
};

// Compares each part by itself with an absolute tolerance, after narrowing to double. Callers with
// large expected values have to scale the tolerance themselves.
void ExpectNear(ComplexValue actual, Complex expected, long double tolerance) {
    EXPECT_NEAR(static_cast<double>(actual.re), static_cast<double>(expected.real()), tolerance);
    EXPECT_NEAR(static_cast<double>(actual.im), static_cast<double>(expected.imag()), tolerance);
}

TEST(SamplingCorrection, AtZeroFrequencyEveryModeDividesByThePhaseCount) {
    for (int phases : {1, 2, 3, 16}) {
        for (SamplingMode mode :
             {SamplingMode::SampleHold, SamplingMode::Impulse, SamplingMode::None}) {
            SCOPED_TRACE(testing::Message() << "P = " << phases << " mode " << int(mode));
            // The feed-through of 0.75 must cancel out here: with the hold equal to 1/P and w = 1,
            // mode None gives (3 - 0.75)/P + 0.75/P = 3/P, the same as the other modes.
            const ComplexValue g = CorrectSampling({3, 0}, mode, 0, phases, 0.75L);
            EXPECT_NEAR(static_cast<double>(g.re), 3.0 / phases, 1e-15);
            EXPECT_EQ(g.im, 0);
        }
        // The hold of one phase interval is exactly 1/P at theta = 0.
        const ComplexValue hold = CorrectSampling({1, 0}, SamplingMode::SampleHold, 0, phases, 0);
        // The general formula would be 0/0 at this point. The limit is compared exactly, so a
        // value reached by rounding would not do.
        EXPECT_EQ(hold.re, 1.0L / phases);
        EXPECT_EQ(hold.im, 0);
    }
}

TEST(SamplingCorrection, MatchesValuesWorkedOutByHand) {
    struct Row {
        SamplingMode mode;
        Complex h;
        long double theta;
        int phases;
        long double feedThrough;
        Complex expected;
    };
    // The reciprocal of pi, not the imaginary unit. With x = theta / P, the hold used in the rows
    // is F = (sin x + j (cos x - 1)) / (x P).
    const long double i = 1 / Pi;
    const Row rows[] = {
        // x = pi/2: F = (2/pi, -2/pi)
        {SamplingMode::SampleHold, {1, 0}, Pi / 2, 1, 0, {2 * i, -2 * i}},
        // P = 2, theta = pi, x = pi/2: F = (1/pi, -1/pi); j F = (1/pi, 1/pi)
        {SamplingMode::SampleHold, {0, 1}, Pi, 2, 0, {i, i}},
        // x = pi: F = (0, -2/pi)
        {SamplingMode::SampleHold, {1, 0}, Pi, 1, 0, {0, -2 * i}},
        {SamplingMode::Impulse, {1, 2}, 1.234L, 4, 0, {0.25L, 0.5L}},
        // x = pi/2, w = j: F w = (2/pi, 2/pi); (H - c) F w + c with H = 1, c = 1/2
        {SamplingMode::None, {1, 0}, Pi / 2, 1, 0.5L, {i + 0.5L, i}},
        // without feed-through, "none" is the hold delayed by one phase interval
        {SamplingMode::None, {1, 0}, Pi, 1, 0, {0, 2 * i}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "theta " << double(row.theta) << " mode " << int(row.mode));
        // Impulse sampling ignores theta and only divides by P, which is why its row can use an
        // arbitrary angle: (1, 2) / 4 = (0.25, 0.5).
        ExpectNear(
            CorrectSampling(FromComplex(row.h), row.mode, row.theta, row.phases, row.feedThrough),
            row.expected, 1e-15);
    }
}

TEST(SamplingCorrection, FeedThroughIsTheTopCoefficientOnlyWhenDegreesLineUp) {
    // A feed-through exists when the numerator's degree in w equals P times the denominator's
    // degree in z, since z = w^P. The ratio then tends to the quotient of the top coefficients,
    // here 0.7 / 1.
    TestCurve lined({0.1, 0.2, 0.3, 0.7}, {0.5, 1}, 3, SamplingMode::None);  // 3 = 1 * 3
    EXPECT_DOUBLE_EQ(static_cast<double>(FeedThrough(lined.curve)), 0.7);
    TestCurve lower({0.1, 0.2, 0.7}, {0.5, 1}, 3, SamplingMode::None);
    // Degree 2 is below 1 * 3, so the response vanishes for large z and there is nothing to pass
    // straight through.
    EXPECT_EQ(FeedThrough(lower.curve), 0);
}

TEST(ResponseDivision, AgreesWithComplexDivisionInBothFormulas) {
    const Complex numerators[] = {{1, 0}, {0.3, -2}, {-5, 7}};
    // The denominators lie on both sides of |re| = |im|, including purely real and purely
    // imaginary ones, so a division that picks its formula by the larger part is tried both ways.
    const Complex denominators[] = {{2, 0}, {0, -3}, {0.25, 0.5}, {-1e3, 1e-3}, {-4, -9}};
    for (Complex n : numerators)
        for (Complex d : denominators) {
            SCOPED_TRACE(testing::Message()
                         << "d = " << double(d.real()) << "," << double(d.imag()));
            const Complex expected = n / d;
            ExpectNear(DivideResponse(FromComplex(n), FromComplex(d)), expected,
                       1e-15 * (1 + std::abs(expected)));
        }
}

TEST(ResponseDivision, ZeroDenominatorStaysFinite) {
    // The value itself is left open. What callers rely on is that a pole on the unit circle yields
    // no infinity or NaN that would spoil the later gain and phase.
    const ComplexValue h = DivideResponse({1, 1}, {0, 0});
    EXPECT_TRUE(std::isfinite(static_cast<double>(h.re)));
    EXPECT_TRUE(std::isfinite(static_cast<double>(h.im)));
}

TEST(ResponseGuards, ZeroAndPurelyImaginaryResponsesGetARealPart) {
    const ComplexValue zero = GuardResponse({0, 0});
    // A zero response first gets the imaginary part 1e-11, and then a real part of 1e-11 times
    // that, 1e-22. Its magnitude is thus about 1e-11, or -220 dB, instead of a logarithm of 0.
    EXPECT_EQ(zero.re, 1e-11L * 1e-11L);
    EXPECT_EQ(zero.im, 1e-11L);
    const ComplexValue imaginary = GuardResponse({0, -4});
    // The real part is 1e-11 times the imaginary part and takes over its sign. The response
    // therefore stays in the first or third quadrant, and the phase remains within rounding of 90
    // or -90 degrees.
    EXPECT_EQ(imaginary.re, -4e-11L);
    EXPECT_EQ(imaginary.im, -4);
    const ComplexValue ordinary = GuardResponse({2, 0});
    EXPECT_EQ(ordinary.re, 2);
    EXPECT_EQ(ordinary.im, 0);
}

TEST(GainAndPhase, PhaseLiesInTheHalfOpenRange) {
    struct Row {
        ComplexValue g;
        double gainDb, phaseDegrees;
    };
    // The range is -180 inclusive to 180 exclusive, so the negative real axis gives -180. The gain
    // is 20 log10 of the magnitude: 0.5 + 0.5j has magnitude 0.7071 and gives -3.0103 dB.
    const Row rows[] = {
        {{1, 0}, 0, 0},           {{10, 0}, 20, 0},
        {{-1, 0}, 0, -180},       {{0.5, 0.5}, -3.0103, 45},
        {{-1, -1}, 3.0103, -135}, {{-1, 1}, 3.0103, 135},
        {{1e-11, 1}, 0, 90},      {{-1e-11, -1}, 0, -90},
    };
    for (const Row& row : rows) {
        double gain = 0, phase = 0;
        GainAndPhaseOf(row.g, gain, phase);
        SCOPED_TRACE(testing::Message() << double(row.g.re) << "," << double(row.g.im));
        EXPECT_NEAR(gain, row.gainDb, 1e-4);
        EXPECT_NEAR(phase, row.phaseDegrees, 1e-6);
    }
    double gain = 0, phase = 0;
    // Just above the negative real axis the angle is 180 - 0.057 degrees. Together with the row
    // for -1 this pins down the side on which the range is open.
    GainAndPhaseOf({-1, 0.001L}, gain, phase);
    EXPECT_LT(phase, 180);
    EXPECT_GT(phase, 179.9);
}

TEST(GroupDelay, PhaseStepsAreReducedModulo180) {
    struct Row {
        double previous, current;
        double reducedDegrees;
    };
    // The step is previous minus current, so a falling phase gives a positive delay. Steps close
    // to a multiple of 180 are taken as jumps and reduced: 90 - (-85) = 175 becomes -5, whereas
    // 170 is still accepted as a true change.
    const Row rows[] = {
        {10, -170, 0},    // 180: the response changed sign
        {180, -180, 0},   // 360: the arc tangent wrapped
        {-90, 90, 0},     // -180
        {90, -85, -5},    // 175 counts as -5
        {-85, 90, 5},     // -175 counts as 5
        {100, -70, 170},  // 170 stays
        {10, 0, 10},
    };
    const SweepUnits radians{1, false};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.previous << " -> " << row.current);
        // The frequency goes from 2.0 to 2.5, a step of 0.5. For the last row, 10 degrees are
        // 0.1745 radians, and the delay is 0.1745 / 0.5 = 0.349.
        const double delay = GroupDelay(row.previous, row.current, 2.5L, 2.0, radians);
        EXPECT_NEAR(delay, row.reducedDegrees * Pi / 180 / 0.5, 1e-12);
    }
}

TEST(GroupDelay, HertzDividesByTwoPiAndAnEmptyStepGivesZero) {
    // 10 degrees over 0.1 rad/s is 0.1745 / 0.1 = 1.745 s. Read as 0.1 Hz, the same step is 2 pi
    // times wider and the delay is 0.278 s.
    const double perRadian = GroupDelay(10, 0, 1.1L, 1.0, {1, false});
    const double perHertz = GroupDelay(10, 0, 1.1L, 1.0, {1, true});
    EXPECT_NEAR(perHertz, perRadian / (2 * Pi), 1e-12);
    // Equal frequencies would divide by zero. The result is defined as 0, which matters for a
    // sweep whose range is empty.
    EXPECT_EQ(GroupDelay(10, 0, 1.0L, 1.0, {1, false}), 0);
}

// H(z) = b w / (z - p) for P = 2: a one-pole section whose output is delayed by half a period.
Complex OnePole(long double theta, int phases) {
    // z turns once per clock period and w once per P periods, so w^P = z. Both have magnitude 1.
    const Complex z = std::polar(1.0L, theta), w = std::polar(1.0L, theta / phases);
    return 0.5L * w / (z - 0.5L);
}

Complex Hold(long double theta, int phases) {
    const long double x = theta / phases;
    // The limit for x towards 0, where the expression below would be 0/0.
    if (x == 0) return {1.0L / phases, 0};
    // cos x - 1 loses digits for small x, so this form suits only the moderate angles and
    // tolerances used with it.
    return Complex{std::sin(x), std::cos(x) - 1} / (x * phases);
}

TEST(ResponsePoint, MatchesAOnePoleSectionWorkedOutByHand) {
    const int phases = 2;
    const long double frequencies[] = {0, 0.01L, 0.3L, 1, 2.5L, 3.1L};
    for (SamplingMode mode : {SamplingMode::SampleHold, SamplingMode::Impulse}) {
        TestCurve section({0, 0.5}, {-0.5, 1}, phases, mode);
        // The sampling frequency is 1 and the unit radians per second, so f is also the angle
        // theta.
        for (long double f : frequencies) {
            SCOPED_TRACE(testing::Message() << "f " << double(f) << " mode " << int(mode));
            const ResponsePoint p = ComputeResponsePoint(section.curve, f, {1, false});
            const Complex h = OnePole(f, phases);
            const Complex g = mode == SamplingMode::SampleHold ? h * Hold(f, phases) : h / 2.0L;
            // h is the bare transfer function and g the one after the sampling correction. Gain
            // and phase are taken from g.
            ExpectNear(p.h, h, 1e-15);
            ExpectNear(p.g, g, 1e-15);
            EXPECT_NEAR(p.gainDb, 20 * std::log10(std::abs(g)), 1e-7);
            EXPECT_NEAR(p.phaseDegrees, std::arg(g) * 180 / Pi, 1e-6);
        }
    }
}

TEST(ResponsePoint, PurelyImaginaryResponseHasPhaseMinusNinety) {
    // w / (z - 0.5) at theta = pi with P = 2: j / (-1.5), purely imaginary.
    TestCurve curve({0, 1}, {-0.5, 1}, 2, SamplingMode::Impulse);
    // Here w = e^(j pi/2) = j and z = -1, so h = j / -1.5 = -0.667j. Impulse sampling halves it to
    // -j/3, which gives -9.54 dB at -90 degrees.
    const ResponsePoint p = ComputeResponsePoint(curve.curve, Pi, {1, false});
    EXPECT_NEAR(p.phaseDegrees, -90, 1e-6);
    EXPECT_NEAR(p.gainDb, 20 * std::log10(1.0 / 3), 1e-7);
}

TEST(ResponsePoint, HertzIsTwoPiTimesRadiansPerSecond) {
    TestCurve curve({0.2, 0.5, -0.1}, {0.3, -1.1, 1}, 2, SamplingMode::SampleHold);
    // The frequencies run from 0 to just under half the sampling frequency of 1. Only rounding in
    // the factor 2 pi may separate the two units, hence the tight tolerances.
    for (long double hz : {0.0L, 0.05L, 0.2L, 0.45L}) {
        const ResponsePoint a = ComputeResponsePoint(curve.curve, hz, {1, true});
        const ResponsePoint b = ComputeResponsePoint(curve.curve, 2 * Pi * hz, {1, false});
        EXPECT_NEAR(a.gainDb, b.gainDb, 1e-12);
        EXPECT_NEAR(a.phaseDegrees, b.phaseDegrees, 1e-10);
    }
}

TEST(ResponsePoint, ZeroNumeratorGivesTheGuardedResponse) {
    TestCurve curve({0}, {-0.5, 1}, 1, SamplingMode::SampleHold);
    const ResponsePoint p = ComputeResponsePoint(curve.curve, 0.4L, {1, false});
    // The gain is that of the guard value itself, with no trace of the hold, which would lower it
    // by about 0.06 dB at this angle. The guard therefore acts after the sampling correction.
    EXPECT_NEAR(p.gainDb, 20 * std::log10(1e-11), 1e-6);
    EXPECT_NEAR(p.phaseDegrees, 90, 1e-6);
}

// G of a curve written out with complex numbers, the hold as e^(-jx/2) sin(x/2)/(x/2)/P so
// that it keeps its digits near x = 0.
Complex Corrected(const std::vector<double>& n, const std::vector<double>& d, int phases,
                  SamplingMode mode, long double theta) {
    // Horner's rule from the top coefficient down. The test k-- > 0 lets an unsigned index reach 0
    // and then stop.
    const auto value = [](const std::vector<double>& c, Complex x) {
        Complex v = 0;
        for (std::size_t k = c.size(); k-- > 0;) v = v * x + static_cast<long double>(c[k]);
        return v;
    };
    const long double x = theta / phases;
    const Complex w = std::polar(1.0L, x), z = std::polar(1.0L, theta);
    const Complex h = value(n, w) / value(d, z);
    // Replaced by its limit at 0. No difference of nearly equal numbers occurs in this form,
    // unlike in Hold, so it can check slopes at angles as small as 1e-6.
    const long double sinc = x == 0 ? 1 : std::sin(x / 2) / (x / 2);
    const Complex hold = std::polar(sinc / phases, -x / 2);
    switch (mode) {
        case SamplingMode::SampleHold:
            return h * hold;
        case SamplingMode::Impulse:
            return h / static_cast<long double>(phases);
        case SamplingMode::None: {
            // The top numerator coefficient is taken undivided, so it is the feed-through only if
            // the top coefficient of d is 1, as it is in the test that uses this.
            const long double c = (d.size() - 1) * phases == n.size() - 1 ? n.back() : 0;
            // The constant part is left out of the hold and merely divided by P; the rest is held
            // and advanced by one phase interval through the factor w.
            return (h - c) * hold * w + c / phases;
        }
    }
    return h;
}

TEST(ExactGroupDelay, MatchesDelaysWorkedOutByHand) {
    // 1/(z - 0.5) with P = 1: -d(arg)/d(theta) = Re(z/(z - a)) = (1 - a cos)/(1 - 2a cos + a^2).
    const auto onePole = [](long double theta) {
        const long double a = 0.5L, c = std::cos(theta);
        return (1 - a * c) / (1 - 2 * a * c + a * a);
    };
    struct Row {
        const char* what;
        std::vector<double> n, d;
        int phases;
        SamplingMode mode;
        long double theta;
        long double periods;  // the delay in clock periods 1/fs
    };
    // The delays add up: 1/z gives one period, each factor w takes off 1/P, and the hold adds half
    // a phase interval, 1/(2P). For w/z with three phases, held, this is 1 - 1/3 + 1/6.
    const Row rows[] = {
        {"1/z, impulse", {1}, {0, 1}, 2, SamplingMode::Impulse, 1, 1},
        {"1/z, held over one phase", {1}, {0, 1}, 2, SamplingMode::SampleHold, 1, 1.25L},
        {"1/z at theta = 0, held", {1}, {0, 1}, 2, SamplingMode::SampleHold, 0, 1.25L},
        {"w/z, a delay of one phase", {0, 1}, {0, 1}, 2, SamplingMode::Impulse, 2.5L, 0.5L},
        {"w^3/z^2, low zeros in both",
         {0, 0, 0, 1},
         {0, 0, 1},
         2,
         SamplingMode::Impulse,
         0.8L,
         0.5L},
        {"w/z with three phases, held",
         {0, 1},
         {0, 1},
         3,
         SamplingMode::SampleHold,
         0.3L,
         2.0L / 3 + 1.0L / 6},
        {"one pole at theta = 0", {1}, {-0.5, 1}, 1, SamplingMode::Impulse, 0, onePole(0)},
        {"one pole at pi/2", {1}, {-0.5, 1}, 1, SamplingMode::Impulse, Pi / 2, onePole(Pi / 2)},
        {"one pole at 3", {1}, {-0.5, 1}, 1, SamplingMode::Impulse, 3, onePole(3)},
    };
    // Different from 1, so that a mix-up of clock periods and seconds would show: one period is
    // 0.25 s.
    const double fs = 4;
    // From the point's slope sums and from sums of its own.
    for (const bool slopes : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.what << (slopes ? ", slope sums" : ""));
            TestCurve curve(row.n, row.d, row.phases, row.mode);
            const ResponsePoint atTheta =
                ComputeResponsePoint(curve.curve, row.theta, {1, false}, slopes);
            // The slope is the derivative of the phase with respect to theta, negative for a
            // response that lags, so the delay is its negative.
            EXPECT_NEAR(static_cast<double>(-ResponsePhaseSlope(curve.curve, row.theta, atTheta)),
                        static_cast<double>(row.periods), 1e-15);
            // In seconds, the same in both units.
            for (const bool hertz : {false, true}) {
                const SweepUnits units{fs, hertz};
                // Converts the angle back to a frequency in the unit under test. For theta = 1
                // this is 4 rad/s or 0.637 Hz, and both must give the same delay in seconds.
                const long double f = row.theta * fs / (hertz ? 2 * Pi : 1);
                const ResponsePoint point = ComputeResponsePoint(curve.curve, f, units, slopes);
                EXPECT_NEAR(ExactGroupDelay(curve.curve, f, units, point),
                            static_cast<double>(row.periods / fs), 1e-15);
            }
        }
}

// Every mode, "none" with its feed-through included, against the slope of the phase itself:
// near 0 (where the hold's series takes over), low, high and past the phase rate's Nyquist.
TEST(ExactGroupDelay, IsTheSlopeOfThePhaseInEveryMode) {
    const long double thetas[] = {0, 1e-4L, 0.02L, 0.7L, 1.9L, 3.1L, 4.4L};
    for (SamplingMode mode :
         {SamplingMode::SampleHold, SamplingMode::Impulse, SamplingMode::None}) {
        // degree(N) = 2 degree(D): a feed-through of 0.3 for "none".
        const std::vector<double> n{0.2, 0.5, -0.1, 0.4, 0.3}, d{0.3, -1.1, 1};
        TestCurve curve(n, d, 2, mode);
        // Guards the test's own premise: if the degrees were changed so that they no longer line
        // up, mode None would be tested without its special term.
        ASSERT_EQ(FeedThrough(curve.curve), 0.3);
        for (long double theta : thetas) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " theta " << double(theta));
            const long double step = 1e-6L;
            // The angle of the quotient is a small phase step, so it cannot jump by 360 degrees as
            // a difference of two separate angles could. Dividing by 2 * step gives the central
            // difference.
            const long double differenced = std::arg(Corrected(n, d, 2, mode, theta + step) /
                                                     Corrected(n, d, 2, mode, theta - step)) /
                                            (2 * step);
            for (const bool slopes : {false, true}) {
                const ResponsePoint p =
                    ComputeResponsePoint(curve.curve, theta, {1, false}, slopes);
                const long double exact = ResponsePhaseSlope(curve.curve, theta, p);
                EXPECT_NEAR(static_cast<double>(exact), static_cast<double>(differenced), 1e-10);
            }
        }
    }
}

// The slope sums go in double precision: coefficients near the ends of its range (scaled
// exactly, by powers of 2) give the delay of the same polynomials at a moderate scale.
TEST(ExactGroupDelay, TheSameForHugeAndTinyCoefficients) {
    const std::vector<double> n{0.2, 0.5, -0.1, 0.4, 0.3}, d{0.3, -1.1, 1};
    TestCurve plain(n, d, 2, SamplingMode::SampleHold);
    // The largest coefficient, 1.1 * 2^1023, still fits in a double, but twice the top coefficient
    // of d, needed for its slope, would not. At the other end, 0.1 * 2^-1015 is still a normal
    // number, so the scaling loses no bits.
    for (const int power : {1023, -1015}) {
        SCOPED_TRACE(power);
        std::vector<double> bigN = n, bigD = d;
        for (double& c : bigN) c = std::ldexp(c, power);
        for (double& c : bigD) c = std::ldexp(c, power);
        TestCurve scaled(bigN, bigD, 2, SamplingMode::SampleHold);
        for (const long double theta : {0.02L, 1.9L, 4.4L}) {
            // Both polynomials are scaled by the same factor, which leaves their quotient, and
            // hence the delay, unchanged.
            const double expected =
                ExactGroupDelay(plain.curve, theta, {1, false},
                                ComputeResponsePoint(plain.curve, theta, {1, false}, true));
            EXPECT_NEAR(
                ExactGroupDelay(scaled.curve, theta, {1, false},
                                ComputeResponsePoint(scaled.curve, theta, {1, false}, true)),
                expected, 1e-13 * (1 + std::fabs(expected)));
        }
    }
}

TEST(ExactGroupDelay, NoSlopeWhereTheResponseOrTheDenominatorIsZero) {
    struct Row {
        const char* what;
        std::vector<double> n, d;
        SamplingMode mode;
    };
    const Row rows[] = {
        {"D = z - 1 at z = 1", {1}, {-1, 1}, SamplingMode::SampleHold},
        {"zero numerator", {0}, {-0.5, 1}, SamplingMode::Impulse},
        {"zero numerator, unsampled", {0}, {-0.5, 1}, SamplingMode::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestCurve curve(row.n, row.d, 1, row.mode);
        for (const bool slopes : {false, true}) {
            const ResponsePoint p = ComputeResponsePoint(curve.curve, 0, {1, false}, slopes);
            // The point's own values stay finite thanks to the guards, but a phase slope has no
            // meaning here. NaN reports that, so callers have to test for it before using the
            // delay.
            EXPECT_TRUE(std::isnan(ExactGroupDelay(curve.curve, 0, {1, false}, p)));
        }
    }
}

TEST(UnitCircle, WithinTwoUlpsOfTheExtendedLibraryFunctions) {
    // Every quadrant and its edges, small and large angles, negative ones, and beyond the
    // exact reduction (where the library's functions take over).
    std::vector<long double> angles{0, 1e-30L, -1e-30L, 1e-9L, 0.5L, 4.7e9L, 5e9L, -1e12L};
    // Offsets of 1e-17 sit right beside each multiple of pi/2, where a sine or cosine passes
    // through zero and the quadrant changes. 0.785398 lies just short of pi/4, the edge of the
    // reduced range.
    for (int k = -64; k <= 64; ++k)
        for (long double d : {0.0L, 1e-17L, -1e-17L, 0.3L, -0.3L, 0.785398L})
            angles.push_back(k * (Pi / 2) + d);
    // Spreads 20000 angles over 40 powers of 2, from 2^-8 up to just under 2^32, while i / 20000
    // varies the leading digits.
    for (int i = 0; i < 20000; ++i) angles.push_back(std::ldexp(1.0L + i / 20000.0L, i % 40 - 8));
    // Right for the 80-bit format with its 64-bit significand. The bound is absolute, so results
    // close to zero are held to the same 2^-63 and not to their own, finer spacing.
    const long double ulp = std::ldexp(1.0L, -64);  // of a value in [0.5, 1)
    for (long double a : angles) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(a));
        // The leading :: picks the program's own type; inside this namespace plain Complex means
        // std::complex.
        const ::Complex v = UnitCircle(a);
        EXPECT_LE(std::fabs(v.re - std::cos(a)), 2 * ulp);
        EXPECT_LE(std::fabs(v.im - std::sin(a)), 2 * ulp);
    }
}

bool SameBits(long double a, long double b) {
    // Stricter than ==, since it tells 0 from -0 and accepts equal NaN patterns. The last bytes of
    // a long double are padding with arbitrary content and would make equal values differ.
    return std::memcmp(&a, &b, 10) == 0;  // the 80 bits of the value, not the padding
}

TEST(ResponsePoints, ABatchGivesEveryPointAsItsOwnEvaluationDoes) {
    // Low-order zeros taken off by powers and by a point of the circle, every sampling mode.
    std::vector<double> n(300, 0.0);
    // Powers 0 to 2 are absent and a long gap lies between 4 and 299, which makes a sparse
    // numerator of high degree with three low-order zeros.
    n[3] = 0.25;
    n[4] = -0.5;
    n[299] = 0.125;
    for (std::vector<double> numerator : {std::vector<double>{0.2, 0.5, -0.1}, n}) {
        for (SamplingMode mode :
             {SamplingMode::SampleHold, SamplingMode::Impulse, SamplingMode::None}) {
            TestCurve curve(numerator, {0, 0.3, -1.1, 1}, 3, mode);
            std::vector<long double> f;
            // 37 is prime, so an evaluation that works in groups of points is left with an
            // incomplete group at the end.
            for (int i = 0; i < 37; ++i) f.push_back(0.01L + 0.37L * i);
            // The slope sums, summed beside the values, leave them as they are.
            std::vector<ResponsePoint> batch(f.size()), sloped(f.size());
            ComputeResponsePoints(curve.curve, f.data(), static_cast<int>(f.size()), {2, true},
                                  batch.data());
            ComputeResponsePoints(curve.curve, f.data(), static_cast<int>(f.size()), {2, true},
                                  sloped.data(), true);
            for (std::size_t i = 0; i < f.size(); ++i) {
                const ResponsePoint one = ComputeResponsePoint(curve.curve, f[i], {2, true});
                SCOPED_TRACE(testing::Message() << "point " << i << " mode " << int(mode));
                for (const ResponsePoint& other : {batch[i], sloped[i]}) {
                    // The sums n and d are compared as well as g, so a difference that the later
                    // steps would round away is still noticed.
                    for (auto [a, b] : {std::pair{one.n, other.n}, std::pair{one.d, other.d},
                                        std::pair{one.g, other.g}, std::pair{one.w, other.w}}) {
                        EXPECT_TRUE(SameBits(a.re, b.re) && SameBits(a.im, b.im));
                    }
                    // Exact equality is intended: identical inputs must lead to identical gain and
                    // phase, whether the points are evaluated alone, together or with slope sums.
                    EXPECT_EQ(one.gainDb, other.gainDb);
                    EXPECT_EQ(one.phaseDegrees, other.phaseDegrees);
                }
            }
        }
    }
}

}  // namespace
