// Monte Carlo samples several at a time: the perturbed circuits of a study share their
// equations, sparsity pattern and elimination order, so LaneCount of them are analysed and
// swept side by side in double precision, one per lane, from what is prepared once per study.
//
// Accuracy. Each lane's response stays within 1e-9 dB and 1e-7 degrees of the full extended
// analysis of its circuit. The study is prepared only when that holds for probes checked
// against their extended analyses (the nominal circuit and the first samples); their
// differences also calibrate the relative error of a sample's values. Every lane then checks
// its own: a pivot far from the one pivoting would choose, a value near a tolerance or a
// clean-up threshold, an estimated response error above the limit. Such a sample is analysed
// alone in extended precision, as without lanes. Every decision depends on the plan and the
// sample's own numbers alone, never on its lane or group, so the statistics stay the same
// whatever the threads or chunks.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "analysis/lane_sampling.h"
#include "engine/montecarlo.h"
#include "polynomials/lane_interpolation.h"
#include "responses/lane_response.h"

namespace bliv {

struct SampleLanes {
    LaneSamplingProgram sampling;
    LaneInterpolationPlan interpolation;
    LaneSweepPlan sweep;
    double sampleError = 0;  // relative error of a sample's values, with its margin
};

// The lanes of a plan's study, or nullptr when its samples are better analysed one at a time:
// fewer samples than a few groups, a circuit the lanes cannot factorise in a fixed order, or
// probes whose double-precision response misses the limit.
std::shared_ptr<const SampleLanes> PrepareSampleLanes(const MonteCarloPlan& plan);

// Scratch of one thread.
struct SampleLaneWork {
    std::vector<Lane> factor;
    std::vector<LaneComplex> samples;
    LaneSamplingWork sampling;
    LaneInterpolationWork interpolation;
    LaneTransfer transfer;
    std::vector<double> spare;  // rows of lanes beyond the group
};

// Samples [index, index + count) of the plan, count <= LaneCount, into gain[s] and phase[s]
// (the phase within +-180 degrees of the nominal one). Returns the samples, bit s for
// index + s, whose rows it did not fill: they are to be analysed one at a time.
unsigned ComputeSampleGroup(const MonteCarloPlan& plan, const SampleLanes& lanes, long index,
                            int count, SampleLaneWork& work,
                            const std::array<double*, LaneCount>& gain,
                            const std::array<double*, LaneCount>& phase);

}  // namespace bliv
