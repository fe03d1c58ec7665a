// Small circuits of the noise tests and the analysis of one of them, in units of kT.
#pragma once

#include <string>

#include "engine/engine.h"

namespace noise_test {

// Output node, numerator type and phases of a circuit's noise.
struct Selection {
    int node = 1;
    NumeratorType type = NumeratorType::Global;
    int j = 1, k = 1;
};

inline bliv::TransferFunction TransferOf(const std::string& netlist, const Selection& s,
                                         int phases = 2) {
    bliv::ReadOptions read;
    read.phases = phases;
    bliv::AnalysisOptions analysis;
    analysis.sensitivityNode = s.node;
    bliv::NumeratorOptions numerator;
    numerator.outputNode = s.node;
    numerator.type = s.type;
    numerator.inputPhase = s.j;
    numerator.outputPhase = s.k;
    return bliv::Analyse(bliv::ParseCircuit(netlist, read, "noise.net"), analysis)
        .Transfer(numerator);
}

// kT = 1, fs = 1, Hz, the given frequencies.
inline bliv::NoiseOptions UnitOptions(std::vector<double> f = {0.05},
                                      SamplingMode mode = SamplingMode::SampleHold) {
    bliv::NoiseOptions o;
    o.kT = 1;
    o.sweep.unit = FrequencyUnit::Hertz;
    o.sweep.samplingFrequencyHz = 1;
    o.sweep.sampling = mode;
    o.frequencies = std::move(f);
    return o;
}

// An RC sampled by a switch in phase 1 and held on C in phase 2.
inline std::string SampledRc(double r, double c) {
    return "2\nR1 1 0 " + std::to_string(r) + "\nS1 1 2 1\nC1 2 0 " + std::to_string(c) + "\n";
}

// A stray-insensitive switched-capacitor integrator, C1 into C2 on an ideal op-amp.
inline std::string ScIntegrator(double c1, double c2) {
    return "5\nV1 1 0 1\nS1 2 1 1\nS2 3 0 1\nS3 2 0 2\nS4 3 4 2\nC1 2 3 " + std::to_string(c1) +
           "\nC2 4 5 " + std::to_string(c2) + "\nO1 4 0 5\n";
}

// A switched-current memory cell: M1 (gm, gds, Cgs 1) diode-connected in phase 1 with an
// extra gate capacitor cx and a source conductance gs at its drain; the gate holds in phase 2.
inline std::string MemoryCell(double gm, double gds, double gs, double cx) {
    return "2\nM1 1 2 0 " + std::to_string(gm) + " " + std::to_string(gds) + "\nR1 1 0 " +
           std::to_string(1 / gs) + "\nS1 1 2 1\nC1 2 0 " + std::to_string(cx) + "\n";
}

}  // namespace noise_test

namespace noise_test {

// Two memory cells in a loop: A (gate 2) samples -gb vB in phase 1, B (gate 4) samples
// -ga vA in phase 2; gsA and gsB load the drains. Loop gains b = -gb/(gmA + gsA),
// a = -ga/(gmB + gsB).
struct LossyLoop {
    double gmA = 1, gsA = 0.5, gb = 0.4, gmB = 2, gsB = 0.25, ga = 0.6;
    std::string Netlist() const {
        auto t = [](double v) { return std::to_string(v); };
        return "4\nMA 1 2 0 " + t(gmA) + " 0\nMB 3 4 0 " + t(gmB) + " 0\nS1 1 2 1\nS2 3 4 2\n" +
               "RA 1 0 " + t(1 / gsA) + "\nRB 3 0 " + t(1 / gsB) + "\nGA 3 0 2 0 " + t(ga) +
               "\nGB 1 0 4 0 " + t(gb) + "\n";
    }
    // The variances of the held gates vA and vB, kT = 1, gamma = 2/3, both Cgs = 1.
    std::pair<double, double> Variances() const {
        const double g = 2.0 / 3.0;
        const double sA = (g * gmA + g * gb + gsA) / (gmA + gsA);
        const double sB = (g * gmB + g * ga + gsB) / (gmB + gsB);
        const double a = -ga / (gmB + gsB), b = -gb / (gmA + gsA);
        const double loop = 1 - a * a * b * b;
        return {(b * b * sB + sA) / loop, (a * a * sA + sB) / loop};
    }
};

}  // namespace noise_test
