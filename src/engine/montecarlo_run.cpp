// Running samples of a study: block after block of samples computed on every core, each
// block summed into the partial as soon as it is done, so that what the run holds does not
// grow with its size (unless percentiles keep the values).
#include <algorithm>
#include <compare>
#include <limits>

#include "engine/montecarlo_block.h"
#include "engine/montecarlo_sums.h"

namespace bliv {

namespace {

// The values of the samples of one block, when they are not kept: about 8 MB.
constexpr std::uint64_t BlockBytes = std::uint64_t{8} << 20;
constexpr std::size_t PointsPerTask = 8;  // a cache line of each sample's row

long BlockSamples(const MonteCarloPlan& plan, int threads) {
    const std::uint64_t points = std::max<std::size_t>(plan.nominal.frequency.size(), 1);
    return std::max<long>(static_cast<long>(BlockBytes / (16 * points)), threads);
}

// Rows [0, rows) of a block (its first sample `index`) into the partial's sums and yield.
void AddBlock(const MonteCarloPlan& plan, const double* gain, const double* phase, long rows,
              long index, int threads, MonteCarloPartial& partial, WorstHeap& worst) {
    if (rows <= 0) return;
    const std::size_t points = plan.nominal.frequency.size();
    const bool empty = partial.samples == 0;
    ForEachIndex((points + PointsPerTask - 1) / PointsPerTask, threads, [&](std::size_t task) {
        const std::size_t end = std::min(points, (task + 1) * PointsPerTask);
        for (long s = 0; s < rows; ++s)
            for (std::size_t p = task * PointsPerTask; p < end; ++p) {
                const std::size_t at = static_cast<std::size_t>(s) * points + p;
                const bool first = empty && s == 0;
                AddValue(partial.gain[p], gain[at], first);
                AddValue(partial.phase[p], phase[at], first);
            }
    });
    if (plan.options.mask) AddMargins(plan, gain, rows, index, threads, partial.passed, worst);
    partial.samples += rows;
}

}  // namespace

long MonteCarloPartial::end() const {
    long end = 0;
    return __builtin_add_overflow(first, samples, &end) ? std::numeric_limits<long>::max() : end;
}

MonteCarloPartial RunSamples(const MonteCarloPlan& plan, long first, long last,
                             const MonteCarloRun& run) {
    if (first < 0 || last < first || last > plan.samples)
        throw Error(ErrorKind::Range, "Samples " + std::to_string(first) + ".." +
                                          std::to_string(last) + " are outside the study's 0.." +
                                          std::to_string(plan.samples));
    const long count = last - first;
    const int threads = WorkerThreads(run, count);
    CheckMonteCarloMemory(plan, count, threads);
    const std::size_t points = plan.nominal.frequency.size();
    MonteCarloPartial partial = EmptyPartial(plan, first);
    const bool keep = KeepsValues(plan);
    const long block = BlockSamples(plan, threads);
    std::vector<double> gain, phase;  // one block's values, or all of them when kept
    const std::size_t rows = static_cast<std::size_t>(keep ? count : std::min(block, count));
    gain.resize(rows * points);
    phase.resize(rows * points);
    WorstHeap worst(static_cast<std::size_t>(plan.options.worstSamples));

    for (long start = first; start < last;) {
        // Polled between blocks too: a stop asked for while one block was ending ends the run.
        if (run.progress.cancelled && run.progress.cancelled()) break;
        const long size = std::min(block, last - start);
        const std::size_t row = keep ? static_cast<std::size_t>(start - first) * points : 0;
        MonteCarloRun blockRun = run;
        const long before = start - first;
        if (run.progress.count)
            blockRun.progress.count = [&run, before, count](long done, long) {
                run.progress.count(before + done, count);
            };
        const long done =
            ComputeBlock(plan, start, start + size, blockRun, &gain[row], &phase[row]);
        AddBlock(plan, &gain[row], &phase[row], done, start, threads, partial, worst);
        if (done < size) break;
        start += size;
    }
    if (keep) {
        gain.resize(static_cast<std::size_t>(partial.samples) * points);
        phase.resize(static_cast<std::size_t>(partial.samples) * points);
        partial.gainDb = std::move(gain);
        partial.phaseDegrees = std::move(phase);
    }
    partial.worst = worst.Sorted();
    return partial;
}

}  // namespace bliv
