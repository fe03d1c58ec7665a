// What a root of the z^(1/P) plane means for a filter designer: its polar form, and the
// continuous-time pole or zero it stands for.
#pragma once

#include <complex>

namespace cli {

struct RootFigures {
    double magnitude = 0;     // |w|
    double angleDegrees = 0;  // arg w
    // With z = w^P and s = fs ln z (principal logarithm): f0 = |s| / (2 pi) in Hz and
    // Q = |s| / (-2 Re s). Not finite (empty in the output) for w = 0; Q is infinite on the
    // unit circle and negative outside it.
    double f0Hz = 0;
    double q = 0;
    double unitDistance = 0;  // 1 - |z|: positive inside the unit circle
};

RootFigures FiguresOf(std::complex<double> w, int phases, double samplingFrequencyHz);

}  // namespace cli
