// A study is the same bit for bit however its samples are computed: on one thread or all of
// them, split into partials combined in any order, cancelled and resumed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "../../bench/circuits.h"
#include "montecarlo_fixture.h"

namespace {

using namespace montecarlo_fixture;

// Runs one switched-current biquad study in several ways and compares the raw bytes of the
// statistics. Study plans the circuit with a gain mask and a seed; the tests run that plan whole,
// or in pieces through RunSamples over index ranges that exclude their end, and CombineSamples
// merges the pieces before ExpectIdentical compares them with a reference. Same compares with
// memcmp, so 0.0 and -0.0 count as different and two NaNs with equal bits as the same, unlike ==.
// Its size check comes first, so memcmp never reads past the shorter vector.
bool Same(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void ExpectIdentical(const bliv::CurveStatistics& a, const bliv::CurveStatistics& b) {
    EXPECT_TRUE(Same(a.mean, b.mean));
    EXPECT_TRUE(Same(a.standardDeviation, b.standardDeviation));
    EXPECT_TRUE(Same(a.minimum, b.minimum));
    EXPECT_TRUE(Same(a.maximum, b.maximum));
    // The loop below indexes both lists, so a difference in length has to end the comparison here.
    ASSERT_EQ(a.percentiles.size(), b.percentiles.size());
    for (std::size_t k = 0; k < a.percentiles.size(); ++k)
        EXPECT_TRUE(Same(a.percentiles[k], b.percentiles[k])) << "percentile " << k;
}

// The complete flag is not compared. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void ExpectIdentical(const bliv::MonteCarloResult& a, const bliv::MonteCarloResult& b) {
    EXPECT_EQ(a.samples, b.samples);
    ExpectIdentical(a.gainDb, b.gainDb);
    ExpectIdentical(a.phaseDegrees, b.phaseDegrees);
    ASSERT_EQ(a.yield.has_value(), b.yield.has_value());
    // The assertion above has settled that both results have a yield or neither has, so testing
    // one is enough.
    if (!a.yield) return;
    EXPECT_EQ(a.yield->passed, b.yield->passed);
    ASSERT_EQ(a.yield->worst.size(), b.yield->worst.size());
    for (std::size_t k = 0; k < a.yield->worst.size(); ++k) {
        EXPECT_EQ(a.yield->worst[k].index, b.yield->worst[k].index);
        EXPECT_EQ(a.yield->worst[k].marginDb, b.yield->worst[k].marginDb);
    }
}

bliv::MonteCarloPlan Study(long samples, std::uint64_t seed = 7) {
    bliv::MonteCarloOptions options = Options(CurrentBiquad, 0.02, samples);
    options.seed = seed;
    options.mask = bliv::ParseGainMask("0.01 0.2 5.9 7.9\n2 3 - -16.8\n");
    return bliv::PlanMonteCarlo(Read(CurrentBiquad)
                                    .WithSelection({{"Gm_MA1", 'a'},
                                                    {"Gm_MB1", 'a'},
                                                    {"Gm_M12", '*'},
                                                    {"Gm_M21", '*'},
                                                    {"Gm_MD1", '*'}}),
                                options);
}

bliv::MonteCarloRun Threads(int threads) {
    bliv::MonteCarloRun run;
    run.threads = threads;
    return run;
}

TEST(MonteCarloReproducible, SameSeedSameBitsWhateverTheThreadsAndSplit) {
    const bliv::MonteCarloPlan plan = Study(300);
    ASSERT_TRUE(plan.lanes);  // samples computed several at a time
    const bliv::MonteCarloResult alone = bliv::RunMonteCarlo(plan, Threads(1));
    ASSERT_EQ(alone.samples, 300);
    ASSERT_TRUE(alone.yield);
    EXPECT_GT(alone.yield->passed, 0);
    EXPECT_LT(alone.yield->passed, 300);  // the mask cuts through the parts

    SCOPED_TRACE("every core");
    ExpectIdentical(bliv::RunMonteCarlo(plan), alone);
    {
        SCOPED_TRACE("chunks on different threads, combined out of order");
        const std::vector<bliv::MonteCarloPartial> parts{
            bliv::RunSamples(plan, 180, 300, Threads(3)), bliv::RunSamples(plan, 0, 37, Threads(2)),
            bliv::RunSamples(plan, 37, 37), bliv::RunSamples(plan, 37, 180, Threads(5))};
        ExpectIdentical(bliv::CombineSamples(plan, parts), alone);
    }
    {
        SCOPED_TRACE("one sample per partial, planned again as another machine would");
        const bliv::MonteCarloPlan again = Study(300);
        EXPECT_EQ(again.study, plan.study);
        std::vector<bliv::MonteCarloPartial> parts;
        for (long i = 299; i >= 0; --i)
            parts.push_back(bliv::RunSamples(again, i, i + 1, Threads(1)));
        ExpectIdentical(bliv::CombineSamples(plan, parts), alone);
    }
    {
        SCOPED_TRACE("another seed draws other parts");
        const bliv::MonteCarloPlan other = Study(300, 8);
        EXPECT_NE(other.study, plan.study);
        EXPECT_FALSE(Same(bliv::RunMonteCarlo(other).gainDb.mean, alone.gainDb.mean));
    }
}

// Samples the lanes hand back to the extended analysis (wide spreads make some) sit among
// lane groups that start anywhere: the bits stay.
TEST(MonteCarloReproducible, SamplesAnalysedAloneAmongLanesKeepTheirBits) {
    bliv::MonteCarloOptions options = Options(CurrentBiquad, 0.3, 203);
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(Read(CurrentBiquad), options);
    ASSERT_TRUE(plan.lanes);
    const bliv::MonteCarloPartial alone = bliv::RunSamples(plan, 0, plan.samples, Threads(1));
    std::vector<bliv::MonteCarloPartial> parts;
    for (long first = 0; first < plan.samples; first += 7)
        parts.push_back(bliv::RunSamples(plan, first, std::min(first + 7, plan.samples),
                                         Threads(first % 3 + 1)));
    std::vector<double> gain, phase;
    for (const bliv::MonteCarloPartial& part : parts) {
        gain.insert(gain.end(), part.gainDb.begin(), part.gainDb.end());
        phase.insert(phase.end(), part.phaseDegrees.begin(), part.phaseDegrees.end());
    }
    EXPECT_TRUE(Same(gain, alone.gainDb));
    EXPECT_TRUE(Same(phase, alone.phaseDegrees));
    ExpectIdentical(bliv::CombineSamples(plan, parts), bliv::CombineSamples(plan, {alone}));
}

// The moments come from exact sums: those of the values themselves, the same bits whether the
// values are kept (percentiles) or not, and across blocks of samples as across partials.
TEST(MonteCarloReproducible, TheSumsGiveTheValuesMomentsWithOrWithoutTheValues) {
    bliv::MonteCarloOptions options = Options(CurrentBiquad, 0.02, 4000);
    options.sweep.segments = 600;  // more samples than one block holds at 601 points
    options.mask = bliv::ParseGainMask("0.01 0.2 5.9 7.9\n");
    const bliv::Circuit circuit = Read(CurrentBiquad);
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(circuit, options);
    const bliv::MonteCarloPartial part = bliv::RunSamples(plan, 0, plan.samples);
    ASSERT_EQ(part.count(), 4000);
    bliv::MonteCarloResult kept = bliv::CombineSamples(plan, {&part});
    const std::size_t points = plan.nominal.frequency.size();
    for (std::size_t p = 0; p < points; p += 50) {
        SCOPED_TRACE(p);
        long double sum = 0, squares = 0;
        double least = part.gainDb[p], most = part.gainDb[p];
        for (long s = 0; s < part.count(); ++s) sum += part.gainDb[s * points + p];
        const long double mean = sum / part.count();
        for (long s = 0; s < part.count(); ++s) {
            const double v = part.gainDb[s * points + p];
            squares += (v - mean) * (v - mean);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        EXPECT_NEAR(kept.gainDb.mean[p], mean, 1e-15 * std::fabs(mean));
        const long double deviation = std::sqrt(squares / (part.count() - 1));
        EXPECT_NEAR(kept.gainDb.standardDeviation[p], deviation, 1e-12 * deviation);
        EXPECT_EQ(kept.gainDb.minimum[p], least);
        EXPECT_EQ(kept.gainDb.maximum[p], most);
    }
    ExpectIdentical(kept, bliv::CombineSamples(plan, {bliv::RunSamples(plan, 2500, 4000),
                                                      bliv::RunSamples(plan, 0, 2500)}));

    options.percentiles.clear();
    const bliv::MonteCarloPlan summed = bliv::PlanMonteCarlo(circuit, options);
    const bliv::MonteCarloPartial sums = bliv::RunSamples(summed, 0, summed.samples);
    EXPECT_TRUE(sums.gainDb.empty() && sums.phaseDegrees.empty());
    const bliv::MonteCarloResult r = bliv::CombineSamples(summed, {&sums});
    EXPECT_TRUE(r.gainDb.percentiles.empty());
    kept.gainDb.percentiles.clear();
    kept.phaseDegrees.percentiles.clear();
    ExpectIdentical(r, kept);
}

TEST(MonteCarloReproducible, SampleRebuiltFromItsIndexGivesItsRow) {
    const bliv::MonteCarloPlan plan = Study(50);
    const bliv::MonteCarloPartial part = bliv::RunSamples(plan, 20, 30);
    const long index = 27;
    const bliv::SweepResult sweep =
        bliv::Analyse(bliv::SampleCircuit(plan, index), plan.options.analysis)
            .Transfer(plan.options.numerator)
            .Sweep(plan.options.sweep);
    const std::size_t points = sweep.gainDb.size();
    const std::vector<double> row(part.gainDb.begin() + (index - 20) * points,
                                  part.gainDb.begin() + (index - 19) * points);
    // Within 1e-9 dB of the sample's extended analysis, and the same bits however the sample
    // is grouped with others.
    ASSERT_EQ(row.size(), points);
    for (std::size_t p = 0; p < points; ++p) EXPECT_NEAR(row[p], sweep.gainDb[p], 1e-9);
    EXPECT_TRUE(Same(row, bliv::RunSamples(plan, index, index + 1).gainDb));
    // Grouped elements share their factor; every factor differs from 1.
    const std::vector<double> factors = bliv::SampleFactors(plan, index);
    const bliv::Circuit& circuit = plan.circuit;
    const auto factor = [&](const char* name) {
        return factors[static_cast<std::size_t>(circuit.IndexOf(name) - 1)];
    };
    EXPECT_EQ(factor("Gm_MA1"), factor("Gm_MB1"));
    EXPECT_NE(factor("Gm_M12"), factor("Gm_M21"));
    EXPECT_NE(factor("Gm_M12"), 1.0);
    EXPECT_EQ(factor("CgsMA1"), 1.0);
}

// Cancelled, a run keeps the finished prefix of samples and its statistics are those of an
// uninterrupted run of that prefix; the rest of the study can follow later.
TEST(MonteCarloReproducible, CancelledRunKeepsAReproduciblePrefix) {
    // A circuit of 120 equations: the whole study takes far longer than the 100 ms between
    // two polls of the callbacks, even on every core and several samples at a time.
    bliv::MonteCarloOptions options;
    options.deviation.variability = 0.02L;
    options.samples = 200000;
    options.sweep.segments = 4;
    bliv::ReadOptions read;
    read.phases = 4;
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(
        bliv::ParseCircuit(circuits::DelayLineText(circuits::FourPhaseShape()), read), options);
    std::atomic<long> reported{0};
    long calls = 0;
    bliv::MonteCarloRun run;
    run.progress.count = [&](long done, long total) {
        EXPECT_EQ(total, 200000);
        EXPECT_GE(done, reported.load());
        reported = done;
        ++calls;
    };
    run.progress.cancelled = [&] { return reported.load() >= 200; };
    const bliv::MonteCarloPartial cancelled = bliv::RunSamples(plan, 0, plan.samples, run);
    EXPECT_GE(calls, 2);
    ASSERT_GT(cancelled.count(), 0);
    ASSERT_LT(cancelled.count(), 200000);
    const bliv::MonteCarloResult partial = bliv::CombineSamples(plan, {cancelled});
    EXPECT_FALSE(partial.complete);
    EXPECT_EQ(partial.samples, cancelled.count());
    ExpectIdentical(partial, bliv::CombineSamples(
                                 plan, {bliv::RunSamples(plan, 0, cancelled.count(), Threads(2))}));

    // The remainder run later joins the prefix; a gap leaves only what comes before it.
    const long k = cancelled.count();
    const bliv::MonteCarloPartial next = bliv::RunSamples(plan, k, k + 100);
    EXPECT_EQ(bliv::CombineSamples(plan, {next, cancelled}).samples, k + 100);
    EXPECT_EQ(
        bliv::CombineSamples(plan, {bliv::RunSamples(plan, k + 1, k + 10), cancelled}).samples, k);
}

}  // namespace
