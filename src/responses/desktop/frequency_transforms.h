// The screen transforms of the frequency-response plot: sweep point and frequency to x, gain,
// phase and delay to y, and back from pixels to frequency and gain for the zoom rectangle.
#pragma once

#include "base/extended.h"
#include "base/nearest_pixel.h"

struct FrequencyRanges {
    Extended fmin = 0, fmax = 1;
    Extended gmin = -80, gmax = 10;
    Extended delayMin = -10, delayMax = 40;
};

// The plot area is x = 40..right, y = 18..bottom, y growing downwards. The factor of an
// empty range (fmin = fmax, gmin = gmax, ...) is 0.
struct PlotTransforms {
    int right = 0, bottom = 0;
    int segments = 1;
    bool logScale = false;
    Extended a = 0, b = 0;        // frequency: x = a f + b, or a ln f + b
    Extended kg = 0, gainC = 0;   // gain: y = kg g + gainC
    Extended kp = 0;              // phase: y = kp phi + bottom + 180 kp
    Extended kd = 0, delayC = 0;  // delay: y = kd tau + delayC

    int PointX(int i) const;
    int GainY(Extended gainDb) const;        // clipped to 18..bottom
    int PhaseY(Extended degrees) const;      // not clipped
    int DelayY(Extended seconds) const;      // clipped to 18..bottom
    int PhaseBandY(Extended degrees) const;  // the phase transform, clipped
    int ClippedY(Extended y) const;
    Extended FrequencyAtX(int x) const;  // a != 0
    Extended GainAtY(int y) const;       // kg != 0
};

PlotTransforms ComputeTransforms(const FrequencyRanges& ranges, int segments, bool logScale,
                                 int right, int bottom);
