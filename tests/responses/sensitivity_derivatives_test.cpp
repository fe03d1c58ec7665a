// Element sensitivities dlnT/dln(x) from the normal and adjoint numerators of a real
// analysis, against closed forms and against finite differences of the analysis itself.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_driver.h"
#include "circuit/netlist_parse.h"
#include "platform/memory_budget.h"
#include "responses/frequency_response.h"
#include "responses/sensitivity.h"

namespace {

using Cx = std::complex<double>;

// A switched-current integrator damped by MD: in phase 1, MA (diode-connected) takes the
// input, the current MB held from phase 2 and the damping current; MO copies the gate of MA
// into RL. V5 = -Gm_O RL z / ((Gm_A + Gm_D) z - Gm_A) I1, Gm_B cancels out.
const char* DampedSiIntegrator = R"(5
I1 0 4 1
S1 4 1 1
S2 4 0 2
S3 1 2 1
S4 1 3 2
MA 1 2 0 2 0
MB 1 3 0 1 0
MO 5 2 0 0.5 0
MD 4 2 0 0.5 0
RL 5 0 1
)";

// A switched-capacitor integrator with a finite-gain amplifier and a damping capacitor,
// read through a resistive divider R2/(R1 + R2): every element kind has a sensitivity here.
const char* DampedScIntegrator = R"(8
V1 1 0 1
S1 2 1 1
S2 3 0 1
S3 2 0 2
S4 3 4 2
C1 2 3 1
C2 4 5 4
A1 4 0 5 1000
S5 6 5 1
S6 7 0 1
S7 6 0 2
S8 7 4 2
C3 6 7 0.5
R1 5 8 1
R2 8 0 3
)";

struct Analysed {
    std::unique_ptr<Netlist> circuit = std::make_unique<Netlist>();
    PolynomialStore store;
    TransferNumerator transfer;
    ~Analysed() { FreeStore(store); }
};

void Parse(const char* text, Netlist& circuit) {
    const ParseOutcome outcome = ParseNetlist(text, 2, MosfetOptions{}, circuit);
    ASSERT_EQ(outcome.failure, ParseFailure::None) << outcome.failureText;
}

void Analyse(Analysed& a, int outputNode) {
    MessageSink quiet{[](const std::string&) {}, [](const std::string&) {}};
    AnalysisParameters parameters;
    parameters.estimatedOrder = a.circuit->complexityOrder;
    parameters.outputNode = outputNode;
    ASSERT_EQ(AnalyseCircuit(*a.circuit, parameters, a.store, quiet), AnalysisFailure::None);
    NumeratorSelection selection;
    selection.outputNode = outputNode;
    selection.type = NumeratorType::Global;
    BuildTransferNumerator(*a.circuit, a.store, selection, 1e-10L, a.transfer);
}

ResponsePoint PointAt(Analysed& a, double theta) {
    ResponseCurve curve;
    curve.numerator = &a.transfer;
    curve.denominator = &a.store.denominator;
    curve.phases = a.circuit->phaseCount;
    SweepUnits units;  // rad/s with fs = 1: the frequency is theta
    return ComputeResponsePoint(curve, theta, units);
}

Cx TransferAt(Analysed& a, double theta) {
    const ResponsePoint p = PointAt(a, theta);
    return Cx(static_cast<double>(p.n.re), static_cast<double>(p.n.im)) /
           Cx(static_cast<double>(p.d.re), static_cast<double>(p.d.im));
}

PhaseRanges RangesOf(const TransferNumerator& t) {
    return {t.outputPhaseFirst, t.outputPhaseLast, t.inputPhaseFirst, t.inputPhaseLast};
}

// The adjoint sensitivities of every element at theta.
std::vector<Cx> Sensitivities(Analysed& a, double theta) {
    const ResponsePoint p = PointAt(a, theta);
    SensitivityPoint at{p.z, p.w, p.n, p.d};
    std::vector<Cx> s;
    for (int e = 1; e <= a.circuit->elementCount; ++e) {
        bool known = false;
        const ComplexValue v = ElementSensitivity(*a.circuit, a.store, a.circuit->elements[e], at,
                                                  RangesOf(a.transfer), known);
        EXPECT_TRUE(known);
        s.emplace_back(static_cast<double>(v.re), static_cast<double>(v.im));
    }
    return s;
}

