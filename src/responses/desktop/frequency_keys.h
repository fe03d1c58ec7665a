// The range keys of the frequency-response plot as a pure table over the plot's ranges:
// what each key does to the scale, the frequency range and the gain range.
#pragma once

#include "responses/desktop/frequency_transforms.h"

struct RangeKeyInput {
    int key = 0;   // upper-case character; 0 for an extended key
    int scan = 0;  // the scan code of an extended key
};

enum class RangeKeyEffect {
    NotARangeKey,
    Recompute,  // the frequency grid changed: every point is evaluated again
    Redraw,     // only the ordinates changed: the points are drawn from the arrays
};

//   L        toggle log/linear                       recompute
//   R        log: fmax := fmin (fmax/fmin)^2; linear: fmax := fmin + 2 (fmax - fmin)   recompute
//   A        log: fmax := fmin sqrt(fmax/fmin); linear: fmax := fmin + (fmax - fmin)/2 recompute
//   > .      both up by a quarter of the range (log: times (fmax/fmin)^(1/4))          recompute
//   < ,      both down by a quarter of the range                                       recompute
//   +        gmax := (gmax + gmin)/2                 redraw
//   -        gmax := 2 gmax - gmin                   redraw
//   Up/Down  gmin and gmax up/down by (gmax - gmin)/4  redraw
// A change that would take a range beyond the 64-bit reals leaves the ranges as they were.
RangeKeyEffect ApplyRangeKey(const RangeKeyInput& input, FrequencyRanges& ranges, bool& logScale);
