// Stamps of the nodal equations: what reaches charge rows, sinks and the adjoint excitation.
#include "analysis/equations.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../../bench/circuits.h"

using circuits::CircuitBuilder;

namespace {

// The parts of w as the system receives them (doubles).
const Extended wRe = static_cast<double>(0.6), wIm = static_cast<double>(0.8);

struct Built {
    std::unique_ptr<Netlist> circuit;
    EquationSystem system;
    Built(std::unique_ptr<Netlist> c, double wRe, double wIm, int outputNode)
        : circuit(std::move(c)) {
        EXPECT_TRUE(AllocateSystem(system, circuit->equationCount, circuit->phaseCount));
        EXPECT_TRUE(BuildSystem(*circuit, wRe, wIm, outputNode, system));
    }
    ~Built() { FreeSystem(system); }
    Complex M(int i, int k) const { return MatrixValue(system, i, k); }
};

}  // namespace

TEST(Equations, CapacitorNextToAResistorEntersOnlyTheChargeRow) {
    const double C = 2, R = 4;
    Built b(CircuitBuilder(2, 1).Capacitor(1, 2, C).Resistor(2, 0, R).Finish(), 0.6, 0.8, 1);
    ASSERT_TRUE(b.circuit->isChargeRow[1]);
    ASSERT_FALSE(b.circuit->isChargeRow[2]);
    // Row 1: C w (v1 - v2) - C (v1 - v2), the second stamp landing in the same phase.
    EXPECT_EQ(b.M(1, 1).re, C * wRe - C);
    EXPECT_EQ(b.M(1, 1).im, C * wIm);
    EXPECT_EQ(b.M(1, 2).re, -C * wRe + C);
    // Row 2 has the resistor only.
    EXPECT_EQ(b.M(2, 1).re, 0);
    EXPECT_EQ(b.M(2, 1).im, 0);
    EXPECT_EQ(b.M(2, 2).re, 1 / static_cast<Extended>(R));
    EXPECT_EQ(b.M(2, 2).im, 0);
}

TEST(Equations, GroundedOutputExcitesOnlyTheSink) {
    // Node 1 is switched to ground in both phases: no unknown anywhere.
    Built b(CircuitBuilder(2, 2).Resistor(1, 0, 1).Resistor(2, 0, 1).Switch(1, 0, {1, 2}).Finish(),
            0.6, 0.8, 1);
    for (int i = 1; i <= b.circuit->equationCount; ++i) {
        for (int p = 1; p <= 2; ++p) {
            EXPECT_EQ(b.system.adjointRe[i][p], 0);
            EXPECT_EQ(b.system.adjointIm[i][p], 0);
        }
    }
    EXPECT_EQ(b.system.adjointRe[0][1], -wRe);
    // An output node that is ungrounded gets -w at its unknown of each phase.
    Built c(CircuitBuilder(2, 2).Resistor(1, 0, 1).Resistor(2, 0, 1).Finish(), 0.6, 0.8, 2);
    for (int p = 1; p <= 2; ++p) {
        const int u = c.circuit->columnMap[p][2];
        EXPECT_EQ(c.system.adjointRe[u][p], -wRe);
        EXPECT_EQ(c.system.adjointIm[u][p], -wIm);
    }
}

TEST(Equations, SourcesFillTheirOwnPhaseColumnOnly) {
    // Current source into node 1; voltage source at node 2 with its branch equation.
    Built b(CircuitBuilder(2, 2)
                .CurrentSource(0, 1, 3)
                .Resistor(1, 0, 1)
                .VoltageSource(2, 0, 5)
                .Finish(),
            1, 0, 1);
    const Netlist& c = *b.circuit;
    for (int p = 1; p <= 2; ++p) {
        const int other = 3 - p;
        EXPECT_EQ(b.system.normalRe[c.rowMap[p][1]][p], 3);
        EXPECT_EQ(b.system.normalRe[c.rowMap[p][1]][other], 0);
        const int branch = c.rowMap[p][c.elements[3].branchVariable];
        EXPECT_EQ(b.system.normalRe[branch][p], -5);
        EXPECT_EQ(b.system.normalRe[branch][other], 0);
        EXPECT_EQ(b.M(branch, c.columnMap[p][2]).re, -1);
    }
}

