// The whole chain (equations, solver, sampling, interpolation) against transfer functions
// derived by hand.
#include <gtest/gtest.h>

#include "analysis/equations.h"
#include "analysis_support.h"

using circuits::CircuitBuilder;

namespace {

void ExpectCoefficients(const Polynomial& p, const std::vector<double>& expected,
                        double tolerance = 1e-12) {
    ASSERT_EQ(p.degree + 1, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(p.coefficients[i], expected[i], tolerance) << "coefficient " << i;
    }
}

}  // namespace

TEST(TransferFunctions, ResistorFedByCurrentSourceGivesItsResistance) {
    const double R = 2.5;
    auto circuit = CircuitBuilder(1, 1).Resistor(1, 0, R).CurrentSource(0, 1, 1).Finish();
    EXPECT_EQ(circuit->chargeRowCount, 0);
    EquationSystem system;
    ASSERT_TRUE(AllocateSystem(system, 1, 1));
    ASSERT_TRUE(BuildSystem(*circuit, 1, 0, 1, system));
    EXPECT_EQ(MatrixValue(system, 1, 1).re, 1 / static_cast<Extended>(R));
    EXPECT_EQ(system.normalRe[1][1], 1);
    std::vector<std::int16_t> permutation{0, 1};
    ASSERT_TRUE(SolveSystem(system, permutation, 1e-10));
    EXPECT_NEAR(static_cast<double>(system.normalRe[1][1]), R, 1e-15);
    FreeSystem(system);

    PolynomialStore store;
    ASSERT_EQ(Analyse(*circuit, store, 0), AnalysisFailure::None);
    EXPECT_EQ(store.N, 1);
    ExpectCoefficients(store.denominator, {1});
    ExpectCoefficients(store.Normal(1, 1), {R});
    // The adjoint is excited with -w and divided by w off charge rows: -R.
    ExpectCoefficients(store.Adjoint(1, 1), {-R});
    FreeStore(store);
}

TEST(TransferFunctions, TwoPhaseCapacitorHasDeterminantCSquaredTimesZMinusOne) {
    const double C = 3;
    auto circuit = CircuitBuilder(1, 2).Capacitor(1, 0, C).Finish();
    ASSERT_EQ(circuit->chargeRowCount, 2);
    EquationSystem system;
    ASSERT_TRUE(AllocateSystem(system, 2, 2));
    const double wRe = 0.6, wIm = 0.8;
    ASSERT_TRUE(BuildSystem(*circuit, wRe, wIm, 1, system));
    const Extended cw[2] = {C * static_cast<Extended>(wRe), C * static_cast<Extended>(wIm)};
    EXPECT_EQ(MatrixValue(system, 1, 1).re, cw[0]);
    EXPECT_EQ(MatrixValue(system, 1, 1).im, cw[1]);
    EXPECT_EQ(MatrixValue(system, 2, 2).re, cw[0]);
    EXPECT_EQ(MatrixValue(system, 1, 2).re, -C);
    EXPECT_EQ(MatrixValue(system, 2, 1).re, -C);
    FreeSystem(system);

    PolynomialStore store;
    ASSERT_EQ(Analyse(*circuit, store, circuit->complexityOrder), AnalysisFailure::None);
    EXPECT_EQ(store.N, 2);
    ExpectCoefficients(store.denominator, {-1, 1});
    EXPECT_NEAR(store.normaliser, C * C, 1e-12);
    FreeStore(store);
}

