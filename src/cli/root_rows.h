// What a root of the z^(1/P) plane (or of z, P = 1) means for a filter designer: its polar
// form, and the continuous-time pole or zero it stands for.
#pragma once

#include <complex>

namespace cli {

struct RootFigures {
    double magnitude = 0;     // |w|
    double angleDegrees = 0;  // arg w
    // With z = w^P and s = fs ln z (principal logarithm): f0 = |s| / (2 pi) in Hz and
    // Q = |s| / (-2 Re s), 0.5 for a real z in (0, 1), negative outside the unit circle.
    // NaN (empty in the output): both for w = 0 and for z = 1; Q on the unit circle, where
    // the formula has no finite value.
    double f0Hz = 0;
    double q = 0;
    double unitDistance = 0;  // 1 - |z|: positive inside the unit circle
};

// tolerance: how far from the circle (and from z = 1) a root of w still counts as on it, the
// root finder's error tolerance; z = w^P moves by up to P times as much as w.
RootFigures FiguresOf(std::complex<double> w, int phases, double samplingFrequencyHz,
                      double tolerance);

}  // namespace cli
