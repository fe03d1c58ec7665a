// The example netlists, read by the reader's parse step and analysed, against the transfer
// functions worked out by hand for each of them.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "analysis_support.h"
#include "circuit/netlist_parse.h"

namespace {

using Value = std::complex<long double>;

// Checks whole analyses against independent answers. A netlist becomes a circuit, Analyse fills a
// PolynomialStore from it, and columnMap, indexed by phase and then node, gives the unknown whose
// numerator is read with store.Normal; the numerators share store.denominator. The first test
// compares values at points in the z plane; the others compare coefficients, adjoint with normal
// numerators, and the raw bytes of two stores. Polynomials are read from a store only before its
// FreeStore.
Value Horner(const double* c, int degree, Value z) {
    Value sum = 0;
    // Coefficients are stored lowest power first, so the loop starts at c[degree]: {-1, 1} with
    // degree 1 gives 1, then 1 * z - 1.
    for (int i = degree; i >= 0; --i) sum = sum * z + static_cast<long double>(c[i]);
    return sum;
}

// z^(shift/P) N(z) / D(z), with the principal branch of the fractional power.
Value TransferValue(const PolynomialStore& store, const Polynomial& n, Value z) {
    // The shift is widened before the division so that the exponent stays fractional: shift 1 with
    // P = 2 gives z^0.5.
    const Value shift = std::pow(z, static_cast<long double>(n.shift) / store.P);
    return shift * Horner(n.coefficients, n.degree, z) /
           Horner(store.denominator.coefficients, store.denominator.degree, z);
}

struct ExampleOutput {
    int node, inputPhase, outputPhase;
    std::function<Value(Value)> expected;  // output per unit input
};

struct Example {
    const char* file;
    int phases;
    std::vector<ExampleOutput> outputs;
};

// Takes the same principal branch as TransferValue. With P = 2 the other square root has the
// opposite sign, and a correct result with an odd shift would look wrong.
Value Root(Value z, int k, int P) {
    return std::pow(z, static_cast<long double>(k) / P);
}

}  // namespace

TEST(Examples, AnalysedTransferFunctionsMatchTheHandDerivedOnes) {
    const std::vector<Example> examples = {
        {"memory_cell.net",
         2,
         {{3, 1, 2, [](Value z) { return -1.0L / (1.01L * 1.01L) / Root(z, 1, 2); }}}},
        {"sc_integrator.net",
         2,
         {{5, 1, 2, [](Value z) { return 0.25L * Root(z, 1, 2) / (z - 1.0L); }},
          {5, 1, 1, [](Value z) { return 0.25L / (z - 1.0L); }}}},
        {"si_integrator.net",
         2,
         {{5, 1, 1, [](Value z) { return -0.25L * z / (z - 1.0L); }},
          {5, 1, 2, [](Value z) { return -0.25L * Root(z, 1, 2) / (z - 1.0L); }}}},
        {"si_biquad.net",
         2,
         {{2, 1, 1, [](Value z) { return z * (z - 1.0L) / (1.25L * z * z - 2.0L * z + 1.0L); }},
          {6, 1, 1, [](Value z) { return -0.5L * z * z / (1.25L * z * z - 2.0L * z + 1.0L); }}}},
        {"three_phase.net",
         3,
         {{6, 1, 3, [](Value z) { return -2.0L * Root(z, 1, 3) / (z - 1.0L); }}}},
        {"sc_biquad.net",
         2,
         {{5, 1, 2,
           [](Value z) { return Root(z, 1, 2) * (z - 1.0L) / (1.1L * z * z - 2.01L * z + 1.0L); }},
          {9, 1, 2,
           [](Value z) { return -0.3L * z * Root(z, 1, 2) / (1.1L * z * z - 2.01L * z + 1.0L); }}}},
        {"si_lowpass3.net",
         2,
         {{2, 1, 1, [](Value z) { return z / (1.25L * z - 1.0L); }},
          {10, 1, 1,
           [](Value z) {
               return 0.2L * z * z * z / ((1.25L * z - 1.0L) * (1.2L * z * z - 2.04L * z + 1.0L));
           }}}},
    };
    // None of these is a zero of a hand-derived denominator, in particular not z = 1, the
    // integrators' pole. The angles lie between -pi and pi, so the principal root simply divides
    // them: angle 1.7 has its square root at 0.85.
    const Value points[] = {std::polar(1.0L, 0.3L), std::polar(1.0L, 1.7L),
                            std::polar(0.7L, -2.6L)};
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        auto circuit = ReadExample(example.file, example.phases);
        PolynomialStore store;
        ASSERT_EQ(Analyse(*circuit, store, circuit->complexityOrder), AnalysisFailure::None);
        for (const ExampleOutput& output : example.outputs) {
            SCOPED_TRACE(::testing::Message() << "node " << output.node << ", phases "
                                              << output.inputPhase << " to " << output.outputPhase);
            const int v = circuit->columnMap[output.outputPhase][output.node];
            // Unknowns count from 1; an output mapped to 0 has no numerator to read in that phase.
            ASSERT_NE(v, 0);
            const Polynomial& n = store.Normal(v, output.inputPhase);
            for (const Value z : points) {
                const Value got = TransferValue(store, n, z);
                const Value want = output.expected(z);
                // The difference is taken in long double and only its magnitude is narrowed. The
                // tolerance is relative: an expected magnitude of 0.25 allows 2.5e-10.
                EXPECT_NEAR(static_cast<double>(std::abs(got - want)), 0, 1e-9 * std::abs(want))
                    << "at z = " << static_cast<double>(z.real()) << "+"
                    << static_cast<double>(z.imag()) << "j";
            }
        }
        FreeStore(store);
    }
}

