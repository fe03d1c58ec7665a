// The continuous-time network of each phase on the unmerged nodes, for the noise analysis:
// E x' + F x = L xi, with closed switches as conductances, op-amps as constraints and one KCL
// row of every charge-row group replaced by the group's charge (held, noiseless). The noise
// sources xi are white currents of two-sided intensity q between an element's terminals.
#pragma once

#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "responses/noise_dense.h"

namespace noise {

constexpr double Boltzmann = 1.380649e-23;  // J/K

struct NoiseParameters {
    double kT = Boltzmann * 300;
    double gamma = 2.0 / 3.0;  // of every transconductor
    bool rdNoisy = false;      // the "Rd_" (gds) elements of M lines
    bool switchNoise = true;   // closed switches, in the limit of a vanishing on-resistance
};

// A noisy element: a resistor, a transconductor or a switch (one element over all the phases
// it closes in).
struct NoisyElement {
    std::string name;
    int order = 0;         // its place among the netlist's lines, for ties
    double intensity = 0;  // q, A^2/Hz two-sided (a switch: at the evaluation on-resistance)
};

struct PhaseNetwork {
    Matrix f, e, l;           // l: one column per noisy element present in the phase
    Vector q;                 // the columns' intensities
    std::vector<int> source;  // column -> index into NoiseNetwork::elements
};

struct NoiseNetwork {
    int nodes = 0;  // unknowns 0..nodes-1 are the node voltages 1..nodes
    int size = 0;   // unknowns per phase: nodes, V and E branch currents, op-amp currents
    double switchConductance = 0;  // 1/Ron = 1e6 g_max
    std::vector<NoisyElement> elements;
    std::vector<PhaseNetwork> phases;  // phase k at k - 1
};

NoiseNetwork BuildNoiseNetwork(const Netlist& circuit, const NoiseParameters& parameters);

}  // namespace noise