TEST(TransferFunctions, MemoryCellDelaysByHalfAPeriod) {
    // Gate 1 with its holding capacitor, drain 2 with a load; gate and drain joined in
    // phase 1, where the input current is sampled; held in phase 2.
    const double gm = 2, G = 0.5, C = 1.5, I = 1;
    auto circuit = CircuitBuilder(2, 2)
                       .Capacitor(1, 0, C)
                       .Transconductor(2, 0, 1, 0, gm)
                       .Resistor(2, 0, 1 / G)
                       .CurrentSource(0, 2, I)
                       .Switch(1, 2, 1)
                       .Finish();
    ASSERT_EQ(circuit->equationCount, 3);
    ASSERT_EQ(circuit->chargeRowCount, 1);  // the held gate: completed by z^(1/2)
    PolynomialStore store;
    ASSERT_EQ(Analyse(*circuit, store, circuit->complexityOrder), AnalysisFailure::None);
    ExpectCoefficients(store.denominator, {0, 1});
    // The drain in phase 2 from input phase 1: -gm I / ((gm + G) G) z^(1/2), over z.
    const int drain2 = circuit->columnMap[2][2];
    const Polynomial& n = store.Normal(drain2, 1);
    EXPECT_EQ(n.shift, 1);
    ExpectCoefficients(n, {-gm * I / ((gm + G) * G)});
    // The same phase pair sampled in phase 1 only: the input of phase 2 does not reach it.
    const int merged1 = circuit->columnMap[1][2];
    ExpectCoefficients(store.Normal(merged1, 2), {0});
    FreeStore(store);
}

TEST(TransferFunctions, SwitchedCapacitorIntegratorHasItsPoleAtOne) {
    // Input source at 1, C1 from 4 to ground switched to the input in phase 1 and to the
    // virtual ground 2 in phase 2; CF from 2 to the amplifier output 3.
    const double C1 = 2, CF = 4, V = 1;
    auto circuit = CircuitBuilder(4, 2)
                       .VoltageSource(1, 0, V)
                       .Capacitor(4, 0, C1)
                       .Capacitor(2, 3, CF)
                       .OperationalAmplifier(2, 0, 3)
                       .Switch(1, 4, 1)
                       .Switch(4, 2, 2)
                       .Finish();
    ASSERT_EQ(circuit->equationCount, 4);
    ASSERT_EQ(circuit->chargeRowCount, 2);
    PolynomialStore store;
    ASSERT_EQ(Analyse(*circuit, store, 1), AnalysisFailure::None);
    ExpectCoefficients(store.denominator, {-1, 1});
    // v3 in phase 2 from the input of phase 1: -(C1/CF) V z^(1/2) / (z - 1).
    const Polynomial& n = store.Normal(circuit->columnMap[2][3], 1);
    EXPECT_EQ(n.shift, 1);
    ExpectCoefficients(n, {-C1 / CF * V});
    // In phase 1 the output is the held value of phase 2, one phase later: z^0 / (z - 1).
    const Polynomial& n1 = store.Normal(circuit->columnMap[1][3], 1);
    EXPECT_EQ(n1.shift, 0);
    ExpectCoefficients(n1, {-C1 / CF * V});
    FreeStore(store);
}

TEST(TransferFunctions, VoltageAmplifierMultipliesItsInput) {
    const double R = 2, A = 5, I = 0.5;
    auto circuit = CircuitBuilder(2, 1)
                       .CurrentSource(0, 1, I)
                       .Resistor(1, 0, R)
                       .VoltageAmplifier(2, 0, 1, 0, A)
                       .Resistor(2, 0, 7)
                       .Finish();
    PolynomialStore store;
    ASSERT_EQ(Analyse(*circuit, store, 0), AnalysisFailure::None);
    ASSERT_EQ(store.denominator.degree, 0);
    EXPECT_NEAR(store.Normal(circuit->columnMap[1][2], 1).coefficients[0], A * R * I, 1e-12);
    FreeStore(store);
}

TEST(TransferFunctions, FloatingNodeMakesTheDeterminantTooSmall) {
    auto circuit = CircuitBuilder(2, 1).Resistor(1, 0, 1).CurrentSource(0, 1, 1).Finish();
    PolynomialStore store;
    EXPECT_EQ(Analyse(*circuit, store, 0), AnalysisFailure::DeterminantTooSmall);
    EXPECT_EQ(FailureText(AnalysisFailure::DeterminantTooSmall), "System determinant too small");
    FreeStore(store);
}
