// The noise analysis of one transfer function over a list of frequencies: the per-phase model
// once, then the spectrum at every point through the adjoint network's numerators, the rms
// integrated over the band and each element's share. Plain data in and out: the desktop and
// the engine check their options with the rules of noise_problems.h first and call this.
#pragma once

#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "responses/noise_network.h"
#include "responses/noise_result.h"

struct NoiseSweepInput {
    const Netlist* circuit = nullptr;
    const PolynomialStore* store = nullptr;
    const TransferNumerator* transfer = nullptr;  // the selection's
    NumeratorSelection selection;
    SweepUnits units;
    SamplingMode sampling = SamplingMode::SampleHold;
    std::vector<double> frequencies;  // in the units' frequency unit
    noise::NoiseParameters parameters;
    bool contributions = false;
};

struct NoiseSweep {
    NoiseResult result;
    std::string error;  // the model's fatal text; empty when the analysis was made
};

NoiseSweep SweepNoise(const NoiseSweepInput& input);

// The parameters of the noise sources: kT from the temperature unless given (kT > 0).
noise::NoiseParameters NoiseParametersOf(Extended temperature, Extended kT, Extended gamma,
                                         bool rdNoisy, bool switchNoise);
