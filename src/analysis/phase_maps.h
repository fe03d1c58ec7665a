// The exact map of one clock phase of finite length: the continuous-time network of the phase
// (phase_networks.h) acting for Tph with its input held, from the node charges at the end of
// the previous phase to the state at the end of this one. The pencil sE + F is split into its
// finite modes and its algebraic part by an ordered Schur form; the finite modes are
// integrated by matrix exponentials.
#pragma once

#include <Eigen/Dense>
#include <complex>
#include <vector>

#include "analysis/phase_networks.h"

// What the build found out about the modes of one phase.
struct PhaseModes {
    int phase = 1;
    int finite = 0;      // finite modes kept as states (n1)
    int conserved = 0;   // of them, the modes at s = 0: conserved charges
    int chargeRows = 0;  // the ideal model's charge rows of the phase (filled by the caller)
    std::vector<std::complex<double>> modes;  // s of every finite mode, the conserved ones first
    double tauMax = 0;  // 1/|Re s| of the slowest non-conserved mode; 0 when there is none
    bool unstable = false;
    std::complex<double> growing;  // the fastest-growing mode when unstable
    bool neverSettles = false;     // a conserved mode driven by the input, or a Jordan block
    bool switchCurrent = false;    // Ron > 0 and a closed switch carries a static current
};

// x_end = M xi + Gamma u, xi = Ex x_prev: the end-of-phase state from the start coordinates
// of the finite modes, which depend on the previous state only through its node charges.
struct PhaseMap {
    Eigen::MatrixXd M;                              // n x n1
    Eigen::MatrixXd Ex;                             // n1 x n
    Eigen::VectorXd Gamma;                          // n
    Eigen::MatrixXd Phi() const { return M * Ex; }  // x_end = Phi x_prev + Gamma u
};

enum class PhaseMapFailure { None, Singular };

// The map of network over a phase of length h > 0 seconds; onResistance is the value the
// network was built with (it decides whether switch currents are looked for).
PhaseMapFailure BuildPhaseMap(const PhaseNetwork& network, double h, double onResistance,
                              PhaseMap& map, PhaseModes& modes);