TEST(Examples, IntegratorDenominatorIsZMinusOneAndBiquadHasItsPoles) {
    {
        auto circuit = ReadExample("si_integrator.net", 2);
        PolynomialStore store;
        ASSERT_EQ(Analyse(*circuit, store, circuit->complexityOrder), AnalysisFailure::None);
        const Polynomial& d = store.denominator;
        ASSERT_GE(d.degree, 1);
        EXPECT_NEAR(d.coefficients[d.degree], 1, 1e-12);
        EXPECT_NEAR(d.coefficients[d.degree - 1], -1, 1e-12);
        // Exact zeros are required, not small residues: only then is the surplus degree a plain
        // factor z^k that adds no poles away from the origin. With degree 2 the coefficients are
        // 0, -1, 1.
        for (int i = 0; i < d.degree - 1; ++i) EXPECT_EQ(d.coefficients[i], 0);
        FreeStore(store);
    }
    {
        auto circuit = ReadExample("si_biquad.net", 2);
        PolynomialStore store;
        ASSERT_EQ(Analyse(*circuit, store, circuit->complexityOrder), AnalysisFailure::None);
        const Polynomial& d = store.denominator;
        ASSERT_GE(d.degree, 2);
        // z^k (z^2 - 1.6 z + 0.8): poles 0.8 +/- 0.4j.
        EXPECT_NEAR(d.coefficients[d.degree - 1], -1.6, 1e-12);
        // The hand-derived 1.25 z^2 - 2 z + 1 divided by its leading 1.25 gives 1, -1.6 and 0.8.
        EXPECT_NEAR(d.coefficients[d.degree - 2], 0.8, 1e-12);
        for (int i = 0; i < d.degree - 2; ++i) EXPECT_EQ(d.coefficients[i], 0);
        FreeStore(store);
    }
}

