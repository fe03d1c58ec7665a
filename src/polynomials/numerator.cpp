// Selection of numerators from the store.
#include "polynomials/numerator.h"

#include <cmath>

#include "base/number_text.h"

// Finds the stored polynomials that a selection refers to, and either returns one of them or adds
// several into the transfer numerator. Both ways use NumeratorIndex to turn node and phase into an
// index v, then TableEntry to read the table of the same network. A v of 0 or above store.E has no
// entry, so callers must reject both before the lookup.
int NumeratorIndex(const Netlist& circuit, const NumeratorSelection& selection, int node,
                   int phase) {
    if (node < 1 || node > circuit.variableCount || node > MaxVariables) return 0;
    if (phase < 1 || phase > circuit.phaseCount) return 0;
    const IndexMap& map =
        selection.network == Network::Adjoint ? circuit.rowMap : circuit.columnMap;
    return map[phase][node];
}

namespace {

const Polynomial& TableEntry(const PolynomialStore& store, Network network, int v, int j) {
    return network == Network::Adjoint ? store.Adjoint(v, j) : store.Normal(v, j);
}

bool PhaseInRange(int phase, int P) {
    return phase >= 1 && phase <= P;
}

}  // namespace

const Polynomial* SelectPartialNumerator(const Netlist& circuit, const PolynomialStore& store,
                                         const NumeratorSelection& selection) {
    // Checked against the store's own P, because the input phase indexes the store's table.
    if (!PhaseInRange(selection.inputPhase, store.P)) return nullptr;
    const int v = NumeratorIndex(circuit, selection, selection.outputNode, selection.outputPhase);
    if (v == 0 || v > store.E) return nullptr;
    // Points into the store, so the result must not be used after the store is freed or allocated
    // again.
    return &TableEntry(store, selection.network, v, selection.inputPhase);
}

void BuildTransferNumerator(const Netlist& circuit, const PolynomialStore& store,
                            const NumeratorSelection& selection, Extended minimumNonZero,
                            TransferNumerator& transfer) {
    const int P = store.P;
    // A partial numerator narrows both ranges to one phase, so the loops below serve both types.
    if (selection.type == NumeratorType::Partial) {
        transfer.outputPhaseFirst = transfer.outputPhaseLast = selection.outputPhase;
        transfer.inputPhaseFirst = transfer.inputPhaseLast = selection.inputPhase;
    } else {
        transfer.outputPhaseFirst = transfer.inputPhaseFirst = 1;
        transfer.outputPhaseLast = transfer.inputPhaseLast = P;
    }
    transfer.a.fill(0);
    int degree = 0;
    for (int k = transfer.outputPhaseFirst; k <= transfer.outputPhaseLast; ++k) {
        for (int j = transfer.inputPhaseFirst; j <= transfer.inputPhaseLast; ++j) {
            if (!PhaseInRange(j, P)) continue;
            const int v = NumeratorIndex(circuit, selection, selection.outputNode, k);
            if (v == 0 || v > store.E) continue;
            const Polynomial& p = TableEntry(store, selection.network, v, j);
            for (int i = 0; i <= p.degree; ++i) {
                // Converts z^(i + shift/P) to a power of z^(1/P): with P = 2 and shift 1,
                // coefficient 2 is added to a[5].
                const int index = p.shift + i * P;
                // The index grows with i, so the later terms of this polynomial would not fit
                // either.
                if (index >= TransferCapacity) break;
                transfer.a[index] += p.coefficients[i];
                degree = std::max(degree, index);
            }
        }
    }
    while (degree > 0 && std::fabs(transfer.a[degree]) < minimumNonZero) --degree;
    // With no polynomial selected the degree is 0 and a[0] is 0.
    transfer.degree = static_cast<std::int16_t>(degree);
}

std::string NumeratorLabel(const NumeratorSelection& selection, int nodeCount) {
    std::string label = "N(" + IntToText(selection.outputNode);
    if (selection.type == NumeratorType::Partial) {
        label += "," + IntToText(selection.inputPhase) + "," + IntToText(selection.outputPhase);
    }
    label += ")";
    if (selection.network == Network::Adjoint) label += "^";
    // The mark follows the caret: with 8 nodes, adjoint node 9 gives "N(9)^(aux)" for the global
    // type.
    if (selection.outputNode > nodeCount) label += "(aux)";
    return label;
}
