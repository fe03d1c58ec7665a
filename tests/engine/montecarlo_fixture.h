// Bundled circuits set up for Monte Carlo studies.
#pragma once

#include <string>
#include <vector>

#include "engine/montecarlo.h"

namespace montecarlo_fixture {

struct Bundled {
    const char* file;
    int outputNode;
};

inline const Bundled Lowpass{"si_lowpass3.net", 12};  // third-order switched-current
inline const Bundled Biquad{"sc_biquad.net", 9};      // switched-capacitor, low-pass output
inline const Bundled CurrentBiquad{"si_biquad.net", 6};

inline bliv::Circuit Read(const Bundled& example) {
    return bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + example.file);
}

// The options of a study of the example's output node at variability v.
inline bliv::MonteCarloOptions Options(const Bundled& example, double v, long samples) {
    bliv::MonteCarloOptions options;
    options.analysis.sensitivityNode = example.outputNode;
    options.numerator.outputNode = example.outputNode;
    options.deviation.variability = v;
    options.samples = samples;
    return options;
}

}  // namespace montecarlo_fixture
