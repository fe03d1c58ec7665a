// Sensitivities of the transfer function to the selected elements, from the node numerators
// of the normal and of the adjoint network, and their combination into gain and phase
// deviations per unit relative change of the element values.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/complex_arith.h"
#include "circuit/netlist.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"

// The value of one store polynomial at a point: (sum c_k z^k) w^shift, by Horner's rule and
// shift multiplications by w, rounded to doubles.
ComplexValue EvaluatePolynomial(const Polynomial& p, ComplexValue z, ComplexValue w);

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

// The node numerators one deviation step reads, summed over the phase ranges and kept for
// the point: per unknown v, sum_j Vn(v; j) over the input phases; per equation r,
// sum_i Va(r; i) over the output phases. Each is evaluated at most once per point, when an
// element first needs it, as sum c_k w^(k P + shift) over the non-zero coefficients only
// (the low-order zeros, and every other zero, cost nothing). The store and the circuit are
// only read: one store may serve any number of these at once.
class NumeratorValues {
  public:
    NumeratorValues(const Netlist& circuit, const PolynomialStore& store,
                    const PhaseRanges& ranges);

    // A new point, w = e^(j theta/P): every value is forgotten.
    void MoveTo(ComplexValue w);

    const PhaseRanges& Ranges() const { return ranges_; }
    int Phases() const { return phases_; }
    ComplexValue W() const { return w_; }

    // sum_j Vn(x, k; j): node or branch variable x in phase k (0 where the map gives none).
    const Complex& Normal(int x, int k) {
        if (x < 0 || x > MaxVariables || k < 1 || k > MaxPhases) return zero_;
        const int v = circuit_.columnMap[k][x];
        if (v < 1 || v > store_.E) return zero_;
        return normalAt_[v] == point_ ? normal_[v] : NormalSum(v);
    }
    // sum_i Va(x, k; i); Charge: 0 also where the equation is not a charge row.
    const Complex& Adjoint(int x, int k) {
        if (x < 0 || x > MaxVariables || k < 1 || k > MaxPhases) return zero_;
        const int r = circuit_.rowMap[k][x];
        if (r < 1 || r > store_.E) return zero_;
        return adjointAt_[r] == point_ ? adjoint_[r] : AdjointSum(r);
    }
    const Complex& AdjointCharge(int x, int k) {
        if (x < 0 || x > MaxVariables || k < 1 || k > MaxPhases) return zero_;
        const int r = circuit_.rowMap[k][x];
        if (r < 1 || r > store_.E || r > MaxEquations || !circuit_.isChargeRow[r]) return zero_;
        return adjointAt_[r] == point_ ? adjoint_[r] : AdjointSum(r);
    }

  private:
    // The non-zero coefficients of the numerators summed for one index, each with its power
    // of w, gathered when the index is first needed (the store does not change).
    struct Terms {
        std::vector<int> start, end;  // per index 0..E into the two lists; -1: not yet
        std::vector<int> exponent;
        std::vector<double> coefficient;
    };
    void Gather(Terms& terms, int index, bool adjoint) const;
    Complex Sum(const Terms& terms, int index) const;
    // Evaluate and keep the sum of index v (r) at this point.
    const Complex& NormalSum(int v);
    const Complex& AdjointSum(int r);

    const Netlist& circuit_;
    const PolynomialStore& store_;
    PhaseRanges ranges_;
    int phases_ = 1;
    ComplexValue w_;
    std::vector<Complex> powers_;                 // w^e, e = 0..N P - 1
    std::vector<Complex> normal_, adjoint_;       // sums per index 1..E
    std::vector<unsigned> normalAt_, adjointAt_;  // the point each sum belongs to
    Terms normalTerms_, adjointTerms_;
    unsigned point_ = 0;
    Complex zero_;
};

struct DeviationOptions {
    Combination combination = Combination::Statistic;
    // Per element index 0..elementCount: the listed Re S, subtracted from each selected
    // element's Re S (the gain discount). Empty: nothing is subtracted.
    std::span<const double> discount;
    // Write one line per element and per used group through `write`, and return each
    // selected element's S.
    bool list = false;
    double variability = 0.05;  // V: scales the deviations of the listing only
};

// The sensitivity of one element, as a listing returns it.
struct ElementValue {
    int element = 0;  // index 1..elementCount
    ComplexValue s;
};

struct Deviations {
    double gainDb = 0;                 // 8.685889638 * sum of Re S, per unit relative change
    double phaseDegrees = 0;           // 57.29577951 * sum of Im S
    bool defined = true;               // false: N or D is exactly zero here, both deviations 0
    std::vector<ElementValue> listed;  // list mode: every selected element, in element order
};

// dlnT/dln(x) of one element: x times the adjoint product of its terminals, divided by D and
// then by N (sources: by N only). The values must be at the point. Elements are looked up in
// the node maps per phase; index 0 and unknowns or equations outside 1..E count as ground.
// known is false for a kind without a rule.
ComplexValue ElementSensitivity(NumeratorValues& values, const Element& element,
                                const SensitivityPoint& point, bool& known);
// The same with values of its own.
ComplexValue ElementSensitivity(const Netlist& circuit, const PolynomialStore& store,
                                const Element& element, const SensitivityPoint& point,
                                const PhaseRanges& ranges, bool& known);

// One deviation step over the elements with inSensitivity, in element order. Uncorrelated
// elements ('*', and any group character other than 'a'..'z') add in quadrature; members of
// one lettered group add before squaring. Moves the values to the point first. A kind
// without a rule sets unknownKind and stops the step.
Deviations DeviationStep(const Netlist& circuit, NumeratorValues& values,
                         const SensitivityPoint& point, const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write, bool& unknownKind);
// The same with values of its own.
Deviations DeviationStep(const Netlist& circuit, const PolynomialStore& store,
                         const SensitivityPoint& point, const PhaseRanges& ranges,
                         const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write, bool& unknownKind);

// Listing lines: "GM_MA:         0.123456 -0.000001j", "Group a:  ...", "Deviation: ...".
std::string ElementSensitivityLine(const std::string& name, double re, double im);
std::string GroupSensitivityLine(char group, double re, double im);
std::string DeviationLine(double gainDb, double phaseDegrees);
