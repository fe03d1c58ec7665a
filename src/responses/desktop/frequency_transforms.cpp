// The screen transforms of the frequency-response plot.
#include "responses/desktop/frequency_transforms.h"

#include <cmath>

namespace {

// Pixels per unit of a range. An empty range has no scale: its values all land on one line
// instead of dividing by zero, which would end the program.
Extended ScaleOver(Extended pixels, Extended span) {
    return span == 0 ? 0 : pixels / span;
}

}  // namespace

PlotTransforms ComputeTransforms(const FrequencyRanges& r, int segments, bool logScale, int right,
                                 int bottom) {
    PlotTransforms t;
    t.right = right;
    t.bottom = bottom;
    t.segments = segments;
    t.logScale = logScale;
    const Extended width = right - 40, height = bottom - 18;
    if (logScale) {
        t.a = ScaleOver(width, std::log(r.fmax / r.fmin));
        t.b = right - t.a * std::log(r.fmax);
    } else {
        t.a = ScaleOver(width, r.fmax - r.fmin);
        t.b = right - t.a * r.fmax;
    }
    t.kg = ScaleOver(height, r.gmin - r.gmax);
    t.gainC = bottom - r.gmin * t.kg;
    t.kp = -height / 360;
    t.kd = ScaleOver(height, r.delayMin - r.delayMax);
    t.delayC = bottom - r.delayMin * t.kd;
    return t;
}

int PlotTransforms::PointX(int i) const {
    return NearestPixel(40 + i * static_cast<Extended>(right - 40) / segments);
}

int PlotTransforms::ClippedY(Extended y) const {
    if (y > bottom) y = bottom;
    if (y < 18) y = 18;
    return NearestPixel(y);
}

int PlotTransforms::GainY(Extended gainDb) const {
    return ClippedY(gainDb * kg + gainC);
}

int PlotTransforms::PhaseY(Extended degrees) const {
    return NearestPixel(degrees * kp + bottom + 180 * kp);
}

int PlotTransforms::PhaseBandY(Extended degrees) const {
    return ClippedY(degrees * kp + bottom + 180 * kp);
}

int PlotTransforms::DelayY(Extended seconds) const {
    return ClippedY(seconds * kd + delayC);
}

Extended PlotTransforms::FrequencyAtX(int x) const {
    const Extended v = (x - b) / a;
    return logScale ? std::exp(v) : v;
}

Extended PlotTransforms::GainAtY(int y) const {
    return (y - gainC) / kg;
}