namespace {

bool SameBits(const Complex& a, const Complex& b) {
    return std::memcmp(&a.re, &b.re, 10) == 0 && std::memcmp(&a.im, &b.im, 10) == 0;
}

// Every stored entry, the column marks and both excitations of two compact systems.
void ExpectSameSystem(const EquationSystem& a, const EquationSystem& b) {
    for (int i = 1; i <= a.E; ++i) {
        const std::vector<RowEntry>& x = a.rows[i].entries;
        const std::vector<RowEntry>& y = b.rows[i].entries;
        ASSERT_EQ(x.size(), y.size()) << "row " << i;
        for (std::size_t e = 0; e < x.size(); ++e) {
            ASSERT_EQ(x[e].column, y[e].column) << "row " << i;
            ASSERT_TRUE(SameBits(x[e].value, y[e].value)) << i << "," << x[e].column;
        }
        for (int c = 0; c <= a.P; ++c) {
            ASSERT_TRUE(SameBits({a.normalRe[i][c], a.normalIm[i][c]},
                                 {b.normalRe[i][c], b.normalIm[i][c]}));
            ASSERT_TRUE(SameBits({a.adjointRe[i][c], a.adjointIm[i][c]},
                                 {b.adjointRe[i][c], b.adjointIm[i][c]}));
        }
    }
    EXPECT_EQ(a.columnMarks, b.columnMarks);
    EXPECT_EQ(a.normalColumnUsed, b.normalColumnUsed);
    EXPECT_EQ(a.adjointColumnUsed, b.adjointColumnUsed);
}

}  // namespace

TEST(Equations, CompiledStampsGiveEveryBitOfTheDirectStamps) {
    std::vector<std::unique_ptr<Netlist>> circuits;
    circuits.push_back(circuits::DelayLine(circuits::SixteenPhaseShape()));
    circuits.push_back(circuits::DelayLine(circuits::TwoPhaseShape()));
    // Every element kind, capacitors between charge rows and on rows with other stamps.
    circuits.push_back(CircuitBuilder(4, 2)
                           .CurrentSource(0, 1, 3)
                           .Capacitor(1, 2, 0.3)
                           .Resistor(2, 0, 7)
                           .Capacitor(2, 3, 1.5)
                           .Transconductor(3, 0, 1, 2, 0.25)
                           .VoltageSource(4, 0, 2)
                           .VoltageAmplifier(3, 0, 4, 1, 1e3)
                           .Capacitor(3, 4, 2.5)
                           .Switch(1, 2, 2)
                           .Finish());
    // One phase: a capacitor's constant stamp lands on the entry of its w stamp, after it.
    circuits.push_back(
        CircuitBuilder(2, 1).Capacitor(1, 0, 0.7).Capacitor(1, 2, 0.2).Capacitor(2, 0, 3).Finish());
    for (const auto& circuit : circuits) {
        SCOPED_TRACE(circuit->phaseCount);
        const int E = circuit->equationCount, P = circuit->phaseCount;
        EquationSystem direct, compiled;
        ASSERT_TRUE(AllocateSystem(direct, E, P));
        ASSERT_TRUE(AllocateSystem(compiled, E, P));
        const StampProgram program = CompileStamps(*circuit, 2);
        // Two points in turn: the second build must not keep anything of the first.
        for (const auto& [wRe, wIm] : {std::pair{0.6, 0.8}, std::pair{-0.28, 0.96}}) {
            ASSERT_TRUE(BuildSystem(*circuit, wRe, wIm, 2, direct));
            ASSERT_TRUE(BuildCompiledSystem(program, wRe, wIm, compiled));
            ExpectSameSystem(direct, compiled);
        }
        FreeSystem(direct);
        FreeSystem(compiled);
    }
}

TEST(Equations, ElementOfUnknownKindBuildsNothing) {
    auto circuit = CircuitBuilder(1, 1).Resistor(1, 0, 1).Finish();
    circuit->elements[1].kind = static_cast<ElementKind>(5);
    EquationSystem system;
    ASSERT_TRUE(AllocateSystem(system, 1, 1));
    EXPECT_FALSE(BuildSystem(*circuit, 1, 0, 1, system));
    EXPECT_FALSE(BuildCompiledSystem(CompileStamps(*circuit, 1), 1, 0, system));
    FreeSystem(system);
}
