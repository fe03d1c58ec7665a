// Stamps of every element kind into the multi-phase nodal system.
#include "analysis/equations.h"

namespace {

// Map entries for indices outside the maps (a malformed circuit) fall into the sink.
int Lookup(const IndexMap& map, int phase, int index) {
    // Only index is checked here; phase must already be one the map holds.
    if (index < 0 || index > MaxVariables) return 0;
    return map[phase][index];
}

}  // namespace

// The plus row gets +y at the plus column and -y at the minus column, and the minus row the
// opposite signs: y = 0.5 gives 0.5, -0.5 and -0.5, 0.5. Entries accumulate, so nodes sharing a
// row or column combine there.
void StampTransadmittance(StampContext& context, int rowPlus, int rowMinus, int columnPlus,
                          int columnMinus, int rowPhase, int columnPhase, Extended re,
                          Extended im) {
    const Netlist& c = context.circuit;
    EquationSystem& s = context.system;
    const int ra = Lookup(c.rowMap, rowPhase, rowPlus);
    const int rb = Lookup(c.rowMap, rowPhase, rowMinus);
    const int ca = Lookup(c.columnMap, columnPhase, columnPlus);
    const int cb = Lookup(c.columnMap, columnPhase, columnMinus);
    // The two rows are tested separately, so a capacitor between a charge row and another row
    // still stamps its charge side.
    if (!context.restrictToChargeRows || c.isChargeRow[ra]) {
        AddToMatrix(s, ra, ca, re, im);
        AddToMatrix(s, ra, cb, -re, -im);
    }
    if (!context.restrictToChargeRows || c.isChargeRow[rb]) {
        AddToMatrix(s, rb, cb, re, im);
        AddToMatrix(s, rb, ca, -re, -im);
    }
}

bool BuildSystem(const Netlist& circuit, double zRootRe, double zRootIm, int outputNode,
                 EquationSystem& system, SolverLoops loops) {
    ClearSystem(system, loops);
    const int P = circuit.phaseCount;
    const IndexMap& rows = circuit.rowMap;
    const IndexMap& columns = circuit.columnMap;

    const bool outputHasUnknowns = outputNode >= 1 && outputNode <= circuit.variableCount;
    for (int p = 1; p <= P; ++p) {
        const int u = outputHasUnknowns ? Lookup(columns, p, outputNode) : 0;
        // Phase p has its own adjoint column, excited at the output's unknown in that phase.
        SetAdjoint(system, u, p, -static_cast<Extended>(zRootRe), -static_cast<Extended>(zRootIm));
    }

    StampContext context{circuit, system};
    for (int e = 1; e <= circuit.elementCount; ++e) {
        const Element& el = circuit.elements[e];
        const Extended value = el.value;
        switch (el.kind) {
            case ElementKind::Resistor: {
                // Row and column phase are equal below: a resistor's current depends on voltages
                // of the same phase only.
                const Extended g = 1 / value;
                for (int p = 1; p <= P; ++p) {
                    StampTransadmittance(context, el.node1, el.node2, el.node1, el.node2, p, p, g,
                                         0);
                }
                break;
            }
            case ElementKind::Transconductor:
                for (int p = 1; p <= P; ++p) {
                    StampTransadmittance(context, el.node1, el.node2, el.controlPlus,
                                         el.controlMinus, p, p, value, 0);
                }
                break;
            case ElementKind::CurrentSource:
                for (int p = 1; p <= P; ++p) {
                    // Column p of the right-hand side holds the sources of phase p alone, so each
                    // phase's excitation gets its own solution.
                    AddToNormal(system, Lookup(rows, p, el.node1), p, -value);
                    AddToNormal(system, Lookup(rows, p, el.node2), p, value);
                }
                break;
            case ElementKind::VoltageSource:
                for (int p = 1; p <= P; ++p) {
                    const int r = Lookup(rows, p, el.branchVariable);
                    // With value 5 the row reads -v1 + v2 = -5, that is v1 - v2 = 5.
                    AddToNormal(system, r, p, -value);
                    AddToMatrix(system, r, Lookup(columns, p, el.node1), -1, 0);
                    AddToMatrix(system, r, Lookup(columns, p, el.node2), 1, 0);
                }
                break;
            case ElementKind::VoltageAmplifier: {
                // The gain equation is divided by value, which must be non-zero. With value 10, k
                // is 0.1, and a control difference of 0.2 balances an output difference of 2.
                const Extended k = 1 / value;
                for (int p = 1; p <= P; ++p) {
                    const int r = Lookup(rows, p, el.branchVariable);
                    AddToMatrix(system, r, Lookup(columns, p, el.node1), -k, 0);
                    AddToMatrix(system, r, Lookup(columns, p, el.node2), k, 0);
                    AddToMatrix(system, r, Lookup(columns, p, el.controlPlus), 1, 0);
                    AddToMatrix(system, r, Lookup(columns, p, el.controlMinus), -1, 0);
                }
                break;
            }
            case ElementKind::Capacitor: {
                // The charge balance is multiplied by w, so a row gets C * w times its own phase's
                // voltage minus C times the previous phase's.
                const Extended cRe = value * static_cast<Extended>(zRootRe);
                const Extended cIm = value * static_cast<Extended>(zRootIm);
                for (int p = 1; p <= P; ++p) {
                    context.restrictToChargeRows = true;
                    StampTransadmittance(context, el.node1, el.node2, el.node1, el.node2, p, p, cRe,
                                         cIm);
                    // The old charge enters the following phase's row, wrapping round: with P = 3,
                    // column phases 1, 2, 3 go to row phases 2, 3, 1. With P = 1 both stamps meet
                    // and give C * (w - 1).
                    StampTransadmittance(context, el.node1, el.node2, el.node1, el.node2, p % P + 1,
                                         p, -value, 0);
                    // Later resistor and transconductor stamps share this context and must reach
                    // rows of either sort.
                    context.restrictToChargeRows = false;
                }
                break;
            }
            default:
                // The system is left partly stamped, so a caller must not solve it after false.
                return false;
        }
    }
    return true;
}
