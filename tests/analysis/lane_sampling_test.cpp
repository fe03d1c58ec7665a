// The lane sample loop against the extended one: each lane's determinant and numerator samples
// are those of its own variant of the circuit, for both networks; a lane whose fixed
// elimination order or pivots cannot be trusted is marked.
#include "analysis/lane_sampling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis_support.h"

namespace {

// Element e's factor in lane l: a few percent around 1, different in every lane.
double FactorOf(int e, int lane) {
    return 1 + 0.01 * ((e * 7 + lane * 3) % 5 - 2) + 0.003 * lane;
}

// The circuit's values times the lane's factors.
std::unique_ptr<Netlist> Scaled(const Netlist& circuit, int lane) {
    auto scaled = std::make_unique<Netlist>(circuit);
    for (int e = 1; e <= circuit.elementCount; ++e) scaled->elements[e].value *= FactorOf(e, lane);
    return scaled;
}

struct Case {
    const char* name;
    std::unique_ptr<Netlist> circuit;
    int outputNode;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"si_lowpass3", ReadExample("si_lowpass3.net", 2), 12});
    cases.push_back({"sc_biquad", ReadExample("sc_biquad.net", 2), 9});
    cases.push_back({"three_phase", ReadExample("three_phase.net", 3), 6});
    cases.push_back({"4-phase delay line", circuits::DelayLine(circuits::FourPhaseShape()), 2});
    cases.push_back({"2-phase delay line", circuits::DelayLine(circuits::TwoPhaseShape()), 1});
    return cases;
}

TEST(LaneSampling, EachLaneSamplesItsOwnCircuitInBothNetworks) {
    for (const Case& c : Cases()) {
        for (const Network network : {Network::Normal, Network::Adjoint}) {
            SCOPED_TRACE(std::string(c.name) +
                         (network == Network::Normal ? ", normal" : ", adjoint"));
            AnalysisParameters parameters;
            parameters.estimatedOrder = c.circuit->complexityOrder;
            parameters.outputNode = c.outputNode;
            NumeratorSelection selection;
            selection.outputNode = c.outputNode;
            selection.network = network;
            LaneSamplingProgram program;
            ASSERT_TRUE(CompileLaneSampling(*c.circuit, parameters, selection, program));
            // An op-amp's output node has no equation: its adjoint numerators do not exist.
            if (program.numerators.empty()) continue;

            std::vector<Lane> factor(c.circuit->elementCount);
            for (int e = 1; e <= c.circuit->elementCount; ++e)
                for (int lane = 0; lane < LaneCount; ++lane)
                    factor[e - 1][lane] = FactorOf(e, lane);
            const int half = program.N / 2 + 1;
            std::vector<LaneComplex> samples((program.numerators.size() + 1) * half);
            LaneSamplingWork work;
            LaneMask refused{};
            SampleLanes(program, factor.data(), work, samples.data(), refused);
            EXPECT_FALSE(Any(refused));

            for (int lane = 0; lane < LaneCount; ++lane) {
                PolynomialStore store;
                RecordingSink recorder;
                ASSERT_EQ(RunSampling(*Scaled(*c.circuit, lane), parameters, store, recorder.sink),
                          AnalysisFailure::None);
                for (std::size_t n = 0; n <= program.numerators.size(); ++n) {
                    const Polynomial* p = &store.denominator;
                    if (n > 0) {
                        const LaneNumerator& numerator = program.numerators[n - 1];
                        p = network == Network::Normal
                                ? &store.Normal(numerator.index, numerator.phase)
                                : &store.Adjoint(numerator.index, numerator.phase);
                    }
                    double largest = 0;
                    for (int k = 0; k < half; ++k)
                        largest =
                            std::max(largest, std::hypot(p->coefficients[k], p->imaginary[k]));
                    for (int k = 0; k < half; ++k) {
                        const LaneComplex& x = samples[n * half + k];
                        const double re = std::ldexp(x.re[lane], program.exponent);
                        const double im = std::ldexp(x.im[lane], program.exponent);
                        if (largest == 0) {
                            // A numerator the structure makes zero is exactly zero.
                            EXPECT_EQ(re, 0);
                            EXPECT_EQ(im, 0);
                            continue;
                        }
                        EXPECT_LE(std::hypot(re - p->coefficients[k], im - p->imaginary[k]),
                                  1e-12 * largest)
                            << "lane " << lane << ", polynomial " << n << ", point " << k;
                    }
                }
                FreeStore(store);
            }
        }
    }
}

// Current I into node 1 (R to ground), a transconductor from node 1 into node 2 (R to ground):
// column 1 holds the pivot 1 and, below it, gm.
TEST(LaneSampling, LanesFarFromTheEliminationOrderOrTheToleranceAreMarked) {
    auto circuit = circuits::CircuitBuilder(2, 1)
                       .Resistor(1, 0, 1.0)
                       .Transconductor(2, 0, 1, 0, 0.5)
                       .Resistor(2, 0, 1.0)
                       .CurrentSource(0, 1, 1.0)
                       .Finish();
    AnalysisParameters parameters;
    parameters.estimatedOrder = 1;
    parameters.outputNode = 2;
    NumeratorSelection selection;
    selection.outputNode = 2;
    LaneSamplingProgram program;
    ASSERT_TRUE(CompileLaneSampling(*circuit, parameters, selection, program));
    std::vector<Lane> factor(4, Broadcast(1));
    factor[1][1] = 10;    // gm 5: pivoting would take row 2 first
    factor[2][2] = 1e12;  // the last pivot 1e-12, within a thousandfold of 1e-10
    factor[1][3] = 1.5;   // gm 0.75: the order still holds
    std::vector<LaneComplex> samples((program.numerators.size() + 1) * (program.N / 2 + 1));
    LaneSamplingWork work;
    LaneMask refused{};
    SampleLanes(program, factor.data(), work, samples.data(), refused);
    EXPECT_EQ(refused[0], 0);
    EXPECT_NE(refused[1], 0);
    EXPECT_NE(refused[2], 0);
    EXPECT_EQ(refused[3], 0);
}

}  // namespace
