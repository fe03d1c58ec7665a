// The deviation step and the sweep's point values against the straightforward evaluation
// they replace: every store polynomial by Horner's rule over all its coefficients times w
// shift times, the triple sums over output, input and node phase, the two complex divisions
// of each element, and N and D by Horner's rule over every coefficient. They may differ by
// rounding only.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../../bench/circuits.h"
#include "base/complex_arith.h"
#include "engine/engine.h"
#include "responses/sensitivity.h"

namespace {

// About 450 times the spacing of doubles near 1, which leaves room for rounding to build up over
// the sums but not for a missing term.
constexpr double Tolerance = 1e-13;

// ---------------------------------------------------------------- the reference

Complex Of(ComplexValue v) {
    // Lets results of EvaluateHorner, which are ComplexValue, enter the Complex arithmetic used by
    // the reference.
    return {v.re, v.im};
}
Complex Sub(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
void AddTo(Complex& sum, Complex a) {
    sum.re += a.re;
    sum.im += a.im;
}

// Computes sensitivities directly from the stored polynomials at one frequency. It keeps
// references to the netlist and the store, so both must outlive it. z and w must belong together
// as z = w^P, with P the number of phases: coefficients are evaluated in z, while shifts count
// powers of w.
struct Reference {
    const Netlist& circuit;
    const PolynomialStore& store;
    PhaseRanges ranges;
    ComplexValue z, w;

    // Horner over every coefficient, shift multiplications by w, rounded to doubles.
    Complex Value(const Polynomial& p) const {
        // The value is p(z) times w^shift: a shift of 2 multiplies the Horner result by w twice,
        // and a shift of 0 leaves it alone.
        ComplexValue v = EvaluateHorner(p.coefficients, p.degree, z);
        for (int m = 0; m < p.shift; ++m) {
            const Complex c = ComplexMul(Of(v), Of(w));
            v = {c.re, c.im};
        }
        return {static_cast<double>(v.re), static_cast<double>(v.im)};
    }
    // Looks up variable x of phase k through the map and evaluates its polynomial for the given
    // input or output phase. Whatever has no entry counts as zero, so callers can subtract two
    // nodes without treating a missing one specially.
    Complex Entry(const IndexMap& map, int x, int k, int phase, bool adjoint,
                  bool chargeRowsOnly) const {
        // This check must come before map[k][x], since it keeps both indices inside the table.
        // Zero passes as x and is left to the map to resolve.
        if (x < 0 || x > MaxVariables || k < 1 || k > MaxPhases) return {};
        const int v = map[k][x];
        if (v < 1 || v > store.E || phase < 1 || phase > store.P) return {};
        // Used by the capacitor sum, in which only rows marked as charge equations may contribute.
        if (chargeRowsOnly && !circuit.isChargeRow[v]) return {};
        return Value(adjoint ? store.Adjoint(v, phase) : store.Normal(v, phase));
    }
    // Normal values are found through the column map and belong to input phase j; the adjoint
    // values below go through the row map and belong to output phase i.
    Complex Vn(int x, int k, int j) const {
        return Entry(circuit.columnMap, x, k, j, false, false);
    }
    Complex Va(int x, int k, int i) const { return Entry(circuit.rowMap, x, k, i, true, false); }
    Complex VaCharge(int x, int k, int i) const {
        return Entry(circuit.rowMap, x, k, i, true, true);
    }

    // Sums (Vn(r) - Vn(s)) times (Va(p) - Va(q)), so p and q name the adjoint side and r and s the
    // normal side. With two phases a global numerator adds 2 x 2 x 2 = 8 products; a partial one
    // fixes i and j and adds 2.
    Complex Pair(int p, int q, int r, int s) const {
        Complex sum;
        for (int i = ranges.outputFirst; i <= ranges.outputLast; ++i)
            for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
                for (int k = 1; k <= store.P; ++k)
                    AddTo(sum,
                          ComplexMul(Sub(Vn(r, k, j), Vn(s, k, j)), Sub(Va(p, k, i), Va(q, k, i))));
        return sum;
    }
    // A capacitor's contribution depends on the change of its voltage from one phase to the next,
    // so each term sets the present phase against the one before it.
    Complex Charge(int a, int b) const {
        Complex sum;
        for (int i = ranges.outputFirst; i <= ranges.outputLast; ++i)
            for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
                for (int k = 1; k <= store.P; ++k) {
                    // The phases are cyclic: with four of them, phase 1 follows phase 4 and phase
                    // 2 follows phase 1.
                    const int previous = k == 1 ? store.P : k - 1;
                    const Complex ak = Sub(VaCharge(a, k, i), VaCharge(b, k, i));
                    const Complex now = ComplexMul(Sub(Vn(a, k, j), Vn(b, k, j)), ak);
                    // Dividing by w delays the earlier phase's value by one phase. The adjoint
                    // factor stays that of phase k in both products.
                    const Complex before = ComplexDiv(
                        ComplexMul(Sub(Vn(a, previous, j), Vn(b, previous, j)), ak), Of(w));
                    AddTo(sum, Sub(now, before));
                }
        return sum;
    }
    // There is no sum over k here: a source acts in the input phase itself, so the adjoint value
    // is taken at phase j.
    Complex Source(int p, int q) const {
        Complex sum;
        for (int i = ranges.outputFirst; i <= ranges.outputLast; ++i)
            for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
                AddTo(sum, Sub(Va(p, j, i), Va(q, j, i)));
        return sum;
    }
    // Relative sensitivity of N/D to the element's value. The pair and charge sums multiply two
    // numerators that each stand over D; dividing by N/D leaves one D, hence the division by both
    // D and N. A source sum has a single numerator, so D cancels and only N remains. Neither n nor
    // d may be zero where it divides.
    Complex Sensitivity(const Element& e, Complex n, Complex d) const {
        const auto scale = [](Extended x, Complex c) { return Complex{x * c.re, x * c.im}; };
        const auto overDN = [&](Extended x, Complex c) {
            return ComplexDiv(ComplexDiv(scale(x, c), d), n);
        };
        switch (e.kind) {
            case ElementKind::Resistor:
                // The network contains the conductance 1/R, and a relative rise in R is an equal
                // relative fall in 1/R, which gives the minus sign. For R = 2 the factor is -0.5.
                return overDN(-1.0L / e.value, Pair(e.node1, e.node2, e.node1, e.node2));
            case ElementKind::Transconductor:
                return overDN(e.value, Pair(e.node1, e.node2, e.controlPlus, e.controlMinus));
            case ElementKind::VoltageAmplifier:
                // The adjoint side is zero minus the branch variable's value, since the gain
                // enters through the amplifier's branch equation and not at a pair of nodes.
                return overDN(-1.0L / e.value, Pair(0, e.branchVariable, e.node1, e.node2));
            case ElementKind::Capacitor:
                return overDN(e.value, Charge(e.node1, e.node2));
            case ElementKind::CurrentSource:
                return ComplexDiv(scale(e.value, Source(e.node1, e.node2)), n);
            case ElementKind::VoltageSource:
                return ComplexDiv(scale(e.value, Source(e.branchVariable, 0)), n);
        }
        return {};
    }
};

// ---------------------------------------------------------------- the comparisons

Extended Abs(Complex c) {
    return std::hypot(c.re, c.im);
}

// |a - b| within the tolerance relative to the larger of |b| and the scale it belongs to:
// the largest sensitivity of the point. A sensitivity far below the others is formed by
// cancellation, and the reference's own rounding (each node value rounded to a double) is
// then most of it.
void ExpectClose(Complex a, Complex b, Extended scale, const std::string& what) {
    const Extended error = Abs(Sub(a, b));
    // With a scale of 10 an error of 1e-12 is accepted even for a sensitivity of 1e-6. If both b
    // and the scale are zero, the values must be equal exactly.
    EXPECT_LE(error, Tolerance * std::max(Abs(b), scale)) << what;
}

// The two phases select the ranges only for a partial numerator; for a global one the test sums
// over all phases instead.
struct Case {
    const char* name;
    std::string text;
    int phases;
    int outputNode;
    NumeratorType type;
    int inputPhase, outputPhase;
};

std::string ExampleText(const char* file) {
    std::ifstream in(std::string(BLIV_SOURCE_DIR) + "/examples/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DeviationTolerance, SensitivitiesAndPointValuesDifferFromTheStraightforwardOnesByRounding) {
    const Case cases[] = {
        {"2-phase delay line", circuits::DelayLineText(circuits::TwoPhaseShape()), 2, 2,
         NumeratorType::Global, 1, 1},
        {"4-phase delay line", circuits::DelayLineText(circuits::FourPhaseShape()), 4, 2,
         NumeratorType::Global, 1, 1},
        {"4-phase delay line, partial", circuits::DelayLineText(circuits::FourPhaseShape()), 4, 2,
         NumeratorType::Partial, 1, 1},
        {"16-phase delay line", circuits::DelayLineText(circuits::SixteenPhaseShape()), 16, 2,
         NumeratorType::Global, 1, 1},
        {"memory cell", ExampleText("memory_cell.net"), 2, 3, NumeratorType::Global, 1, 1},
        {"SI integrator", ExampleText("si_integrator.net"), 2, 5, NumeratorType::Global, 1, 1},
        {"SI biquad", ExampleText("si_biquad.net"), 2, 6, NumeratorType::Global, 1, 1},
        {"SI biquad, partial", ExampleText("si_biquad.net"), 2, 6, NumeratorType::Partial, 2, 1},
        {"SI lowpass", ExampleText("si_lowpass3.net"), 2, 12, NumeratorType::Global, 1, 1},
        {"SC integrator", ExampleText("sc_integrator.net"), 2, 5, NumeratorType::Global, 1, 1},
        {"SC biquad", ExampleText("sc_biquad.net"), 2, 13, NumeratorType::Global, 1, 1},
        {"three phases", ExampleText("three_phase.net"), 3, 6, NumeratorType::Global, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bliv::ReadOptions read;
        read.phases = c.phases;
        const bliv::Circuit circuit = bliv::ParseCircuit(c.text, read, c.name);
        bliv::AnalysisOptions options;
        options.sensitivityNode = c.outputNode;
        const bliv::Analysis analysis = bliv::Analyse(circuit, options);
        bliv::NumeratorOptions selection;
        selection.outputNode = c.outputNode;
        selection.type = c.type;
        selection.inputPhase = c.inputPhase;
        selection.outputPhase = c.outputPhase;
        const bliv::TransferFunction transfer = analysis.Transfer(selection);
        // Every element takes part, whatever its kind.
        Netlist netlist = circuit.netlist();
        // Elements are numbered from 1. The flags are set in a local copy, so the circuit that was
        // analysed keeps its own selection.
        for (int e = 1; e <= netlist.elementCount; ++e) netlist.elements[e].inSensitivity = true;
        const PolynomialStore& store = analysis.store();
        const std::vector<double> a = transfer.Numerator(), d = transfer.Denominator();
        // The order is output first and last, then input first and last. The partial SI biquad,
        // with input phase 2 and output phase 1, becomes {1, 1, 2, 2}.
        const PhaseRanges ranges =
            c.type == NumeratorType::Global
                ? PhaseRanges{1, store.P, 1, store.P}
                : PhaseRanges{c.outputPhase, c.outputPhase, c.inputPhase, c.inputPhase};
        // One object serves all five angles, so a value wrongly carried over from the previous
        // point would show up as a difference.
        NumeratorValues values(netlist, store, ranges);
        for (const Extended theta : {0.0L, 0.013L, 0.4L, 1.7L, 3.1L}) {
            SCOPED_TRACE(static_cast<double>(theta));
            // x is the angle of one phase and theta that of a whole period: with four phases theta
            // = 0.4 gives x = 0.1, and w^4 = z.
            const Extended x = theta / store.P;
            const ComplexValue w{std::cos(x), std::sin(x)}, z{std::cos(theta), std::sin(theta)};
            // N(w) and D(z): the sweep's shortened Horner against the full one.
            const ComplexValue n = EvaluateOnCircle(a.data(), static_cast<int>(a.size()) - 1, w, x);
            const ComplexValue dz =
                EvaluateOnCircle(d.data(), static_cast<int>(d.size()) - 1, z, theta);
            const Complex nRef = Of(EvaluateHorner(a.data(), static_cast<int>(a.size()) - 1, w));
            const Complex dRef = Of(EvaluateHorner(d.data(), static_cast<int>(d.size()) - 1, z));
            ExpectClose(Of(n), nRef, Abs(nRef), "N(w)");
            ExpectClose(Of(dz), dRef, Abs(dRef), "D(z)");

            // The step receives the reference N and D, not the shortened ones, so both sides
            // divide by the same numbers and any difference comes from the node sums alone.
            const SensitivityPoint point{z, w, {nRef.re, nRef.im}, {dRef.re, dRef.im}};
            DeviationOptions list;
            list.list = true;
            // Starts as true so that the assertion below holds only if DeviationStep really clears
            // it.
            bool unknownKind = true;
            const Deviations step =
                DeviationStep(netlist, values, point, list, nullptr, unknownKind);
            ASSERT_FALSE(unknownKind);
            if (!step.defined) {  // an integrator's pole at z = 1
                // An undefined step is accepted only where a sensitivity would divide by zero;
                // there is then nothing to compare at this angle.
                EXPECT_TRUE(IsZero(dRef) || IsZero(nRef));
                continue;
            }
            const Reference reference{netlist, store, ranges, z, w};
            std::vector<Complex> expected;
            Extended largest = 0;
            for (const ElementValue& listed : step.listed) {
                // Follows the order of step.listed and goes by its element numbers, so expected[e]
                // and step.listed[e] describe the same element. All of them are computed before
                // comparing because the allowed error depends on the largest.
                expected.push_back(
                    reference.Sensitivity(netlist.elements[listed.element], nRef, dRef));
                largest = std::max(largest, Abs(expected.back()));
            }
            // Without this an element left out of the list would go unnoticed, since the loops run
            // over listed elements only.
            ASSERT_EQ(step.listed.size(), static_cast<std::size_t>(netlist.elementCount));
            Extended sumRe = 0, sumIm = 0;
            for (std::size_t e = 0; e < expected.size(); ++e) {
                ExpectClose(Of(step.listed[e].s), expected[e], largest,
                            netlist.elements[step.listed[e].element].name);
                // Real parts make up the gain deviation and imaginary parts the phase deviation.
                // Squares are added, so parts of 3 and 4 combine to 5 and not to 7.
                sumRe += expected[e].re * expected[e].re;
                sumIm += expected[e].im * expected[e].im;
            }
            // All uncorrelated: the statistic deviations from the reference sensitivities.
            EXPECT_NEAR(step.gainDb, 8.685889638 * std::sqrt(static_cast<double>(sumRe)),
                        Tolerance * 8.685889638 * static_cast<double>(largest));
            // The root of the summed squares is in radians until the factor turns it into degrees.
            // The tolerance carries the same factor and the largest sensitivity, as in the
            // comparison of the single elements.
            EXPECT_NEAR(step.phaseDegrees, 57.29577951 * std::sqrt(static_cast<double>(sumIm)),
                        Tolerance * 57.29577951 * static_cast<double>(largest));
        }
    }
}

}  // namespace
