// The transient plot's pixel transforms, clipped to the plot area.
#include "responses/desktop/transient_transforms.h"

#include "polynomials/desktop/plot_frame.h"

int TransientTransforms::TimeX(Extended t) const {
    Extended x = xs * t + xo;
    if (x > right) x = right;
    if (x < PlotLeft) x = PlotLeft;
    return NearestInt(static_cast<double>(x));
}

int TransientTransforms::VoltageY(Extended v) const {
    Extended y = ys * v + yo;
    if (y > bottom) y = bottom;
    if (y < PlotTop) y = PlotTop;
    return NearestInt(static_cast<double>(y));
}

Extended TransientTransforms::TimeAtX(int x) const {
    return (x - xo) / xs;
}

TransientTransforms ComputeTransientTransforms(Extended vmin, Extended vmax, long firstStep,
                                               long steps, Extended phaseSeconds, int right,
                                               int bottom) {
    TransientTransforms t;
    t.right = right;
    t.bottom = bottom;
    // An empty voltage range has no scale: every voltage lands on the bottom line instead of
    // dividing by zero, which would end the program.
    t.ys = vmin == vmax ? 0 : (bottom - PlotTop) / (vmin - vmax);
    t.yo = bottom - vmin * t.ys;
    t.xs = (right - PlotLeft) / (steps * phaseSeconds);
    t.xo = PlotLeft - t.xs * phaseSeconds * firstStep;
    return t;
}
