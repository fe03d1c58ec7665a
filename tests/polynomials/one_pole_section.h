// A first-order section loaded into the circuit and the store as an analysis leaves them,
// for the tests of the plots and reports that read the store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/polynomial_store.h"
#include "shell/validity.h"

// H = 0.5 w / (z - pole) with `phases` phases: node 1 has an unknown in phase 1 only, whose
// numerator for an input in phase 1 is 0.5 z^(1/P); the other input phases give zero. The
// store points into this object's arrays, so it must outlive the store's use. The frequency
// response is left to be computed again.
class OnePoleSection {
  public:
    void Load(int phases, double pole, const std::string& circuitName) {
        Netlist& circuit = Circuit();
        circuit = Netlist{};
        circuit.nodeCount = 1;
        circuit.phaseCount = static_cast<std::int16_t>(phases);
        circuit.variableCount = 1;
        circuit.equationCount = 1;
        circuit.circuitName = circuitName;
        circuit.columnMap[1][1] = 1;
        circuit.rowMap[1][1] = 1;
        PolynomialStore& store = Store();
        store = PolynomialStore{};
        store.exists = true;
        store.N = 2;
        store.m = 1;
        store.arrayLength = 3;
        store.E = 1;
        store.P = phases;
        denominator_ = {-pole, 1, 0};
        store.denominator.coefficients = denominator_.data();
        store.denominator.imaginary = denominatorImaginary_.data();
        store.denominator.degree = 1;
        numerators_.assign(phases, std::vector<double>(3, 0.0));
        numerators_[0][0] = 0.5;
        store.normal.resize(phases);
        store.adjoint.resize(phases);
        for (int j = 0; j < phases; ++j) {
            store.normal[j].coefficients = numerators_[j].data();
            store.normal[j].imaginary = numeratorImaginary_.data();
            store.normal[j].shift = 1;
            store.adjoint[j] = store.normal[j];
        }
        Validity().netlistValid = true;
        Validity().analysisValid = true;
        Validity().frequencyValid = false;
    }

  private:
    std::vector<double> denominator_;
    std::vector<std::vector<double>> numerators_;
    std::array<double, 3> denominatorImaginary_{};
    std::array<double, 3> numeratorImaginary_{};
};
