// The sweep driver, the reuse of evaluated points, the screen transforms and the range keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input.h"
#include "responses/desktop/frequency_keys.h"
#include "responses/desktop/frequency_transforms.h"
#include "responses/frequency_response.h"
#include "responses/sweep_table.h"

namespace {

// Checks four pieces that a frequency plot is built from. RunSweep visits the points of a grid and
// keeps two counters, and EvaluateCurvePoint uses the valid count to decide whether a point is
// calculated again or taken from the arrays. The transforms then turn point indices and values
// into pixels and back, and the range keys change the plotted ranges and say whether a redraw is
// enough. The last test reads a line of the exported table back. The sweep tests that run a grid
// more than once pass the same SweepCounters object each time, because reuse depends on what the
// previous run left there.
constexpr long double Pi = 3.14159265358979323846264338327950288L;

struct Recorded {
    std::vector<int> points;
    std::vector<double> frequencies;
};

// Records what RunSweep passes to its point callback. The stop callback reads the last recorded
// index, so it relies on being asked only after a point has been visited; with the default of -1
// the first condition is false and the list isn't touched.
Recorded Sweep(const SweepGrid& grid, SweepCounters& counters, int stopAfter = -1) {
    Recorded r;
    RunSweep(
        grid, counters,
        [&](int i, Extended f) {
            r.points.push_back(i);
            r.frequencies.push_back(static_cast<double>(f));
        },
        [&] { return stopAfter >= 0 && r.points.back() == stopAfter; });
    return r;
}

TEST(Sweep, OneSegmentEvaluatesBothEnds) {
    SweepCounters counters;
    // The third grid value counts intervals, not points: 1 interval gives points 0 and 1, and both
    // counters end on the last index, 1.
    const Recorded r = Sweep({2, 7, 1, false}, counters);
    EXPECT_EQ(r.points, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.frequencies, (std::vector<double>{2, 7}));
    EXPECT_EQ(counters.validCount, 1);
    EXPECT_EQ(counters.pointIndex, 1);
}

TEST(Sweep, LogarithmicPointsAreGeometric) {
    SweepCounters counters;
    const Recorded r = Sweep({1, 1000, 3, true}, counters);
    ASSERT_EQ(r.frequencies.size(), 4u);
    const double expected[] = {1, 10, 100, 1000};
    // The tolerance is relative to the expected value, so rounding is judged equally strictly at 1
    // and at 1000.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.frequencies[i], expected[i], 1e-12 * expected[i]);
    EXPECT_EQ(counters.validCount, 3);
}

TEST(Sweep, LinearPointsAreEvenlySpaced) {
    SweepCounters counters;
    const Recorded r = Sweep({-1, 1, 4, false}, counters);
    // Exact comparison works here because the step, 2 / 4 = 0.5, and all five points are exact in
    // binary.
    EXPECT_EQ(r.frequencies, (std::vector<double>{-1, -0.5, 0, 0.5, 1}));
}

TEST(Sweep, InterruptionKeepsTheEvaluatedPoints) {
    SweepCounters counters;
    const Recorded first = Sweep({0, 10, 10, false}, counters, 3);
    // The point at which the stop is requested still counts: stopping after index 3 leaves points
    // 0 to 3, four in all, with validCount at 3.
    EXPECT_EQ(first.points.size(), 4u);
    EXPECT_EQ(counters.validCount, 3);
    EXPECT_EQ(counters.pointIndex, 3);
    // A shorter interrupted redraw never lowers the valid count.
    Sweep({0, 10, 10, false}, counters, 1);
    EXPECT_EQ(counters.validCount, 3);
    EXPECT_EQ(counters.pointIndex, 1);
}

// A curve whose evaluations are counted through the arrays it fills.
struct CountedCurve {
    TransferNumerator numerator;
    // Lowest power first: -0.5 + z, which puts the pole at 0.5.
    double denominatorCoefficients[2] = {-0.5, 1};
    Polynomial denominator;
    // Room for indices 0 to 600, so a grid run on this curve can have at most 600 intervals.
    std::vector<double> gain = std::vector<double>(601), phase = std::vector<double>(601),
                        delay = std::vector<double>(601), frequency = std::vector<double>(601);
    ResponseCurve curve;
    int evaluated = 0;

