// The skipping solver, the marked excitation columns and the shared result of the all-zero
// numerators leave every bit of the store as the plain loops do: on the generated circuits at
// the model's limits and on every example, for both networks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "analysis_support.h"
#include "circuit/netlist_parse.h"

namespace {

// Both stores of one circuit, by the plain loops and by the skipping ones.
void ExpectIdenticalStores(const Netlist& circuit, int outputNode) {
    PolynomialStore plain, skipping;
    RecordingSink recorder;
    AnalysisParameters parameters;
    parameters.estimatedOrder = circuit.complexityOrder;
    parameters.outputNode = outputNode;
    parameters.loops = SolverLoops::Plain;
    ASSERT_EQ(AnalyseCircuit(circuit, parameters, plain, recorder.sink), AnalysisFailure::None);
    parameters.loops = SolverLoops::Skipping;
    ASSERT_EQ(AnalyseCircuit(circuit, parameters, skipping, recorder.sink), AnalysisFailure::None);
    ASSERT_EQ(plain.block.bytes(), skipping.block.bytes());
    EXPECT_EQ(std::memcmp(plain.block.data(), skipping.block.data(), plain.block.bytes()), 0);
    EXPECT_EQ(plain.normaliser, skipping.normaliser);
    ASSERT_EQ(plain.normal.size(), skipping.normal.size());
    for (std::size_t i = 0; i < plain.normal.size(); ++i) {
        ASSERT_EQ(plain.normal[i].degree, skipping.normal[i].degree) << "normal " << i;
        ASSERT_EQ(plain.adjoint[i].degree, skipping.adjoint[i].degree) << "adjoint " << i;
        ASSERT_EQ(plain.normal[i].shift, skipping.normal[i].shift) << "normal " << i;
        ASSERT_EQ(plain.adjoint[i].shift, skipping.adjoint[i].shift) << "adjoint " << i;
    }
    FreeStore(plain);
    FreeStore(skipping);
}

TEST(ZeroSkipping, GeneratedCircuitsKeepEveryBitOfTheStore) {
    for (const circuits::DelayLineShape& shape :
         {circuits::SixteenPhaseShape(), circuits::TwoPhaseShape(), circuits::FourPhaseShape()}) {
        SCOPED_TRACE(shape.phases);
        auto circuit = circuits::DelayLine(shape);
        // Node 2 has unknowns in some phases only; node 1 in all of them.
        ExpectIdenticalStores(*circuit, 2);
        if (shape.phases != 16) ExpectIdenticalStores(*circuit, 1);
    }
}

TEST(ZeroSkipping, EveryExampleKeepsEveryBitOfTheStore) {
    const struct {
        const char* file;
        int phases, outputNode;
    } examples[] = {
        {"memory_cell.net", 2, 3},  {"si_integrator.net", 2, 5}, {"si_biquad.net", 2, 6},
        {"si_lowpass3.net", 2, 12}, {"sc_integrator.net", 2, 5}, {"sc_biquad.net", 2, 13},
        {"three_phase.net", 3, 6},  {"sc_lowpass.net", 2, 7},    {"si_memory_gate.net", 2, 4},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(std::string(example.file) + ", " + std::to_string(example.phases) + " phases");
        auto circuit = ReadExample(example.file, example.phases);
        ExpectIdenticalStores(*circuit, example.outputNode);
        ExpectIdenticalStores(*circuit, 1);
    }
}

}  // namespace
