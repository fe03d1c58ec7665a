// The settling fields of the Analysis and Sampling Parameters form as the analysis takes them.
#pragma once

#include <string>

#include "base/extended.h"

struct SettlingParameters {
    bool finite = false;               // "Settling": ideal | finite
    Extended switchOnResistance = 0;   // "Switch on-resistance" (ohms); 0: ideal shorts
    Extended samplingFrequencyHz = 1;  // "Sampling frequency (Hz)": Tph = 1/(P fs)
};

// Why a finite-settling analysis cannot take these values (without "* "), "" when it can or
// when settling is ideal.
std::string SettlingParameterProblem(const SettlingParameters& settling);
