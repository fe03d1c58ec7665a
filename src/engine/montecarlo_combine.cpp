// The statistics of a study from its partials: the samples put in index order, every
// statistic computed from their values in that order, and the yield against the mask.
#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "engine/montecarlo.h"
#include "engine/sample_statistics.h"

namespace bliv {

namespace {

constexpr double Z95 = 1.959963984540054;  // the two-sided 95 % point of the normal

// The partials that make the prefix [0, k), in index order.
std::vector<const MonteCarloPartial*> Prefix(const MonteCarloPlan& plan,
                                             const std::vector<MonteCarloPartial>& partials) {
    const int points = static_cast<int>(plan.nominal.frequency.size());
    std::vector<const MonteCarloPartial*> ordered;
    for (const MonteCarloPartial& partial : partials) {
        // The remainder test demands whole rows: at 151 points, 302 gains are two samples, while
        // 303 are refused, since count() rounds down and would hide the odd value. The phases must
        // match the gains in size because count() looks at gainDb alone.
        if (partial.study != plan.study || partial.points != points ||
            partial.phaseDegrees.size() != partial.gainDb.size() ||
            partial.gainDb.size() % static_cast<std::size_t>(points) != 0)
            throw Error(ErrorKind::Range, "A partial result of samples from " +
                                              std::to_string(partial.first) +
                                              " belongs to another study");
        // end() is one past the last sample held, so a partial ending exactly at plan.samples is
        // accepted.
        if (partial.first < 0 || partial.end() > plan.samples)
            throw Error(ErrorKind::Range, "Samples " + std::to_string(partial.first) + ".." +
                                              std::to_string(partial.end()) +
                                              " are outside the study's 0.." +
                                              std::to_string(plan.samples));
        // Empty partials are dropped here; one starting at the same index as a filled one could
        // otherwise be taken for a duplicate below. The pointers refer into the caller's vector,
        // which must outlive the prefix.
        if (partial.count() > 0) ordered.push_back(&partial);
    }
    std::sort(
        ordered.begin(), ordered.end(),
        [](const MonteCarloPartial* a, const MonteCarloPartial* b) { return a->first < b->first; });
    std::vector<const MonteCarloPartial*> prefix;
    long end = 0;
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        // Sorted by first index, an overlap shows up between neighbours. The loop goes on after a
        // gap, so a duplicate beyond the prefix is still an error.
        if (k > 0 && ordered[k]->first < ordered[k - 1]->end())
            throw Error(ErrorKind::Range,
                        "Two partial results hold sample " + std::to_string(ordered[k]->first));
        // Extends the prefix only where the next partial starts exactly at its end. From [0, 100),
        // [100, 150) and [200, 300) the first two are kept and end stays 150; later starts are no
        // smaller, so nothing after a gap can join.
        if (ordered[k]->first == end) {
            prefix.push_back(ordered[k]);
            end = ordered[k]->end();
        }
    }
    return prefix;
}

// Runs point(p) for p = 0..points-1 on up to `threads` threads (0: every core).
void ForEachPoint(std::size_t points, int threads, const std::function<void(std::size_t)>& point) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    std::size_t count = threads > 0 ? static_cast<std::size_t>(threads)
                                    : std::max(1u, std::thread::hardware_concurrency());
    count = std::min(count, points);
    // The shared counter hands each point to exactly one thread, so a slow point does not hold up
    // the others.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t p = next++; p < points; p = next++) point(p);
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread takes a share through work() itself.
    for (std::size_t t = 1; t < count; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
}

// Serves both gain and phase: the member pointer picks which array of each partial is read, while
// nominal and band must belong to the same quantity.
CurveStatistics Statistics(const MonteCarloPlan& plan,
                           const std::vector<const MonteCarloPartial*>& prefix,
                           std::vector<double> MonteCarloPartial::*values,
                           const std::vector<double>& nominal, const std::vector<double>& band,
                           int threads) {
    const bool statistic = plan.options.deviation.combination == Combination::Statistic;
    const std::size_t points = nominal.size();
    const std::vector<double>& levels = plan.options.percentiles;
    CurveStatistics c;
    c.nominal = nominal;
    c.firstOrder = band;
    // Every output is sized before the threads start. Each then writes only at its own index p, so
    // no lock is needed.
    c.percentiles.assign(levels.size(), std::vector<double>(points));
    for (auto* v : {&c.mean, &c.standardDeviation, &c.minimum, &c.maximum, &c.ratio})
        v->assign(points, 0);
    ForEachPoint(points, threads, [&](std::size_t p) {
        std::vector<double> column;
        for (const MonteCarloPartial* partial : prefix) {
            const std::vector<double>& v = partial->*values;
            // Gathers one point across the samples by stepping a whole row: with 151 points, p = 3
            // reads 3, 154, 305. As the prefix is in index order, the column is the same however
            // the samples were split.
            for (std::size_t row = p; row < v.size(); row += points) column.push_back(v[row]);
        }
        const SampleSummary s = Summarise(column, levels);
        c.mean[p] = s.mean;
        c.standardDeviation[p] = s.standardDeviation;
        c.minimum[p] = s.minimum;
        c.maximum[p] = s.maximum;
        for (std::size_t k = 0; k < levels.size(); ++k) c.percentiles[k][p] = s.percentiles[k];
        c.ratio[p] = statistic ? s.standardDeviation / band[p] : (s.mean - nominal[p]) / band[p];
    });
    return c;
}

MaskYield Yield(const MonteCarloPlan& plan, const std::vector<const MonteCarloPartial*>& prefix) {
    const std::size_t points = plan.nominal.frequency.size();
    MaskYield y;
    std::vector<WorstSample> margins;
    for (const MonteCarloPartial* partial : prefix)
        for (long s = 0; s < partial->count(); ++s) {
            const double* gain = &partial->gainDb[static_cast<std::size_t>(s) * points];
            WorstSample sample;
            sample.index = partial->first + s;
            sample.streamSeed = SampleStreamSeed(plan.options.seed, sample.index);
            // Stays infinite when the mask has no points, which then counts as a pass.
            sample.marginDb = std::numeric_limits<double>::infinity();
            for (std::size_t m = 0; m < plan.maskedPoints.size(); ++m) {
                const int p = plan.maskedPoints[m];
                // Distance to the nearer limit: for limits -1 and 0.5 dB, a gain of 0.2 gives
                // min(1.2, 0.3) = 0.3 and a gain of 0.7 gives min(1.7, -0.2) = -0.2. An absent
                // limit is infinite and leaves the other to decide.
                const double margin =
                    std::min(gain[p] - plan.maskLowerDb[m], plan.maskUpperDb[m] - gain[p]);
                // The m == 0 case records a frequency even if the first margin is infinite. Among
                // equal margins the earliest masked point is kept.
                if (margin < sample.marginDb || m == 0) {
                    sample.marginDb = margin;
                    sample.frequency = plan.nominal.frequency[static_cast<std::size_t>(p)];
                }
            }
            ++y.total;
            // A gain exactly on a limit passes.
            if (sample.marginDb >= 0) ++y.passed;
            margins.push_back(sample);
        }
    y.yield = y.total > 0 ? static_cast<double>(y.passed) / static_cast<double>(y.total)
                          : std::numeric_limits<double>::quiet_NaN();
    const Interval interval = WilsonInterval(y.passed, y.total, Z95);
    y.lower95 = interval.lower;
    y.upper95 = interval.upper;
    // Capped at the samples held, so that the partial sort's middle iterator stays within the
    // vector.
    const std::size_t worst =
        std::min(margins.size(), static_cast<std::size_t>(plan.options.worstSamples));
    std::partial_sort(margins.begin(), margins.begin() + static_cast<long>(worst), margins.end(),
                      [](const WorstSample& a, const WorstSample& b) {
                          // The index breaks ties, so equal margins are listed in the same order
                          // on every run.
                          return a.marginDb != b.marginDb ? a.marginDb < b.marginDb
                                                          : a.index < b.index;
                      });
    y.worst.assign(margins.begin(), margins.begin() + static_cast<long>(worst));
    return y;
}

}  // namespace

