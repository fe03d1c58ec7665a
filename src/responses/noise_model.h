// The discrete-time injection model of the noise analysis: what each phase's fluctuation
// leaves behind (the charges of the next phase's charge rows, and the output node's own
// fluctuation), its covariance Lambda_k, the ideal per-phase maps that carry the charges on,
// the per-phase variances of the output samples and the white floor of the "none" mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "responses/noise_dense.h"
#include "responses/noise_network.h"

namespace noise {

struct ModelRequest {
    int outputNode = 1;
    int outputFirst = 1, outputLast = 1;  // the output phases: all for Global, k for Partial
    bool sampled = true;                  // sample/hold or impulse: a white output is refused
    bool contributions = false;
};

// The ideal signal system of phase k: M_k x_k(m) + Cp_k x_(k-1)(m) = injected charges.
struct PhaseMap {
    std::vector<int> rows, columns;  // the equations and unknowns of the phase
    Matrix m, cp;                    // rows x columns of k; rows of k x columns of k - 1
    int output = -1;                 // the output node's unknown among columns; -1: grounded
};

struct NoiseModel {
    int phases = 1;
    std::vector<bool> outputPhase;  // per phase k at k - 1
    // Per phase k: the charge rows of phase k + 1 (nu_k's first entries) and Lambda_k over
    // (their charges, the output's fluctuation) — the output entry is 0 outside the output
    // phases.
    std::vector<std::vector<int>> chargeRows;
    std::vector<Matrix> lambda;
    double whiteFloor = 0;  // S_w, two-sided
    // With contributions: per noisy element, its Lambda_k and S_w.
    std::vector<std::vector<Matrix>> lambdaOf;
    std::vector<double> whiteFloorOf;
    std::vector<NoisyElement> elements;
    std::vector<PhaseMap> maps;
    // Per phase position: the variance of the output sample; none when infinite.
    std::vector<std::optional<double>> variances;
    bool stable = true;
    std::vector<std::string> notices;
    std::string error;  // not empty: the analysis is refused with this text
};

NoiseModel BuildNoiseModel(const Netlist& circuit, const NoiseNetwork& network,
                           const ModelRequest& request);

// The per-phase maps alone (the model builds them too).
std::vector<PhaseMap> BuildPhaseMaps(const Netlist& circuit, int outputNode);

}  // namespace noise
