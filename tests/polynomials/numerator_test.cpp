// Selection of partial and global numerators, the transfer numerator and its label.
#include "polynomials/numerator.h"

#include <gtest/gtest.h>

#include "../../bench/circuits.h"

namespace {

// Two nodes, two phases; node 2 is grounded in phase 1, so it has no unknown there.
struct NumeratorFixture : ::testing::Test {
    void SetUp() override {
        circuit = circuits::CircuitBuilder(2, 2)
                      .Resistor(1, 0, 1)
                      .Resistor(2, 0, 1)
                      .Switch(2, 0, 1)
                      .Finish();
        ASSERT_TRUE(AllocateStore(store, 2, 1, circuit->equationCount, 2));
        for (int v = 1; v <= store.E; ++v) {
            for (int j = 1; j <= 2; ++j) {
                Polynomial& p = store.Normal(v, j);
                p.degree = 1;
                // Input phase 1 starts at power 0 of the root and phase 2 at power 1, so their
                // coefficients never share an index when both are summed.
                p.shift = static_cast<std::int16_t>(j - 1);
                // Each value tells where it came from: variable 2 with input phase 1 holds 21 and
                // 201, and its adjoint entry holds -21. A lookup in the wrong row, phase or table
                // therefore shows up as a wrong number.
                p.coefficients[0] = 10 * v + j;
                p.coefficients[1] = 100 * v + j;
                store.Adjoint(v, j).degree = 0;
                store.Adjoint(v, j).coefficients[0] = -(10 * v + j);
            }
        }
    }
    // GoogleTest calls this even after a failed ASSERT in SetUp, so FreeStore also receives a
    // store whose allocation did not succeed.
    void TearDown() override { FreeStore(store); }

    std::unique_ptr<Netlist> circuit;
    PolynomialStore store;
    TransferNumerator transfer;
};

}  // namespace

TEST_F(NumeratorFixture, PartialNumeratorComesFromTheSelectedTable) {
    NumeratorSelection s{1, NumeratorType::Partial, 2, 1, Network::Normal};
    const Polynomial* p = SelectPartialNumerator(*circuit, store, s);
    ASSERT_NE(p, nullptr);
    // Addresses are compared, so the selection must return the store's own polynomial and not an
    // equal copy. The selection's third field is the input phase, the store's second index; the
    // fourth is the output phase, used to look up the variable.
    EXPECT_EQ(p, &store.Normal(circuit->columnMap[1][1], 2));
    s.network = Network::Adjoint;
    EXPECT_EQ(SelectPartialNumerator(*circuit, store, s), &store.Adjoint(circuit->rowMap[1][1], 2));
    // No variable for node 2 in phase 1, and nothing outside the circuit.
    EXPECT_EQ(
        SelectPartialNumerator(*circuit, store, {2, NumeratorType::Partial, 1, 1, Network::Normal}),
        nullptr);
    // Node 9 lies beyond the circuit's two nodes; the next case asks for output phase 3 of two.
    EXPECT_EQ(
        SelectPartialNumerator(*circuit, store, {9, NumeratorType::Partial, 1, 1, Network::Normal}),
        nullptr);
    EXPECT_EQ(
        SelectPartialNumerator(*circuit, store, {1, NumeratorType::Partial, 1, 3, Network::Normal}),
        nullptr);
}

TEST_F(NumeratorFixture, PartialTransferSpreadsCoefficientsOverPowersOfTheRoot) {
    // Shift 1, P = 2: c_0 at index 1 and c_1 at index 3.
    BuildTransferNumerator(*circuit, store, {1, NumeratorType::Partial, 2, 2, Network::Normal},
                           1e-10, transfer);
    // The map takes the phase first and the node second: this is node 1 in output phase 2.
    const int v = circuit->columnMap[2][1];
    EXPECT_EQ(transfer.degree, 3);
    EXPECT_EQ(transfer.a[0], 0);
    EXPECT_EQ(transfer.a[1], 10 * v + 2);
    EXPECT_EQ(transfer.a[2], 0);
    EXPECT_EQ(transfer.a[3], 100 * v + 2);
}

TEST_F(NumeratorFixture, GlobalTransferSumsPhasesAndSkipsThoseWithoutAVariable) {
    BuildTransferNumerator(*circuit, store, {2, NumeratorType::Global, 1, 1, Network::Normal},
                           1e-10, transfer);
    const int v = circuit->columnMap[2][2];  // the only phase where node 2 has an unknown
    // Both input phases contribute although the selection names only phase 1. Phase 1 with shift 0
    // fills indices 0 and 2, phase 2 with shift 1 fills 1 and 3; for v = 2 the array reads 21, 22,
    // 201, 202.
    EXPECT_EQ(transfer.a[0], 10 * v + 1);
    EXPECT_EQ(transfer.a[1], 10 * v + 2);
    EXPECT_EQ(transfer.a[2], 100 * v + 1);
    EXPECT_EQ(transfer.a[3], 100 * v + 2);
    EXPECT_EQ(transfer.degree, 3);
    EXPECT_EQ(transfer.outputPhaseLast, 2);
    // A node without variables in any phase: zero with degree 0.
    circuits::CircuitBuilder b(2, 2);
    auto grounded = b.Resistor(1, 0, 1).Switch(2, 0, {1, 2}).Finish();
    PolynomialStore small;
    ASSERT_TRUE(AllocateStore(small, 1, 0, grounded->equationCount, 2));
    BuildTransferNumerator(*grounded, small, {2, NumeratorType::Global, 1, 1, Network::Normal},
                           1e-10, transfer);
    // The transfer still held degree 3 and nonzero coefficients from the first build, so these
    // checks also prove that a build without any variable clears the earlier result.
    EXPECT_EQ(transfer.degree, 0);
    EXPECT_EQ(transfer.a[0], 0);
    FreeStore(small);
}

TEST_F(NumeratorFixture, TrailingCoefficientsBelowTheMinimumDoNotCount) {
    // With shift 0 and P = 2 this coefficient lands at index 2. Being below the minimum of 1e-10,
    // it must not raise the degree, which falls back to 0 because c_0 is still large.
    store.Normal(circuit->columnMap[1][1], 1).coefficients[1] = 1e-12;
    BuildTransferNumerator(*circuit, store, {1, NumeratorType::Partial, 1, 1, Network::Normal},
                           1e-10, transfer);
    EXPECT_EQ(transfer.degree, 0);
}

TEST(NumeratorLabel, NamesNodePhasesNetworkAndBranchVariables) {
    const struct {
        NumeratorSelection selection;
        const char* label;
    } cases[] = {
        {{3, NumeratorType::Global, 1, 2, Network::Normal}, "N(3)"},
        {{3, NumeratorType::Partial, 1, 2, Network::Adjoint}, "N(3,1,2)^"},
        {{9, NumeratorType::Global, 1, 1, Network::Normal}, "N(9)(aux)"},
        {{9, NumeratorType::Partial, 2, 1, Network::Adjoint}, "N(9,2,1)^(aux)"},
    };
    // The second argument, 8, is the bound above which a number is labelled as a branch variable:
    // 9 gets "(aux)", 3 does not. Global labels leave out the phases.
    for (const auto& c : cases) EXPECT_EQ(NumeratorLabel(c.selection, 8), c.label);
}