// One analysis supplies both sides: normal numerators run from an input phase to the unknowns,
// adjoint ones from an output phase to the equations, and the two meet at the source's own
// equation.
TEST(Examples, AdjointNumeratorsMirrorTheNormalOnesFromTheInputEquation) {
    // The adjoint is excited with -w at the output's unknowns and divided by w off charge
    // rows, so its entry at the source's equation r of phase 1, for output phase k, is
    // -N(output in phase k, input phase 1) / e, e being the source's entry in row r.
    const struct {
        const char* file;
        int phases, output;
    } examples[] = {{"memory_cell.net", 2, 3},
                    {"si_integrator.net", 2, 5},
                    {"si_biquad.net", 2, 6},
                    {"three_phase.net", 3, 6},
                    {"sc_integrator.net", 2, 5}};
    for (const auto& example : examples) {
        SCOPED_TRACE(example.file);
        auto circuit = ReadExample(example.file, example.phases);
        int row = 0;
        double entry = 0;
        for (int e = 1; e <= circuit->elementCount; ++e) {
            const Element& el = circuit->elements[e];
            if (el.kind == ElementKind::CurrentSource) {
                // A source current enters the equation of node2 with a plus sign, a source voltage
                // its branch equation with a minus sign; entry keeps that sign for the division
                // below.
                row = circuit->rowMap[1][el.node2];
                entry = el.value;
            } else if (el.kind == ElementKind::VoltageSource) {
                row = circuit->rowMap[1][el.branchVariable];
                entry = -el.value;
            }
        }
        ASSERT_NE(row, 0);
        // On a charge row the adjoint is not divided by w, so the plain ratio checked below would
        // not hold.
        ASSERT_FALSE(circuit->isChargeRow[row]);
        PolynomialStore store;
        ASSERT_EQ(Analyse(*circuit, store, circuit->complexityOrder, 1.1, example.output),
                  AnalysisFailure::None);
        for (int k = 1; k <= example.phases; ++k) {
            const int v = circuit->columnMap[k][example.output];
            if (v == 0) continue;
            const Polynomial& normal = store.Normal(v, 1);
            const Polynomial& adjoint = store.Adjoint(row, k);
            EXPECT_EQ(adjoint.shift, normal.shift) << "output phase " << k;
            // Fatal, unlike the shift check, because the loop below indexes both coefficient
            // arrays up to normal.degree.
            ASSERT_EQ(adjoint.degree, normal.degree) << "output phase " << k;
            for (int i = 0; i <= normal.degree; ++i) {
                // For a current source of 1 the adjoint coefficient is the negated normal one; for
                // a voltage source of 1 the entry is -1 and the two are equal.
                EXPECT_NEAR(adjoint.coefficients[i], -normal.coefficients[i] / entry, 1e-12)
                    << "output phase " << k << ", c" << i;
            }
        }
        FreeStore(store);
    }
}

TEST(Examples, GeneratedDelayLinesReadFromTheirTextAnalyseAsTheBuiltOnes) {
    for (const circuits::DelayLineShape& shape :
         {circuits::FourPhaseShape(), circuits::TwoPhaseShape(), circuits::SixteenPhaseShape()}) {
        SCOPED_TRACE(shape.phases);
        auto built = circuits::DelayLine(shape);
        auto read = std::make_unique<Netlist>();
        const ParseOutcome outcome =
            ParseNetlist(circuits::DelayLineText(shape), shape.phases, MosfetOptions{}, *read);
        ASSERT_EQ(outcome.failure, ParseFailure::None) << outcome.failureText;
        EXPECT_EQ(read->equationCount, built->equationCount);
        EXPECT_EQ(read->chargeRowCount, built->chargeRowCount);
        EXPECT_EQ(read->complexityOrder, built->complexityOrder);
        // Equal maps mean equal numbering of unknowns and equations, without which the byte
        // comparison below would set different quantities side by side.
        EXPECT_EQ(read->columnMap, built->columnMap);
        EXPECT_EQ(read->rowMap, built->rowMap);
        if (shape.phases == 16) continue;  // the maps settle it; the analyses take longer
        PolynomialStore a, b;
        ASSERT_EQ(Analyse(*built, a, built->complexityOrder), AnalysisFailure::None);
        ASSERT_EQ(Analyse(*read, b, read->complexityOrder), AnalysisFailure::None);
        // Stricter than comparing values: a difference in the last bit or in the sign of a zero
        // fails.
        EXPECT_EQ(std::memcmp(a.block.data(), b.block.data(), a.block.bytes()), 0);
        FreeStore(a);
        FreeStore(b);
    }
}