    CountedCurve() {
        numerator.a[1] = 0.5;
        numerator.degree = 1;
        denominator.coefficients = denominatorCoefficients;
        denominator.degree = 1;
        // The curve points into this object's own members. A copied CountedCurve would still refer
        // to the arrays of the original, and resizing a vector could leave its pointer dangling.
        curve = {&numerator,  &denominator, 2,           SamplingMode::SampleHold,
                 gain.data(), phase.data(), delay.data()};
    }

    // EvaluateCurvePoint returns true when it really calculated the point, so evaluated counts
    // calculations and not visits. It adds up over successive runs.
    void Run(const SweepGrid& grid, SweepCounters& counters, const SweepUnits& units,
             int stopAfter = -1) {
        RunSweep(
            grid, counters,
            [&](int i, Extended f) {
                if (EvaluateCurvePoint(curve, frequency.data(), i, f, counters.validCount, units,
                                       nullptr))
                    ++evaluated;
            },
            [&] { return counters.pointIndex == stopAfter; });
    }
};

TEST(Sweep, RedrawReusesPointsUpToTheValidCountAndEvaluatesTheRest) {
    CountedCurve c;
    SweepCounters counters;
    const SweepGrid grid{0.01L, 3, 150, true};
    // Stopping at index 40 leaves 41 points, 0 to 40. The second run adds the other 110 of the
    // 151, the third adds none, and resetting validCount to -1 makes all 151 due again, giving
    // 302.
    c.Run(grid, counters, {1, false}, 40);
    EXPECT_EQ(c.evaluated, 41);
    const std::vector<double> kept(c.gain.begin(), c.gain.begin() + 41);
    c.Run(grid, counters, {1, false});
    EXPECT_EQ(c.evaluated, 151);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), c.gain.begin()));
    c.Run(grid, counters, {1, false});
    EXPECT_EQ(c.evaluated, 151) << "a complete sweep is only redrawn";
    counters.validCount = -1;  // what a recompute does
    c.Run(grid, counters, {1, false});
    EXPECT_EQ(c.evaluated, 302);
}

TEST(Sweep, FirstPointHasNoDelayAndLaterDelaysAreFinite) {
    CountedCurve c;
    SweepCounters counters;
    // The grid starts at 0 with a step of 3 / 30 = 0.1 rad/s, so the delay at index 1 is close to
    // its low-frequency limit but not equal to it, hence the wide tolerance below.
    c.Run({0, 3, 30, false}, counters, {1, false});
    EXPECT_EQ(c.delay[0], 0);
    for (int i = 1; i <= 30; ++i) EXPECT_TRUE(std::isfinite(c.delay[i])) << i;
    // Low frequency: 2 s from the pole at 0.5, -0.5 s from the numerator's w and 0.25 s from
    // holding over half a period.
    EXPECT_NEAR(c.delay[1], 1.75, 0.02);
}

TEST(Sweep, HertzAndRadiansPerSecondGiveTheSameCurvesAndDelays) {
    CountedCurve hz, rad;
    SweepCounters a, b;
    hz.Run({0.001L, 0.4L, 100, true}, a, {1, true});
    // The same grid with both ends multiplied by 2 pi. The delay is in seconds for either unit, so
    // it needs no conversion before it is compared.
    rad.Run({2 * Pi * 0.001L, 2 * Pi * 0.4L, 100, true}, b, {1, false});
    for (int i = 0; i <= 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(hz.gain[i], rad.gain[i], 1e-9);
        EXPECT_NEAR(hz.phase[i], rad.phase[i], 1e-8);
        EXPECT_NEAR(hz.delay[i], rad.delay[i], 1e-8 * (1 + std::abs(rad.delay[i])));
    }
}

