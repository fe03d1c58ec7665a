// The continuous-time network of each phase on the unmerged nodes, for the noise analysis:
// E x' + F x = L xi, with closed switches as conductances, op-amps as constraints and one KCL
// row of every charge-row group replaced by the group's charge (held, noiseless). The noise
// sources xi are white currents of two-sided intensity q between an element's terminals.
#pragma once

#include <string>
#include <vector>

#include "base/form_fields.h"
#include "circuit/netlist.h"
#include "responses/noise_dense.h"

namespace noise {

constexpr double Boltzmann = 1.380649e-23;  // J/K

// The defaults are the Noise Parameters form's.
struct NoiseParameters {
    double kT = Boltzmann * static_cast<double>(fields::Temperature.value);
    double gamma = static_cast<double>(fields::Gamma.value);  // of every transconductor
    // The "Rd_" (gds) elements of M lines.
    bool rdNoisy = fields::RdNoisy.DefaultChoice().value != 0;
    // Closed switches, in the limit of a vanishing on-resistance.
    bool switchNoise = fields::SwitchNoise.DefaultChoice().value != 0;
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
