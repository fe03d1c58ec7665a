// The nodal equations of the whole multi-phase circuit at one point w = z^(1/P).
#pragma once

#include "analysis/complex_solver.h"
#include "circuit/netlist.h"

struct StampContext {
    const Netlist& circuit;
    EquationSystem& system;
    // While true (only during a capacitor's stamps) a row receives entries only when it is
    // a charge row.
    bool restrictToChargeRows = false;
};

// The four-entry stamp of a transadmittance y from the column nodes (in column phase) to
// the row nodes (in row phase). Entries for ground or discarded equations land in the
// row 0 / column 0 sinks.
void StampTransadmittance(StampContext& context, int rowPlus, int rowMinus, int columnPlus,
                          int columnMinus, int rowPhase, int columnPhase, Extended re, Extended im);

// Overwrites the matrix and both excitations. outputNode is the node whose unknown the
// adjoint network is excited at; a number outside 1..variableCount excites only the sink.
// False on an element of unknown kind (nothing sensible can be built).
[[nodiscard]] bool BuildSystem(const Netlist& circuit, double zRootRe, double zRootIm,
                               int outputNode, EquationSystem& system,
                               SolverLoops loops = SolverLoops::Skipping);