// d ln T / d ln x by central differences of two more analyses with x scaled by 1 -+ h.
Cx FiniteDifference(const char* netlist, int element, int outputNode, double theta) {
    const double h = 1e-4;
    Cx logs[2];
    for (int side = 0; side < 2; ++side) {
        Analysed a;
        Parse(netlist, *a.circuit);
        a.circuit->elements[element].value *= side == 0 ? 1 - h : 1 + h;
        Analyse(a, outputNode);
        logs[side] = std::log(TransferAt(a, theta));
    }
    return (logs[1] - logs[0]) / (std::log1p(h) - std::log1p(-h));
}

int ElementNamed(const Netlist& circuit, const std::string& name) {
    for (int e = 1; e <= circuit.elementCount; ++e)
        if (circuit.elements[e].name == name) return e;
    ADD_FAILURE() << "no element " << name;
    return 1;
}

class SensitivityDerivatives : public ::testing::Test {
  protected:
    void SetUp() override { platform::SetMemoryBudget(platform::DefaultMemoryBudget); }
};

TEST_F(SensitivityDerivatives, DampedSiIntegratorMatchesItsClosedForm) {
    Analysed a;
    Parse(DampedSiIntegrator, *a.circuit);
    Analyse(a, 5);
    const double gmA = 2, gmD = 0.5;
    for (const double theta : {0.05, 0.4, 1.3, 2.9}) {
        SCOPED_TRACE(theta);
        const Cx z = std::polar(1.0, theta);
        const Cx denominator = (gmA + gmD) * z - gmA;
        const std::vector<Cx> s = Sensitivities(a, theta);
        struct Expected {
            const char* name;
            Cx value;
        };
        const Expected table[] = {
            {"Gm_MA", -gmA * (z - 1.0) / denominator},
            {"Gm_MD", -gmD * z / denominator},
            {"Gm_MO", 1.0},
            {"Gm_MB", 0.0},
            {"RL", 1.0},
            {"I1", 1.0},
            {"CgsMA", 0.0},  // the gate capacitors only hold their charge
            {"CgsMB", 0.0},
        };
        for (const Expected& row : table) {
            SCOPED_TRACE(row.name);
            const Cx got = s[ElementNamed(*a.circuit, row.name) - 1];
            EXPECT_NEAR(got.real(), row.value.real(), 1e-9);
            EXPECT_NEAR(got.imag(), row.value.imag(), 1e-9);
        }
    }
}

TEST_F(SensitivityDerivatives, EveryElementKindMatchesFiniteDifferencesOfTheAnalysis) {
    struct Case {
        const char* netlist;
        int outputNode;
    };
    for (const Case& c : {Case{DampedSiIntegrator, 5}, Case{DampedScIntegrator, 8}}) {
        Analysed a;
        Parse(c.netlist, *a.circuit);
        Analyse(a, c.outputNode);
        for (const double theta : {0.3, 2.1}) {
            const std::vector<Cx> s = Sensitivities(a, theta);
            for (int e = 1; e <= a.circuit->elementCount; ++e) {
                SCOPED_TRACE(a.circuit->elements[e].name + " at " + std::to_string(theta));
                const Cx expected = FiniteDifference(c.netlist, e, c.outputNode, theta);
                EXPECT_NEAR(s[e - 1].real(), expected.real(), 1e-6);
                EXPECT_NEAR(s[e - 1].imag(), expected.imag(), 1e-6);
            }
        }
    }
}

TEST_F(SensitivityDerivatives, ResistiveDividerAndCapacitorRatioOfTheScIntegrator) {
    Analysed a;
    Parse(DampedScIntegrator, *a.circuit);
    Analyse(a, 8);
    const std::vector<Cx> s = Sensitivities(a, 0.7);
    EXPECT_NEAR(s[ElementNamed(*a.circuit, "R1") - 1].real(), -0.25, 1e-9);
    EXPECT_NEAR(s[ElementNamed(*a.circuit, "R2") - 1].real(), 0.25, 1e-9);
    EXPECT_NEAR(s[ElementNamed(*a.circuit, "V1") - 1].real(), 1, 1e-9);
    EXPECT_NEAR(std::abs(s[ElementNamed(*a.circuit, "R1") - 1].imag()), 0, 1e-9);
    // The charge moved by C1 against C2: their sensitivities nearly cancel (a finite gain of
    // 1000 and the damping capacitor C3 take the rest).
    const Cx c1 = s[ElementNamed(*a.circuit, "C1") - 1], c2 = s[ElementNamed(*a.circuit, "C2") - 1],
             c3 = s[ElementNamed(*a.circuit, "C3") - 1];
    EXPECT_NEAR(std::abs(c1 + c2 + c3), 0, 1e-9);  // a common scale of all capacitors
}

}  // namespace
