// Inside a Monte Carlo study, not for clients: the workers that compute one block of samples
// and the loop that spreads independent pieces of work over threads.
#pragma once

#include <cstddef>
#include <functional>

#include "engine/montecarlo.h"

namespace bliv {

// Samples [first, last) on the run's threads, sample first + s into the `points` values at
// gain + s * points and phase + s * points. The run's callbacks are called on this thread
// only; progress gets the samples done of this block and its size. Returns the finished
// prefix: last - first unless the run was cancelled. Errors as RunSamples; anything else a
// worker throws (std::bad_alloc) leaves once the workers have joined.
long ComputeBlock(const MonteCarloPlan& plan, long first, long last, const MonteCarloRun& run,
                  double* gain, double* phase);

// The run's worker threads for `samples` samples: 1..samples; Error(Range) for a negative
// count.
int WorkerThreads(const MonteCarloRun& run, long samples);

// task(i) for every i in [0, count) on up to `threads` threads (0: every core), the calling
// thread among them; the first exception a task throws is rethrown once all have joined.
void ForEachIndex(std::size_t count, int threads, const std::function<void(std::size_t)>& task);

}  // namespace bliv
