// The output of a multi-phase sampled-and-held circuit driven by a sinusoid fin: the lines
// at i fs' + s fin (i any integer, s = -1 or +1), each with its gain and phase.
#pragma once

#include <vector>

#include "circuit/netlist.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "responses/sensitivity.h"

// What one line reads besides its (i, s).
struct HarmonicsInputs {
    const Netlist* circuit = nullptr;
    const PolynomialStore* store = nullptr;  // the normal numerators and the denominator
    int outputNode = 1;
    PhaseRanges ranges;  // output phases i1..i2, input phases j1..j2
    SamplingMode samplingMode = SamplingMode::SampleHold;
    SweepUnits units;
};

struct HarmonicLine {
    int harmonic = 0;    // i
    int sign = 1;        // s
    Extended frequency;  // i fs' + s fin, in the plot's unit
    ComplexValue value;  // G, after the zero guards
    double gainDb = 0, phaseDegrees = 0;
};

// fs' = the sampling frequency in the plot's unit (2 pi fs for rad/s).
Extended SwitchingFrequency(const SweepUnits& units);

// Line (i, s) for input frequency fin (plot unit), from the numerators evaluated at the
// line's own point.
HarmonicLine ComputeHarmonicLine(const HarmonicsInputs& inputs, int i, int s, Extended fin);

// The lines with fmin <= f <= fmax, i ascending and s = -1 before s = +1.
std::vector<HarmonicLine> OutputHarmonics(const HarmonicsInputs& inputs, Extended fin,
                                          Extended fmin, Extended fmax);

// "f(1,-1):   0.7000 rd/s  -12.3456 dB   45.0000 deg"
std::string HarmonicListingLine(const HarmonicLine& line, const char* unit);
