// Canvas pixels of the transient plot.
#pragma once

#include "base/extended.h"

// time t -> x = xs t + xo, voltage v -> y = ys v + yo,
// both clipped to the plot area before rounding. An empty voltage range (vmin = vmax) has
// ys = 0.
struct TransientTransforms {
    int right = 0, bottom = 0;
    Extended xs = 0, xo = 0;
    Extended ys = 0, yo = 0;

    int TimeX(Extended t) const;
    int VoltageY(Extended v) const;
    Extended TimeAtX(int x) const;
};

TransientTransforms ComputeTransientTransforms(Extended vmin, Extended vmax, long firstStep,
                                               long steps, Extended phaseSeconds, int right,
                                               int bottom);
