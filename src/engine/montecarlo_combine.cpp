// The statistics of a study from its partials: each partial checked, those that make the
// prefix of samples from 0 put in index order, their exact sums merged point by point, the
// percentiles taken from the values they keep, and the yield against the mask.
#include <algorithm>
#include <limits>

#include "engine/montecarlo_block.h"
#include "engine/montecarlo_sums.h"
#include "engine/sample_statistics.h"

namespace bliv {

namespace {

constexpr double Z95 = 1.959963984540054;  // the two-sided 95 % point of the normal

std::string FromText(const MonteCarloPartial& partial) {
    return "A partial result of samples from " + std::to_string(partial.first);
}

// "a..b" of a partial's samples, b computed without overflow for any values it may hold.
std::string RangeText(const MonteCarloPartial& partial) {
    // The two terms are at most LONG_MAX each, so their sum fits an unsigned long. A negative
    // first plus a count that is not negative cannot overflow a long. Prefix has turned away
    // negative counts before it asks for this text.
    const std::string end = partial.first >= 0
                                ? std::to_string(static_cast<unsigned long>(partial.first) +
                                                 static_cast<unsigned long>(partial.samples))
                                : std::to_string(partial.first + partial.samples);
    return std::to_string(partial.first) + ".." + end;
}

// Each sample adds one term to the sum, so the terms counted as NaN or infinite cannot outnumber
// the samples.
bool WellFormed(const PointSums& sums, long samples) {
    const ExactSum& s = sums.sum;
    return bliv::WellFormed(s) && bliv::WellFormed(sums.squares) &&
           s.nans + s.positiveInfinities + s.negativeInfinities <= samples;
}

// Whatever a partial holds agrees with its own counts and with the study's options.
bool WellFormed(const MonteCarloPlan& plan, const MonteCarloPartial& partial) {
    const std::size_t points = static_cast<std::size_t>(partial.points);
    if (partial.gain.size() != points || partial.phase.size() != points) return false;
    for (std::size_t p = 0; p < points; ++p)
        if (!WellFormed(partial.gain[p], partial.samples) ||
            !WellFormed(partial.phase[p], partial.samples))
            return false;
    // Statistics walks these arrays by stride without testing a length, so the size must be exact:
    // 100 samples at 151 points need 15,100 values each of gain and phase. A study that keeps no
    // values must bring none.
    const std::size_t values =
        KeepsValues(plan) ? static_cast<std::size_t>(partial.samples) * points : 0;
    if (partial.gainDb.size() != values || partial.phaseDegrees.size() != values) return false;
    // An upper bound, not an exact count: with worstSamples 10, a partial of 4 samples may list at
    // most 4.
    const std::size_t worst = std::min(static_cast<std::size_t>(plan.options.worstSamples),
                                       static_cast<std::size_t>(partial.samples));
    if (!plan.options.mask) return partial.passed == 0 && partial.worst.empty();
    if (partial.passed < 0 || partial.passed > partial.samples || partial.worst.size() > worst)
        return false;
    for (const WorstSample& w : partial.worst)
        if (w.index < partial.first || w.index >= partial.end()) return false;
    return true;
}

// The partials that make the prefix [0, k), in index order.
std::vector<const MonteCarloPartial*> Prefix(
    const MonteCarloPlan& plan, const std::vector<const MonteCarloPartial*>& partials) {
    const int points = static_cast<int>(plan.nominal.frequency.size());
    std::vector<const MonteCarloPartial*> ordered;
    // The checks go from the cheapest to the full one, and each relies on those before it. Every
    // partial is checked, even one that ends up outside the prefix.
    for (const MonteCarloPartial* partial : partials) {
        if (partial->study != plan.study || partial->points != points)
            throw Error(ErrorKind::Range, FromText(*partial) + " belongs to another study");
        if (partial->samples < 0)
            throw Error(ErrorKind::Range, FromText(*partial) + " is malformed");
        // The count is compared with the room left after first, because first + samples could
        // overflow. For a study of 1000, first 900 leaves room for 100, so 101 samples are
        // refused.
        if (partial->first < 0 || partial->first > plan.samples ||
            partial->samples > plan.samples - partial->first)
            throw Error(ErrorKind::Range, "Samples " + RangeText(*partial) +
                                              " are outside the study's 0.." +
                                              std::to_string(plan.samples));
        if (!WellFormed(plan, *partial))
            throw Error(ErrorKind::Range, FromText(*partial) + " is malformed");
        // An empty partial is valid, as a run cancelled early may leave one, but it adds nothing.
        // Kept, one that starts where another partial starts could be reported as an overlap.
        if (partial->samples > 0) ordered.push_back(partial);
    }
    std::sort(
        ordered.begin(), ordered.end(),
        [](const MonteCarloPartial* a, const MonteCarloPartial* b) { return a->first < b->first; });
    std::vector<const MonteCarloPartial*> prefix;
    long end = 0;
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        // Comparing neighbours is enough: sorted by first, if no neighbours overlap then the ends
        // rise too, and no other pair can overlap. Partials beyond a gap are tested as well.
        if (k > 0 && ordered[k]->first < ordered[k - 1]->end())
            throw Error(ErrorKind::Range,
                        "Two partial results hold sample " + std::to_string(ordered[k]->first));
        // After a gap, end stays where it is and no later first can equal it. From 0..100,
        // 100..200 and 250..300 the prefix is the first two, 200 samples, and the third is left
        // out without an error.
        if (ordered[k]->first == end) {
            prefix.push_back(ordered[k]);
            end = ordered[k]->end();
        }
    }
    return prefix;
}

// The two member pointers choose gain or phase, so one body serves both quantities. The samples
// argument must be the total the prefix holds, since it is the n of the mean and of the deviation.
CurveStatistics Statistics(const MonteCarloPlan& plan,
                           const std::vector<const MonteCarloPartial*>& prefix, long samples,
                           std::vector<PointSums> MonteCarloPartial::*sumsOf,
                           std::vector<double> MonteCarloPartial::*valuesOf,
                           const std::vector<double>& nominal, const std::vector<double>& band,
                           int threads) {
    const bool statistic = plan.options.deviation.combination == Combination::Statistic;
    const std::size_t points = nominal.size();
    const std::vector<double>& levels = plan.options.percentiles;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CurveStatistics c;
    c.nominal = nominal;
    c.firstOrder = band;
    // Every output has its full size before the threads start, and task p writes only entry p of
    // each, so the tasks need no lock.
    c.percentiles.assign(levels.size(), std::vector<double>(points));
    for (auto* v : {&c.mean, &c.standardDeviation, &c.minimum, &c.maximum, &c.ratio})
        v->assign(points, 0);
    ForEachIndex(points, threads, [&](std::size_t p) {
        PointSums sums;
        // The flag k == 0 marks the first partial, while sums still holds no sample: its minimum
        // and maximum are then a plain 0 that must not compete with real values.
        for (std::size_t k = 0; k < prefix.size(); ++k)
            MergeSums(sums, (prefix[k]->*sumsOf)[p], k == 0);
        c.mean[p] = MeanOf(sums.sum, samples);
        c.standardDeviation[p] = StandardDeviationOf(sums.sum, sums.squares, samples);
        // With an empty prefix nothing was merged and the extremes are still their initial 0, so
        // NaN takes their place.
        c.minimum[p] = samples > 0 ? sums.minimum : nan;
        c.maximum[p] = samples > 0 ? sums.maximum : nan;
        if (!levels.empty()) {
            std::vector<double> column;
            column.reserve(static_cast<std::size_t>(samples));
            for (const MonteCarloPartial* partial : prefix) {
                const std::vector<double>& v = partial->*valuesOf;
                // Values lie sample by sample, so one point's column is every points-th value:
                // with 151 points, p = 2 reads 2, 153, 304 and so on.
                for (std::size_t row = p; row < v.size(); row += points) column.push_back(v[row]);
            }
            const std::vector<double> at = Percentiles(column, levels);
            for (std::size_t k = 0; k < levels.size(); ++k) c.percentiles[k][p] = at[k];
        }
        // The deterministic band is signed, so a mean shift of -0.3 over a band of -0.25 gives
        // 1.2, and a negative ratio means the shift went the other way. A zero band gives an
        // infinity or NaN by IEEE division.
        c.ratio[p] =
            statistic ? c.standardDeviation[p] / band[p] : (c.mean[p] - nominal[p]) / band[p];
    });
    return c;
}

MaskYield Yield(const MonteCarloPlan& plan, const std::vector<const MonteCarloPartial*>& prefix,
                long samples) {
    MaskYield y;
    y.total = samples;
    // Offering only each partial's own list loses nothing: a sample among the study's N worst is
    // also among the N worst of its partial.
    WorstHeap worst(static_cast<std::size_t>(plan.options.worstSamples));
    for (const MonteCarloPartial* partial : prefix) {
        y.passed += partial->passed;
        for (const WorstSample& w : partial->worst) worst.Offer(w);
    }
    // The casts keep this from being an integer division, which would turn 950 of 1000 into 0
    // instead of 0.95.
    y.yield = y.total > 0 ? static_cast<double>(y.passed) / static_cast<double>(y.total)
                          : std::numeric_limits<double>::quiet_NaN();
    const Interval interval = WilsonInterval(y.passed, y.total, Z95);
    y.lower95 = interval.lower;
    y.upper95 = interval.upper;
    y.worst = worst.Sorted();
    return y;
}

}  // namespace