TEST(Transforms, MapTheRangesOntoThePlotArea) {
    const FrequencyRanges r{1, 100, -80, 10, -10, 40};
    // With this 600 by 400 size the plot area runs from x = 40 to 600 and from y = 18 at the top
    // to 400 at the bottom. Phase has no entry in the ranges: its axis is fixed at -180 to 180, so
    // 0 degrees falls at (18 + 400) / 2 = 209.
    const PlotTransforms t = ComputeTransforms(r, 150, true, 600, 400);
    EXPECT_EQ(t.PointX(0), 40);
    EXPECT_EQ(t.PointX(150), 600);
    EXPECT_EQ(t.GainY(-80), 400);
    EXPECT_EQ(t.GainY(10), 18);
    EXPECT_EQ(t.GainY(-500), 400) << "clipped at the bottom";
    EXPECT_EQ(t.GainY(500), 18) << "clipped at the top";
    EXPECT_EQ(t.PhaseY(-180), 400);
    EXPECT_EQ(t.PhaseY(180), 18);
    EXPECT_EQ(t.PhaseY(0), 209);
    EXPECT_EQ(t.DelayY(-10), 400);
    EXPECT_EQ(t.DelayY(1e9), 18);
    EXPECT_NEAR(static_cast<double>(t.FrequencyAtX(600)), 100, 1e-9);
    EXPECT_NEAR(static_cast<double>(t.FrequencyAtX(40)), 1, 1e-12);
    EXPECT_NEAR(static_cast<double>(t.GainAtY(18)), 10, 1e-12);
    EXPECT_NEAR(static_cast<double>(t.GainAtY(400)), -80, 1e-12);
}

TEST(Transforms, PhaseIsNotClippedButItsBandIs) {
    const PlotTransforms t = ComputeTransforms({0, 1, -1, 1, -1, 1}, 10, false, 400, 200);
    EXPECT_LT(t.PhaseY(400), 18);
    EXPECT_EQ(t.PhaseBandY(400), 18);
    // On a linear axis, x = 220 is (220 - 40) / (400 - 40) = 0.5 of the way from 0 to 1.
    EXPECT_NEAR(static_cast<double>(t.FrequencyAtX(220)), 0.5, 1e-12);
}

TEST(Transforms, NearestPixelRoundsHalvesToEven) {
    EXPECT_EQ(NearestPixel(1.5L), 2);
    EXPECT_EQ(NearestPixel(2.5L), 2);
    EXPECT_EQ(NearestPixel(-0.5L), 0);
    // NaN and huge values must become fixed off-screen pixels, since converting them directly to
    // an integer is undefined in C++.
    EXPECT_EQ(NearestPixel(NAN), -30000);
    EXPECT_EQ(NearestPixel(1e300L), 30000);
}

TEST(RangeKeys, TableOfEffects) {
    struct Row {
        int key, scan;
        bool log;
        FrequencyRanges before, after;
        bool logAfter;
        RangeKeyEffect effect;
    };
    const FrequencyRanges base{1, 16, -80, 10, -10, 40};
    const FrequencyRanges linear{0, 4, -80, 10, -10, 40};
    auto with = [](FrequencyRanges r, long double fmin, long double fmax) {
        r.fmin = fmin;
        r.fmax = fmax;
        return r;
    };
    auto gains = [](FrequencyRanges r, long double gmin, long double gmax) {
        r.gmin = gmin;
        r.gmax = gmax;
        return r;
    };
    // On a log scale the keys work on the ratio fmax / fmin, here 16: "R" squares it (256), "A"
    // takes its root (4), and ">" and "<" shift both ends by its fourth root (2). On a linear
    // scale they double, halve or shift by a quarter of the span. "+" and "-" halve and double the
    // 90 dB gain span with the bottom held, and Up and Down shift it by a quarter, 22.5 dB. Gain
    // changes need only a redraw because the calculated points stay valid.
    const Row rows[] = {
        {'L', 0, true, base, base, false, RangeKeyEffect::Recompute},
        {'L', 0, false, base, base, true, RangeKeyEffect::Recompute},
        {'R', 0, true, base, with(base, 1, 256), true, RangeKeyEffect::Recompute},
        {'R', 0, false, linear, with(linear, 0, 8), false, RangeKeyEffect::Recompute},
        {'A', 0, true, base, with(base, 1, 4), true, RangeKeyEffect::Recompute},
        {'A', 0, false, linear, with(linear, 0, 2), false, RangeKeyEffect::Recompute},
        {'>', 0, true, base, with(base, 2, 32), true, RangeKeyEffect::Recompute},
        {'.', 0, false, linear, with(linear, 1, 5), false, RangeKeyEffect::Recompute},
        {'<', 0, true, base, with(base, 0.5L, 8), true, RangeKeyEffect::Recompute},
        {',', 0, false, linear, with(linear, -1, 3), false, RangeKeyEffect::Recompute},
        {'+', 0, true, base, gains(base, -80, -35), true, RangeKeyEffect::Redraw},
        {'-', 0, true, base, gains(base, -80, 100), true, RangeKeyEffect::Redraw},
        {0, platform::scan::Up, true, base, gains(base, -57.5L, 32.5L), true,
         RangeKeyEffect::Redraw},
        {0, platform::scan::Down, true, base, gains(base, -102.5L, -12.5L), true,
         RangeKeyEffect::Redraw},
        {0, platform::scan::Left, true, base, base, true, RangeKeyEffect::NotARangeKey},
        {'F', 0, true, base, base, true, RangeKeyEffect::NotARangeKey},
        {'Q', 0, true, base, base, true, RangeKeyEffect::NotARangeKey},
    };
    for (const Row& row : rows) {
        // The key is stored as an int, so the trace shows its character code, such as 76 for "L".
        SCOPED_TRACE(testing::Message() << "key " << row.key << " scan " << row.scan);
        // ApplyRangeKey changes the ranges and the log flag in place, so each row works on copies.
        FrequencyRanges r = row.before;
        bool log = row.log;
        EXPECT_EQ(ApplyRangeKey({row.key, row.scan}, r, log), row.effect);
        EXPECT_EQ(log, row.logAfter);
        EXPECT_NEAR(static_cast<double>(r.fmin), static_cast<double>(row.after.fmin), 1e-12);
        EXPECT_NEAR(static_cast<double>(r.fmax), static_cast<double>(row.after.fmax), 1e-12);
        EXPECT_NEAR(static_cast<double>(r.gmin), static_cast<double>(row.after.gmin), 1e-12);
        EXPECT_NEAR(static_cast<double>(r.gmax), static_cast<double>(row.after.gmax), 1e-12);
    }
}

