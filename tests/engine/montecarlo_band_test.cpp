// At small spreads sampling must reproduce the first-order deviation band: the sampled standard
// deviation matches the root-sum-of-squares band, the deterministic shift the signed sum, and
// a mask at the nominal curve plus or minus k sigma passes the normal fraction of parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "montecarlo_fixture.h"

namespace {

using namespace montecarlo_fixture;

struct BandCase {
    const char* what;
    Bundled example;
    std::vector<bliv::SelectedElement> selection;  // empty: the netlist's own
    std::vector<bliv::ElementSpread> spreads;
    bliv::Distribution distribution;
};

const std::vector<bliv::SelectedElement> LowpassGroups{
    {"Gm_MA1", 'a'}, {"Gm_MB1", 'a'}, {"Gm_MD1", '*'}, {"Gm_MC", '*'},
    {"Gm_MA2", 'b'}, {"Gm_MB2", 'b'}, {"Gm_MA3", 'b'}, {"Gm_MB3", 'b'},
    {"Gm_M12", 'c'}, {"Gm_M21", 'c'}, {"Gm_MD2", '*'}};
const std::vector<bliv::SelectedElement> BiquadApart{{"CA", '*'}, {"CB", '*'}, {"CC", '*'},
                                                     {"CD", '*'}, {"C1", '*'}, {"C2", '*'}};
const std::vector<bliv::SelectedElement> BiquadGroups{{"CA", 'a'}, {"CC", 'a'}, {"CB", '*'},
                                                      {"CD", '*'}, {"C1", 'b'}, {"C2", 'b'}};

const BandCase BandCases[] = {
    {"lowpass, every element apart", Lowpass, {}, {}, bliv::Distribution::Normal},
    {"lowpass, lettered groups", Lowpass, LowpassGroups, {}, bliv::Distribution::Normal},
    {"lowpass, spreads of their own",
     Lowpass,
     LowpassGroups,
     {{"gm_ma1", 3e-4}, {"Gm_MD2", 0}, {"Gm_MC", 2e-4}},
     bliv::Distribution::Normal},
    {"biquad, every element apart", Biquad, BiquadApart, {}, bliv::Distribution::Normal},
    {"biquad, lettered groups", Biquad, BiquadGroups, {}, bliv::Distribution::Normal},
    {"biquad, uniform", Biquad, BiquadGroups, {}, bliv::Distribution::Uniform},
};

bliv::Circuit Selected(const BandCase& c) {
    const bliv::Circuit circuit = Read(c.example);
    return c.selection.empty() ? circuit : circuit.WithSelection(c.selection);
}

// The band's largest value: points far below it carry a band of rounding and second order.
double Largest(const std::vector<double>& band) {
    double largest = 0;
    for (const double b : band) largest = std::max(largest, std::fabs(b));
    return largest;
}

TEST(MonteCarloBand, SampledDeviationMatchesTheStatisticBand) {
    const double v = 1e-4;
    const long n = 4000;
    // The relative standard error of a sampled standard deviation is 1/sqrt(2(n-1)) for normal
    // variates (smaller for uniform ones); 4.5 of them.
    const double tolerance = 4.5 / std::sqrt(2.0 * (n - 1));
    for (const BandCase& c : BandCases) {
        SCOPED_TRACE(c.what);
        bliv::MonteCarloOptions options = Options(c.example, v, n);
        options.spreads = c.spreads;
        options.distribution = c.distribution;
        const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(Selected(c), options);
        const bliv::MonteCarloResult r = bliv::RunMonteCarlo(plan);
        ASSERT_EQ(r.samples, n);
        for (const bliv::CurveStatistics* curve : {&r.gainDb, &r.phaseDegrees}) {
            const double largest = Largest(curve->firstOrder);
            ASSERT_GT(largest, 0);
            int checked = 0;
            for (std::size_t p = 0; p < r.frequency.size(); ++p) {
                if (curve->firstOrder[p] < 1e-3 * largest) continue;
                ++checked;
                EXPECT_NEAR(curve->ratio[p], 1.0, tolerance) << "at " << r.frequency[p];
                EXPECT_NEAR(curve->mean[p], curve->nominal[p],
                            5 * curve->firstOrder[p] / std::sqrt(double(n)))
                    << "at " << r.frequency[p];
                EXPECT_LE(curve->minimum[p], curve->percentiles[0][p]);
                EXPECT_LE(curve->percentiles.back()[p], curve->maximum[p]);
            }
            EXPECT_GT(checked, 100);
        }
    }
}

// With no spread of its own the band is V times the nominal sweep's deviations; with spreads it
// is built from each element's sensitivity, and equal spreads must give the same band.
TEST(MonteCarloBand, SpreadsEqualToTheVariabilityGiveTheSweepsBand) {
    bliv::MonteCarloOptions options = Options(Lowpass, 0.01, 10);
    const bliv::Circuit circuit = Read(Lowpass).WithSelection(LowpassGroups);
    const bliv::MonteCarloPlan plain = bliv::PlanMonteCarlo(circuit, options);
    for (const bliv::SelectedElement& s : LowpassGroups) options.spreads.push_back({s.name, 0.01});
    const bliv::MonteCarloPlan spread = bliv::PlanMonteCarlo(circuit, options);
    for (std::size_t p = 0; p < plain.nominal.frequency.size(); ++p) {
        EXPECT_NEAR(spread.firstOrderGainDb[p], plain.firstOrderGainDb[p],
                    1e-9 * plain.firstOrderGainDb[p]);
        EXPECT_NEAR(spread.firstOrderPhaseDegrees[p], plain.firstOrderPhaseDegrees[p],
                    1e-9 * plain.firstOrderPhaseDegrees[p] + 1e-15);
    }
    EXPECT_EQ(plain.study, spread.study);  // the same numbers: the same study
}

// Gains and capacitances set ratios: all of a circuit's moved together leave its response
// alone. Some of them move here.
const BandCase DeterministicCases[] = {
    {"lowpass, three transconductances",
     Lowpass,
     {{"Gm_MA1", '*'}, {"Gm_MD1", 'a'}, {"Gm_MC", 'a'}},
     {},
     bliv::Distribution::Normal},
    BandCases[2],
    {"biquad, three capacitors",
     Biquad,
     {{"CA", '*'}, {"CB", 'a'}, {"CC", 'a'}},
     {},
     bliv::Distribution::Normal},
};

TEST(MonteCarloBand, DeterministicShiftIsTheSignedSum) {
    const double v = 1e-4;
    for (const BandCase& c : DeterministicCases) {
        SCOPED_TRACE(c.what);
        bliv::MonteCarloOptions options = Options(c.example, v, 1000);
        options.spreads = c.spreads;
        options.deviation.combination = Combination::Deterministic;
        const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(Selected(c), options);
        EXPECT_EQ(plan.samples, 1);
        const bliv::MonteCarloResult r = bliv::RunMonteCarlo(plan);
        ASSERT_EQ(r.samples, 1);
        for (const bliv::CurveStatistics* curve : {&r.gainDb, &r.phaseDegrees}) {
            const double largest = Largest(curve->firstOrder);
            ASSERT_GT(largest, 0);
            for (std::size_t p = 0; p < r.frequency.size(); ++p) {
                // First order: what is left is of order V relative to the shift.
                const double shift = curve->mean[p] - curve->nominal[p];
                EXPECT_NEAR(shift, curve->firstOrder[p],
                            1e-2 * std::fabs(curve->firstOrder[p]) + 1e-4 * largest + 1e-10)
                    << "at " << r.frequency[p];
                EXPECT_EQ(curve->standardDeviation[p], 0);
            }
        }
    }
}

struct YieldCase {
    const char* what;
    double lowerSigmas, upperSigmas;  // limits at nominal + k sigma; infinite: none
    double expected;                  // the normal probability between them
};

TEST(MonteCarloBand, MaskAtKSigmaPassesTheNormalFraction) {
    const double infinity = std::numeric_limits<double>::infinity();
    const YieldCase cases[] = {
        {"within one sigma", -1, 1, 0.6826894921},
        {"below two sigma", -infinity, 2, 0.9772498681},
        {"above minus 1.5 sigma", -1.5, infinity, 0.9331927987},
        {"between 0.5 and 3 sigma", 0.5, 3, 0.3071990856},
    };
    const long n = 4000;
    const bliv::Circuit circuit = Read(Lowpass);
    bliv::MonteCarloOptions options = Options(Lowpass, 1e-4, n);
    const bliv::MonteCarloPlan nominal = bliv::PlanMonteCarlo(circuit, options);
    const std::vector<double>& f = nominal.nominal.frequency;
    const std::size_t p = 50;  // one point of the pass band's edge
    const double sigma = nominal.firstOrderGainDb[p], gain = nominal.nominal.gainDb[p];
    for (const YieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only point p lies within the range.
        auto limit = [&](double k) {
            return std::isinf(k) ? std::string("-") : std::to_string(gain + k * sigma);
        };
        options.mask =
            bliv::ParseGainMask("# one point\n" + std::to_string((f[p - 1] + f[p]) / 2) + " " +
                                std::to_string((f[p] + f[p + 1]) / 2) + " " + limit(c.lowerSigmas) +
                                " " + limit(c.upperSigmas) + "\n");
        options.worstSamples = 5;
        const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(circuit, options);
        ASSERT_EQ(plan.maskedPoints, std::vector<int>{int(p)});
        const bliv::MonteCarloResult r = bliv::RunMonteCarlo(plan);
        ASSERT_TRUE(r.yield);
        const bliv::MaskYield& y = *r.yield;
        EXPECT_EQ(y.total, n);
        EXPECT_LE(y.lower95, c.expected);
        EXPECT_GE(y.upper95, c.expected);
        EXPECT_LT(y.upper95 - y.lower95, 0.04);
        EXPECT_DOUBLE_EQ(y.yield, double(y.passed) / n);

        // The worst parts, least margin first, each rebuilt from its index alone.
        ASSERT_EQ(y.worst.size(), 5u);
        EXPECT_LT(y.worst.front().marginDb, 0);
        for (std::size_t k = 1; k < y.worst.size(); ++k)
            EXPECT_LE(y.worst[k - 1].marginDb, y.worst[k].marginDb);
        const bliv::WorstSample& worst = y.worst.front();
        EXPECT_EQ(worst.frequency, f[p]);
        EXPECT_EQ(worst.streamSeed, bliv::SampleStreamSeed(options.seed, worst.index));
        const bliv::SweepResult part =
            bliv::Analyse(bliv::SampleCircuit(plan, worst.index), options.analysis)
                .Transfer(options.numerator)
                .Sweep(options.sweep);
        // Samples analysed side by side keep within 1e-9 dB of the extended analysis.
        EXPECT_NEAR(
            std::min(part.gainDb[p] - plan.maskLowerDb[0], plan.maskUpperDb[0] - part.gainDb[p]),
            worst.marginDb, 1e-9);
    }
}

}  // namespace
