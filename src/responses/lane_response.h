// The frequency response of several variants of one network function at once, in double
// precision: N(w) and D(z) on the unit circle from tables of the powers of w made once per
// sweep, the sampling correction, gain and phase, as ComputeResponsePoint makes them.
#pragma once

#include <array>
#include <vector>

#include "base/lane_arith.h"
#include "polynomials/lane_interpolation.h"
#include "responses/frequency_response.h"

struct LaneSweepPlan {
    int points = 0;
    int P = 1;
    int powers = 0;                    // w^0 .. w^(powers - 1) per point
    std::vector<double> cosine, sine;  // [point * powers + i]: the parts of w^i
    SamplingMode mode = SamplingMode::SampleHold;
    // Per point: the hold of one phase interval (sample and hold), times w ("none").
    std::vector<double> holdRe, holdIm;
};

// The tables at the sweep's frequencies (in the units' unit).
LaneSweepPlan MakeLaneSweepPlan(const std::vector<Extended>& frequencies, const SweepUnits& units,
                                int P, int powers, SamplingMode mode);

// Gain in dB and phase in degrees, in [-180, 180), at every point of every lane:
// gain[lane][point]. `worst` receives per lane the largest over the points of
// numeratorScale / |N| + denominatorScale / |D|: what a relative error of the samples is
// multiplied by in the response (with `condition`, also that factor per point). A lane whose
// response is not finite is added to `refused`.
void EvaluateLaneSweep(const LaneSweepPlan& plan, const LaneTransfer& transfer,
                       const std::array<double*, LaneCount>& gain,
                       const std::array<double*, LaneCount>& phase, Lane& worst, LaneMask& refused,
                       const std::array<double*, LaneCount>* condition = nullptr);