MonteCarloResult CombineSamples(const MonteCarloPlan& plan,
                                const std::vector<const MonteCarloPartial*>& partials,
                                int threads) {
    const std::vector<const MonteCarloPartial*> prefix = Prefix(plan, partials);
    MonteCarloResult r;
    r.frequency = plan.nominal.frequency;
    r.percentileLevels = plan.options.percentiles;
    r.requested = plan.samples;
    r.seed = plan.options.seed;
    // The prefix is contiguous from 0, so this total is also the index just past its last sample.
    // It must be final before the statistics and the yield use it.
    for (const MonteCarloPartial* partial : prefix) r.samples += partial->count();
    r.complete = r.samples == plan.samples;
    r.gainDb =
        Statistics(plan, prefix, r.samples, &MonteCarloPartial::gain, &MonteCarloPartial::gainDb,
                   plan.nominal.gainDb, plan.firstOrderGainDb, threads);
    r.phaseDegrees = Statistics(plan, prefix, r.samples, &MonteCarloPartial::phase,
                                &MonteCarloPartial::phaseDegrees, plan.nominal.phaseDegrees,
                                plan.firstOrderPhaseDegrees, threads);
    if (plan.options.mask) r.yield = Yield(plan, prefix, r.samples);
    return r;
}

MonteCarloResult CombineSamples(const MonteCarloPlan& plan,
                                const std::vector<MonteCarloPartial>& partials, int threads) {
    // The pointers refer to the caller's elements, which outlive the call, and the result keeps
    // none of them.
    std::vector<const MonteCarloPartial*> held;
    for (const MonteCarloPartial& partial : partials) held.push_back(&partial);
    return CombineSamples(plan, held, threads);
}

MonteCarloResult RunMonteCarlo(const MonteCarloPlan& plan, const MonteCarloRun& run) {
    // A cancelled run still starts at sample 0, so what it finished is a valid prefix and the
    // result comes back with complete false.
    const MonteCarloPartial partial = RunSamples(plan, 0, plan.samples, run);
    return CombineSamples(plan, {&partial}, run.threads);
}

}  // namespace bliv
