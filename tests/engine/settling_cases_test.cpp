// Finite settling on the small circuits whose responses are known in closed form: T(w), the
// denominator and the first step samples at Tph = 3 tau, and the transient of the stored
// polynomials against the per-phase maps stepped one phase at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "analysis/settling_analysis.h"
#include "engine/engine.h"

namespace {

using Cx = std::complex<double>;

const double Eps3 = std::exp(-3.0);

struct Case {
    const char* name;
    const char* netlist;
    double fs;
    double ron;
    NumeratorType type;
    int node, inputPhase, outputPhase;
    std::function<Cx(Cx)> transfer;   // T(w), w = z^(1/2)
    std::vector<double> denominator;  // c_i of z^i, without roots at 0
    double firstOutput;               // the step response's first non-zero sample
    int firstStep;                    // its phase step
    double tolerance;                 // relative, on T and the samples
};

// V source, R = 1000, a switch closed in phase 1 and C = 2 to ground, output at C.
const char RcNet[] = "3\nV1 1 0 1\nR1 1 2 1000\nS1 2 3 1\nC1 3 0 2\n";
// Input current into the drain in phase 1 (shorted to ground in phase 2), gm = 2, a gate
// capacitor of 1 diode-connected in phase 1, read into RL = 1000 in phase 2.
const char SiNet[] =
    "4\nI1 0 1 1\nS1 1 2 1\nS4 1 0 2\nG1 2 0 3 0 2\nC1 3 0 1\nS2 2 3 1\nS3 2 4 2\nR1 4 0 1000\n";
// Parasitic-insensitive SC integrator: C1 = 0.5 charged in phase 1 through two switches and
// dumped into the virtual ground of an ideal op-amp with C2 = 1 in phase 2.
const char ScNet[] =
    "5\nV1 1 0 1\nS1 1 2 1\nS2 3 0 1\nC1 2 3 0.5\nS3 2 0 2\nS4 3 4 2\nO1 4 0 5\nC2 4 5 1\n";
// A unity-gain follower (gm = 1 into CL = 0.25) sampled onto CH = 0.75 in phase 1.
const char FollowerNet[] = "3\nV1 1 0 1\nG1 0 2 1 2 1\nC1 2 0 0.25\nS1 2 3 1\nC2 3 0 0.75\n";

Cx RcT(Cx w, double eps) {
    return (1 - eps) * (1.0 + 1.0 / w) / (1.0 - eps / (w * w));
}

std::vector<Case> Cases() {
    const double e1 = Eps3;
    const double e2 = std::exp(-12.0);
    const double pole = e1 * (0.25 * e2 + 0.75);
    return {
        {"rc_ron0",
         RcNet,
         1.0 / 12000,
         0,
         NumeratorType::Global,
         3,
         1,
         1,
         [](Cx w) { return RcT(w, Eps3); },
         {-Eps3, 1},
         1 - Eps3,
         0,
         1e-12},
        {"rc_ron100",
         RcNet,
         1.0 / 13200,
         100,
         NumeratorType::Global,
         3,
         1,
         1,
         [](Cx w) { return RcT(w, Eps3); },
         {-Eps3, 1},
         1 - Eps3,
         0,
         1e-12},
        {"si_memory_cell",
         SiNet,
         1.0 / 3,
         0,
         NumeratorType::Partial,
         4,
         1,
         2,
         [](Cx w) { return -1000 * (1 - Eps3) / w / (1.0 - Eps3 / (w * w)); },
         {-Eps3, 1},
         -1000 * (1 - Eps3),
         1,
         1e-12},
        {"sc_integrator",
         ScNet,
         1.0 / 6,
         1,
         NumeratorType::Partial,
         5,
         1,
         2,
         [](Cx w) {
             const Cx zi = 1.0 / (w * w);
             return 0.5 * (1 - Eps3) * (1 - Eps3) / w / ((1.0 - Eps3 * Eps3 * zi) * (1.0 - zi));
         },
         {Eps3 * Eps3, -1 - Eps3 * Eps3, 1},
         0.5 * (1 - Eps3) * (1 - Eps3),
         1,
         1e-11},
        {"sc_integrator_stiff",
         ScNet,
         1.0 / 6e-9,
         1e-9,
         NumeratorType::Partial,
         5,
         1,
         2,
         [](Cx w) {
             const Cx zi = 1.0 / (w * w);
             return 0.5 * (1 - Eps3) * (1 - Eps3) / w / ((1.0 - Eps3 * Eps3 * zi) * (1.0 - zi));
         },
         {Eps3 * Eps3, -1 - Eps3 * Eps3, 1},
         0.5 * (1 - Eps3) * (1 - Eps3),
         1,
         1e-10},
        {"follower",
         FollowerNet,
         1.0 / 6,
         0,
         NumeratorType::Global,
         3,
         1,
         1,
         [e1, e2, pole](Cx w) {
             const Cx x1 = ((1 - e1) + e1 * 0.25 * (1 - e2) / w) / (1.0 - pole / (w * w));
             return x1 * (1.0 + 1.0 / w);
         },
         {-pole, 1},
         1 - e1,
         0,
         1e-12},
    };
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

bliv::Analysis FiniteAnalysis(const Case& c) {
    bliv::AnalysisOptions options;
    options.settling.finite = true;
    options.settling.switchOnResistance = c.ron;
    options.settling.samplingFrequencyHz = c.fs;
    options.sensitivityNode = c.node;
    return bliv::Analyse(bliv::ParseCircuit(c.netlist, {}, c.name), options);
}

bliv::NumeratorOptions SelectionOf(const Case& c) {
    bliv::NumeratorOptions s;
    s.outputNode = c.node;
    s.type = c.type;
    s.inputPhase = c.inputPhase;
    s.outputPhase = c.outputPhase;
    return s;
}

Cx Evaluate(const std::vector<double>& c, Cx x) {
    Cx sum = 0;
    for (std::size_t i = c.size(); i-- > 0;) sum = sum * x + c[i];
    return sum;
}

// The coefficients without the trailing roots at zero.
std::vector<double> WithoutZeroRoots(std::vector<double> c) {
    while (c.size() > 1 && c.front() == 0) c.erase(c.begin());
    return c;
}

class SettlingCases : public testing::TestWithParam<Case> {};

TEST_P(SettlingCases, TransferAndPolesAreTheClosedForms) {
    const Case& c = GetParam();
    const bliv::TransferFunction t = FiniteAnalysis(c).Transfer(SelectionOf(c));
    const std::vector<double> n = t.Numerator();
    const std::vector<double> d = t.Denominator();
    for (const double theta : {0.0, 0.3, 1.0, 2.0, 3.1}) {
        for (const double r : {1.0, 1.3}) {
            if (r == 1.0 && theta == 0.0) continue;  // the integrator's pole
            const Cx w = std::polar(r, theta);
            const Cx expected = c.transfer(w);
            const Cx got = Evaluate(n, w) / Evaluate(d, w * w);
            EXPECT_LT(std::abs(got - expected), c.tolerance * std::abs(expected))
                << "w = " << w << " got " << got << " expected " << expected;
        }
    }
    const std::vector<double> stripped = WithoutZeroRoots(d);
    ASSERT_EQ(stripped.size(), c.denominator.size());
    for (std::size_t i = 0; i < stripped.size(); ++i)
        EXPECT_NEAR(stripped[i], c.denominator[i], c.tolerance) << i;
}

TEST_P(SettlingCases, StepResponseStartsWithTheSettledFraction) {
    const Case& c = GetParam();
    const bliv::TransferFunction t = FiniteAnalysis(c).Transfer(SelectionOf(c));
    bliv::TransientOptions options;
    options.samplingFrequencyHz = c.fs;
    options.steps = 6;
    const bliv::TransientResult r = t.Transient(options);
    for (int m = 0; m < c.firstStep; ++m) EXPECT_EQ(r.output[2 * m], 0) << m;
    EXPECT_NEAR(r.output[2 * c.firstStep], c.firstOutput,
                c.tolerance * std::max(1.0, std::fabs(c.firstOutput)));
}

// The difference equation of the stored polynomials against x(m) = Phi_k x(m-1) + Gamma_k u,
// read at the output node in the phases where it has an unknown, for a step and a sine.
TEST_P(SettlingCases, TransientIsThePhaseMapsStepped) {
    const Case& c = GetParam();
    const bliv::Circuit circuit = bliv::ParseCircuit(c.netlist, {}, c.name);
    const bliv::TransferFunction t = FiniteAnalysis(c).Transfer(SelectionOf(c));
    SettlingParameters parameters;
    parameters.finite = true;
    parameters.switchOnResistance = c.ron;
    parameters.samplingFrequencyHz = c.fs;
    const Netlist& netlist = circuit.netlist();
    const SettlingSystem system = BuildSettlingSystem(netlist, parameters);
    ASSERT_EQ(system.singularPhase, 0);
    const int P = netlist.phaseCount;
    for (const SignalKind input : {SignalKind::Step, SignalKind::Sine}) {
        bliv::TransientOptions options;
        options.samplingFrequencyHz = c.fs;
        options.input = input;
        options.sinFrequencyHz = 0.13 * c.fs;
        options.steps = 40;
        const bliv::TransientResult r = t.Transient(options);
        Eigen::VectorXd x = Eigen::VectorXd::Zero(system.maps[0].M.rows());
        for (int m = 0; m < 40; ++m) {
            const int k = m % P + 1;
            const bool acts = c.type == NumeratorType::Global || k == c.inputPhase;
            const double u = r.input[2 * m];
            x = system.maps[k - 1].Phi() * x + system.maps[k - 1].Gamma * (acts ? u : 0.0);
            const bool read = netlist.columnMap[k][c.node] != 0 &&
                              (c.type == NumeratorType::Global || k == c.outputPhase);
            const double y = read ? x(c.node - 1) : 0;
            EXPECT_NEAR(r.output[2 * m], y, 1e-10 * std::max(1.0, std::fabs(y)))
                << "step " << m << " input " << static_cast<int>(input);
        }
    }
}

// Node 2 of the SC integrator is one unknown with the source in phase 1 in the ideal model;
// with Ron = 1 it is not at the source's voltage at the end of a phase of 3 tau.
TEST(SettlingMergedNodes, AnOutputNodeAmongMergedOnesIsItsOwnVoltage) {
    bliv::AnalysisOptions options;
    options.settling.finite = true;
    options.settling.switchOnResistance = 1;
    options.settling.samplingFrequencyHz = 1.0 / 6;
    options.sensitivityNode = 1;
    const bliv::Circuit circuit = bliv::ParseCircuit(ScNet, {}, "sc");
    bliv::NumeratorOptions s;
    s.outputNode = 2;
    const bliv::TransferFunction t = bliv::Analyse(circuit, options).Transfer(s);
    bliv::TransientOptions transient;
    transient.samplingFrequencyHz = 1.0 / 6;
    transient.steps = 6;
    const bliv::TransientResult r = t.Transient(transient);
    SettlingParameters parameters;
    parameters.finite = true;
    parameters.switchOnResistance = 1;
    parameters.samplingFrequencyHz = 1.0 / 6;
    const SettlingSystem system = BuildSettlingSystem(circuit.netlist(), parameters);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(system.maps[0].M.rows());
    for (int m = 0; m < 6; ++m) {
        const PhaseMap& map = system.maps[m % 2];
        x = map.Phi() * x + map.Gamma;
        // Grounded in phase 2 in the ideal model: no output there.
        EXPECT_NEAR(r.output[2 * m], m % 2 == 0 ? x(1) : 0.0, 1e-12) << m;
    }
    // Half way between the source and C1's 1 - e^-3 after the first phase: not the source's 1.
    EXPECT_NEAR(r.output[0], 1 - Eps3 / 2, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(HandDerived, SettlingCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
