// Full analysis (sampling, store and interpolation; no drawing) of generated circuits at
// the model's limits, with the zero-skipping solver and with the plain loops, for output node
// 2 and, with the skipping solver, for the default "Output node for sensitivity" (node 1,
// whose adjoint network reaches further into these circuits).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "analysis/analysis_driver.h"
#include "circuits.h"

namespace {

struct BenchCircuit {
    const char* name;
    circuits::DelayLineShape shape;
};

// The position here is the index the benchmarks pass as `which` and the row used in the arrays of
// Timings, so a new entry also needs the bounds and the loop of 3 there to grow.
const BenchCircuit Circuits[] = {
    {"16 phases", circuits::SixteenPhaseShape()},
    {"2 phases", circuits::TwoPhaseShape()},
    {"4 phases", circuits::FourPhaseShape()},
};

// Mean time per analysis of every run, printed with the ratios when the program ends.
struct Timings {
    double milliseconds[3][3] = {};  // circuit, case (skipping, plain, skipping at node 1)
    std::size_t storeBytes[3] = {};
    // Runs during static destruction, after the last benchmark has stored its figures.
    ~Timings() {
        std::printf("\nFull analysis (sampling, store, interpolation):\n");
        for (int c = 0; c < 3; ++c) {
            const double skipping = milliseconds[c][0], plain = milliseconds[c][1];
            // Zero means the case did not run, for instance when a filter left it out. Without
            // both figures there is no ratio, and the circuit's node 1 line is dropped too.
            if (skipping == 0 || plain == 0) continue;
            std::printf(
                "  %-10s skipping %8.2f ms   plain %9.2f ms   ratio %6.1f   store %zu bytes\n",
                Circuits[c].name, skipping, plain, plain / skipping, storeBytes[c]);
            if (milliseconds[c][2] > 0)
                std::printf("  %-10s skipping %8.2f ms for the default sensitivity node\n", "",
                            milliseconds[c][2]);
        }
    }
};
Timings TheTimings;

// Both callbacks discard their text, so printing messages adds nothing to the measured time.
MessageSink QuietSink() {
    return MessageSink{[](const std::string&) {}, [](const std::string&) {}};
}

// The output node 2 of the first cases.
constexpr int LightNode = 2;

// The order estimate comes from the builder, which divides the charge rows by the phases and
// rounds up. With 16 phases and 31 cells each gate holds in 15 phases, giving 465 charge rows and
// an order of 30.
AnalysisParameters ParametersFor(const Netlist& circuit, SolverLoops loops, int node) {
    AnalysisParameters parameters;
    parameters.estimatedOrder = circuit.complexityOrder;
    parameters.loops = loops;
    parameters.outputNode = node;
    return parameters;
}

void AnalyseGenerated(benchmark::State& state, int which, SolverLoops loops, int node = LightNode) {
    const auto circuit = circuits::DelayLine(Circuits[which].shape);
    const AnalysisParameters parameters = ParametersFor(*circuit, loops, node);
    PolynomialStore store;
    MessageSink sink = QuietSink();
    // The circuit and parameters are ready before the clock starts, and one store serves all
    // iterations. The library may call this function several times while it looks for an iteration
    // count; each call overwrites the figures, so the last one is printed.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (AnalyseCircuit(*circuit, parameters, store, sink) != AnalysisFailure::None) {
            state.SkipWithError("analysis failed");
            break;
        }
        benchmark::DoNotOptimize(store.normaliser);
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    // The node is tested before the loops: node 1 gives column 2 whatever the solver, while node 2
    // gives 1 for plain and 0 for skipping.
    const int column = node != LightNode ? 2 : loops == SolverLoops::Plain ? 1 : 0;
    TheTimings.milliseconds[which][column] =
        elapsed.count() / static_cast<double>(state.iterations());
    // All cases of a circuit share this slot, so the report shows the size from the last one run.
    TheTimings.storeBytes[which] = store.block.bytes();
    state.counters["equations"] = circuit->equationCount;
    state.counters["phases"] = circuit->phaseCount;
    state.counters["order"] = circuit->complexityOrder;
    state.counters["node"] = node;
    state.counters["N"] = store.N;
    state.counters["store_bytes"] = static_cast<double>(store.block.bytes());
    // Comes last because the counters above still read the store.
    FreeStore(store);
}

void Skipping16(benchmark::State& s) {
    AnalyseGenerated(s, 0, SolverLoops::Skipping);
}
void Plain16(benchmark::State& s) {
    AnalyseGenerated(s, 0, SolverLoops::Plain);
}
void Skipping2(benchmark::State& s) {
    AnalyseGenerated(s, 1, SolverLoops::Skipping);
}
void Plain2(benchmark::State& s) {
    AnalyseGenerated(s, 1, SolverLoops::Plain);
}
void Skipping4(benchmark::State& s) {
    AnalyseGenerated(s, 2, SolverLoops::Skipping);
}
void Plain4(benchmark::State& s) {
    AnalyseGenerated(s, 2, SolverLoops::Plain);
}

// The form's default "Output node for sensitivity".
void DefaultNode16(benchmark::State& s) {
    // Taking the node from a default-constructed AnalysisParameters keeps this case in step with
    // the default. Were that default equal to LightNode, the result would land in column 0, over
    // that of Skipping16.
    AnalyseGenerated(s, 0, SolverLoops::Skipping, AnalysisParameters{}.outputNode);
}
void DefaultNode2(benchmark::State& s) {
    AnalyseGenerated(s, 1, SolverLoops::Skipping, AnalysisParameters{}.outputNode);
}
void DefaultNode4(benchmark::State& s) {
    AnalyseGenerated(s, 2, SolverLoops::Skipping, AnalysisParameters{}.outputNode);
}

BENCHMARK(Skipping16)->Unit(benchmark::kMillisecond);
// A fixed count makes the library run the loop once with two iterations instead of searching for a
// count, which bounds the time spent on the plain loops.
BENCHMARK(Plain16)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Skipping2)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Skipping4)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain4)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultNode16)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultNode2)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultNode4)->Unit(benchmark::kMillisecond);

}  // namespace
