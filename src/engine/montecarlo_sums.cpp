// Sums, extremes and margins of a partial's samples.
#include "engine/montecarlo_sums.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "engine/montecarlo_block.h"

namespace bliv {

namespace {

// Builds up a partial's per-point sums and extremes and scores its samples against the mask.
// Values enter through AddValue and whole partials through MergeSums, both with a flag saying that
// the extremes hold nothing yet and must be taken over unconditionally. AddMargins fills one slot
// per sample in parallel tasks, then counts and offers the slots on the calling thread in index
// order, so that neither the counter nor the heap needs a lock. WorseSample is the one order
// behind both the heap and its sorted output.
constexpr long RowsPerTask = 256;

}  // namespace

bool KeepsValues(const MonteCarloPlan& plan) {
    return !plan.options.percentiles.empty();
}

MonteCarloPartial EmptyPartial(const MonteCarloPlan& plan, long first) {
    MonteCarloPartial partial;
    partial.study = plan.study;
    partial.first = first;
    partial.points = static_cast<int>(plan.nominal.frequency.size());
    partial.gain.resize(plan.nominal.frequency.size());
    partial.phase.resize(plan.nominal.frequency.size());
    return partial;
}

void AddValue(PointSums& sums, double value, bool first) {
    AddTerm(sums.sum, value);
    AddSquare(sums.squares, value);
    // The strong order ranks NaN and the two zeros as well, so the extremes do not depend on the
    // order in which values arrive.
    if (first || std::strong_order(value, sums.minimum) < 0) sums.minimum = value;
    if (first || std::strong_order(value, sums.maximum) > 0) sums.maximum = value;
}

void MergeSums(PointSums& sums, const PointSums& other, bool first) {
    Merge(sums.sum, other.sum);
    Merge(sums.squares, other.squares);
    if (first || std::strong_order(other.minimum, sums.minimum) < 0) sums.minimum = other.minimum;
    if (first || std::strong_order(other.maximum, sums.maximum) > 0) sums.maximum = other.maximum;
}

bool WorseSample(const WorstSample& a, const WorstSample& b) {
    const bool aNan = std::isnan(a.marginDb), bNan = std::isnan(b.marginDb);
    // NaN is settled before the margins are compared: < is false both ways against it, which would
    // break the strict order that the heap and the sort rely on.
    if (aNan != bNan) return aNan;
    if (!aNan && a.marginDb != b.marginDb) return a.marginDb < b.marginDb;
    return a.index < b.index;
}

void WorstHeap::Offer(const WorstSample& sample) {
    if (capacity_ == 0) return;
    if (heap_.size() < capacity_) {
        heap_.push_back(sample);
        std::push_heap(heap_.begin(), heap_.end(), WorseSample);
    } else if (WorseSample(sample, heap_.front())) {
        // With capacity 2 and margins 3 and 1 kept, an offered 2 beats the 3 on top and replaces
        // it, leaving 1 and 2.
        std::pop_heap(heap_.begin(), heap_.end(), WorseSample);
        heap_.back() = sample;
        std::push_heap(heap_.begin(), heap_.end(), WorseSample);
    }
}

std::vector<WorstSample> WorstHeap::Sorted() const {
    std::vector<WorstSample> sorted = heap_;
    std::sort(sorted.begin(), sorted.end(), WorseSample);
    return sorted;
}

void AddMargins(const MonteCarloPlan& plan, const double* gain, long rows, long index, int threads,
                long& passed, WorstHeap& worst) {
    const std::size_t points = plan.nominal.frequency.size();
    std::vector<WorstSample> margins(static_cast<std::size_t>(rows));
    const std::size_t tasks = static_cast<std::size_t>((rows + RowsPerTask - 1) / RowsPerTask);
    ForEachIndex(tasks, threads, [&](std::size_t task) {
        const long end = std::min(rows, static_cast<long>(task + 1) * RowsPerTask);
        for (long s = static_cast<long>(task) * RowsPerTask; s < end; ++s) {
            const double* row = gain + static_cast<std::size_t>(s) * points;
            WorstSample& sample = margins[static_cast<std::size_t>(s)];
            sample.index = index + s;
            sample.streamSeed = SampleStreamSeed(plan.options.seed, sample.index);
            // Without masked points the margin stays infinite and the sample counts as passed.
            sample.marginDb = std::numeric_limits<double>::infinity();
            for (std::size_t m = 0; m < plan.maskedPoints.size(); ++m) {
                const int p = plan.maskedPoints[m];
                const double margin =
                    std::min(row[p] - plan.maskLowerDb[m], plan.maskUpperDb[m] - row[p]);
                if (margin < sample.marginDb || m == 0) {
                    sample.marginDb = margin;
                    sample.frequency = plan.nominal.frequency[static_cast<std::size_t>(p)];
                }
            }
        }
    });
    for (const WorstSample& sample : margins) {
        // A margin of exactly 0 passes; a NaN does not.
        if (sample.marginDb >= 0) ++passed;
        worst.Offer(sample);
    }
}

}  // namespace bliv
