// Inside a Monte Carlo study, not for clients: how a partial's samples are summed, point by
// point and against the mask, and how partials' sums merge.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/montecarlo.h"

namespace bliv {

// Whether the study keeps every sample's values: its percentiles need them.
bool KeepsValues(const MonteCarloPlan& plan);
// A partial of the study holding no sample yet, its first sample `first`.
MonteCarloPartial EmptyPartial(const MonteCarloPlan& plan, long first);

// One more value; `first` when the sums held none before.
void AddValue(PointSums& sums, double value, bool first);
// Another partial's sums added; `first` when `sums` held none before.
void MergeSums(PointSums& sums, const PointSums& other, bool first);

// The order of the worst samples: a NaN margin first, then the least margin, ties by index.
bool WorseSample(const WorstSample& a, const WorstSample& b);

// The `capacity` worst samples offered so far, kept in a heap.
class WorstHeap {
  public:
    explicit WorstHeap(std::size_t capacity) : capacity_(capacity) {}
    void Offer(const WorstSample& sample);
    // Worst first.
    std::vector<WorstSample> Sorted() const;

  private:
    std::size_t capacity_;
    std::vector<WorstSample> heap_;  // the least bad of those kept on top
};

// The margins against the mask of rows [0, rows) of gains (their first sample `index`):
// `passed` counts those inside it, `worst` is offered each.
void AddMargins(const MonteCarloPlan& plan, const double* gain, long rows, long index, int threads,
                long& passed, WorstHeap& worst);

}  // namespace bliv
