// "Analyze" with finite settling: the per-phase maps of the circuit (phase_maps.h), the
// block-cyclic discrete-time system they form, and its determinant and numerators sampled
// into the polynomial store where the ideal analysis puts those of the nodal system.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_driver.h"
#include "analysis/phase_maps.h"

struct SettlingSystem {
    double phaseLength = 1;          // Tph, seconds
    double onResistance = 0;         // ohms
    std::vector<PhaseMap> maps;      // phase k at index k - 1
    std::vector<PhaseModes> phases;  // the same
    int singularPhase = 0;           // the first phase whose pencil is singular; 0: none
    int stateCount = 0;              // the sum of the finite modes over the phases
    int degree = 0;                  // ceil(stateCount / P), the degree bound in z
};

double PhaseLengthOf(const SettlingParameters& settling, int phases);

// The maps of every phase; stops at the first singular phase.
SettlingSystem BuildSettlingSystem(const Netlist& circuit, const SettlingParameters& settling);

// "Finite settling: Tph = ... s, Ron = ... ohm".
std::string SettlingStartLine(const SettlingParameters& settling, int phases);
// The message-log lines of the build: a line per phase, then the notices
// ("* " and the text) in phase order and the switch-drop notice once.
std::vector<std::string> SettlingLines(const SettlingSystem& system);
// Only the notices, without "* ".
std::vector<std::string> SettlingNotices(const SettlingSystem& system);

// The sample loop of the block-cyclic system into the store, with the ideal driver's
// messages; "Settling degree (in z): " first.
AnalysisFailure RunSettlingSampling(const Netlist& circuit, const AnalysisParameters& parameters,
                                    const SettlingSystem& system, PolynomialStore& store,
                                    MessageSink& sink);

// Build, lines, sampling and interpolation: the whole finite-settling "Analyze". The system
// is left in `system` for the caller's per-phase information.
AnalysisFailure AnalyseSettling(const Netlist& circuit, const AnalysisParameters& parameters,
                                PolynomialStore& store, MessageSink& sink, SettlingSystem& system);
