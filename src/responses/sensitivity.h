// Sensitivities of the transfer function to the selected elements, from the node numerators
// of the normal and of the adjoint network, and their combination into gain and phase
// deviations per unit relative change of the element values.
#pragma once

#include <functional>
#include <string>

#include "circuit/netlist.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"

// The value of one store polynomial at the current point: (sum c_k z^k) w^shift. The first
// call after ClearPolynomialCaches evaluates and keeps the value in the polynomial's cache;
// later calls return the kept value, whatever z and w they pass.
ComplexValue EvaluatePolynomial(Polynomial& p, ComplexValue z, ComplexValue w);

// Invalidates the caches of the denominator and of every normal and adjoint numerator.
void ClearPolynomialCaches(PolynomialStore& store);

// The point a deviation step works at: z = e^(j theta), w = z^(1/P), and the transfer
// numerator N(w) and denominator D(z) already evaluated there.
struct SensitivityPoint {
    ComplexValue z, w;
    ComplexValue n, d;
};

// Output phases i1..i2 and input phases j1..j2 of the transfer numerator.
struct PhaseRanges {
    int outputFirst = 1, outputLast = 1;
    int inputFirst = 1, inputLast = 1;
};

// The ranges a transfer numerator was summed over.
PhaseRanges PhaseRangesOf(const TransferNumerator& transfer);

enum class Combination { Statistic, Deterministic };

struct DeviationOptions {
    Combination combination = Combination::Statistic;
    // Subtract from Re S each element's `sensitivity` field (the listed gain sensitivities).
    bool discount = false;
    // Write one line per element and per used group through `write`, and keep each
    // element's Re S in its `sensitivity` field.
    bool list = false;
    double variability = 0.05;  // V: scales the deviations of the listing only
};

struct Deviations {
    double gainDb = 0;        // 8.685889638 * sum of Re S, per unit relative change
    double phaseDegrees = 0;  // 57.29577951 * sum of Im S
    bool defined = true;      // false: N or D is exactly zero here, both deviations 0
};

// dlnT/dln(x) of one element: x times the adjoint product of its terminals, divided by D and
// then by N (sources: by N only). Elements are looked up in the node maps per phase; index 0
// and unknowns or equations outside 1..E count as ground. known is false for a kind
// without a rule.
ComplexValue ElementSensitivity(const Netlist& circuit, PolynomialStore& store,
                                const Element& element, const SensitivityPoint& point,
                                const PhaseRanges& ranges, bool& known);

// One deviation step over the elements with inSensitivity, in element order. Uncorrelated
// elements ('*', and any group character other than 'a'..'z') add in quadrature; members of
// one lettered group add before squaring. Clears the polynomial caches first. A kind
// without a rule sets unknownKind and stops the step.
Deviations DeviationStep(Netlist& circuit, PolynomialStore& store, const SensitivityPoint& point,
                         const PhaseRanges& ranges, const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write, bool& unknownKind);

// Listing lines: "GM_MA:         0.123456 -0.000001j", "Group a:  ...", "Deviation: ...".
std::string ElementSensitivityLine(const std::string& name, double re, double im);
std::string GroupSensitivityLine(char group, double re, double im);
std::string DeviationLine(double gainDb, double phaseDegrees);