TEST(RangeKeys, RangesStayWithinTheDoubles) {
    // "R" on a log scale squares the ratio: from 0.01..3 the seventh press would pass 1e308.
    FrequencyRanges r{0.01L, 3, -80, 10, -10, 40};
    bool log = true;
    for (int press = 1; press <= 6; ++press) ApplyRangeKey({'R', 0}, r, log);
    // The ratio starts at 300 and is 300^64, about 1e158, after six presses. A seventh would need
    // 300^128, about 1e317, so the ranges must stay as they are although the key still reports
    // Recompute.
    const FrequencyRanges sixth = r;
    EXPECT_GT(static_cast<double>(r.fmax), 1e156);
    EXPECT_EQ(ApplyRangeKey({'R', 0}, r, log), RangeKeyEffect::Recompute);
    EXPECT_EQ(r.fmax, sixth.fmax);
    EXPECT_EQ(r.fmin, sixth.fmin);
    // "-" doubles the gain range each time.
    r = {1, 16, -1e308L, 1e308L, -10, 40};
    // Doubling the span with the bottom held would put the top at 3e308, above the largest double,
    // so gmax stays unchanged.
    EXPECT_EQ(ApplyRangeKey({'-', 0}, r, log), RangeKeyEffect::Redraw);
    EXPECT_EQ(r.gmax, 1e308L);
}

TEST(SweepTable, HeaderAndEveryDigit) {
    // 179.99999999999997 is the double just below 180: written with 15 digits it would read back
    // as 180, so the exact comparisons below catch lost digits.
    const double f[] = {0.1, 1.0 / 3}, g[] = {-3.0102999566398121, 2e-300},
                 p[] = {-180, 179.99999999999997}, d[] = {0, 1.5e-9};
    const std::string text = SweepTableText(f, g, p, d, 2);
    EXPECT_EQ(text.substr(0, text.find('\n')), "frequency,gain_db,phase_deg,delay_s");
    // Searching from size - 2 skips a newline that ends the text and finds the one before the last
    // row.
    const std::string second = text.substr(text.rfind('\n', text.size() - 2) + 1);
    double rf, rg, rp, rd;
    ASSERT_EQ(std::sscanf(second.c_str(), "%lf,%lf,%lf,%lf", &rf, &rg, &rp, &rd), 4);
    EXPECT_EQ(rf, f[1]);
    EXPECT_EQ(rg, g[1]);
    EXPECT_EQ(rp, p[1]);
    EXPECT_EQ(rd, d[1]);
}

}  // namespace