MonteCarloResult CombineSamples(const MonteCarloPlan& plan,
                                const std::vector<MonteCarloPartial>& partials, int threads) {
    // Runs first because it validates the partials; everything after relies on matching row
    // lengths and index order.
    const std::vector<const MonteCarloPartial*> prefix = Prefix(plan, partials);
    MonteCarloResult r;
    r.frequency = plan.nominal.frequency;
    r.percentileLevels = plan.options.percentiles;
    r.requested = plan.samples;
    r.seed = plan.options.seed;
    // Samples beyond a gap are not counted, so complete is true only when the prefix reaches the
    // study's size.
    for (const MonteCarloPartial* partial : prefix) r.samples += partial->count();
    r.complete = r.samples == plan.samples;
    r.gainDb = Statistics(plan, prefix, &MonteCarloPartial::gainDb, plan.nominal.gainDb,
                          plan.firstOrderGainDb, threads);
    r.phaseDegrees = Statistics(plan, prefix, &MonteCarloPartial::phaseDegrees,
                                plan.nominal.phaseDegrees, plan.firstOrderPhaseDegrees, threads);
    if (plan.options.mask) r.yield = Yield(plan, prefix);
    return r;
}

MonteCarloResult RunMonteCarlo(const MonteCarloPlan& plan, const MonteCarloRun& run) {
    // The temporary list of one partial lives until CombineSamples returns, and the result holds
    // its own values. A cancelled run passes through as a shorter prefix, with complete false.
    return CombineSamples(plan, {RunSamples(plan, 0, plan.samples, run)}, run.threads);
}

}  // namespace bliv
