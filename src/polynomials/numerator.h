// Which numerator the user means: the partial numerator of the store, the transfer
// numerator in powers of z^(1/P), and the label that names it.
#pragma once

#include <string>

#include "base/extended.h"
#include "base/vocabulary.h"
#include "circuit/netlist.h"
#include "polynomials/numerator_selection.h"
#include "polynomials/polynomial_store.h"

// The unknown (normal) or equation (adjoint) of the node in a phase; 0 when it has none or
// when node or phase lie outside the circuit.
int NumeratorIndex(const Netlist& circuit, const NumeratorSelection& selection, int node,
                   int phase);

// nullptr when the output node has no variable in the output phase.
const Polynomial* SelectPartialNumerator(const Netlist& circuit, const PolynomialStore& store,
                                         const NumeratorSelection& selection);

// Sums the selected numerators of the store into a_k of (z^(1/P))^k; trailing
// coefficients below minimumNonZero do not count for the degree.
void BuildTransferNumerator(const Netlist& circuit, const PolynomialStore& store,
                            const NumeratorSelection& selection, Extended minimumNonZero,
                            TransferNumerator& transfer);

// "N(3)", "N(3,1,2)^", "N(9)(aux)".
std::string NumeratorLabel(const NumeratorSelection& selection, int nodeCount);
