// "Analyze" with finite settling against the ideal analysis: the largest bundled example and
// a generated delay line whose settling degree is near the limit of 31.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "analysis/analysis_driver.h"
#include "analysis/settling_analysis.h"
#include "circuits.h"
#include "engine/engine.h"

namespace {

// Both callbacks drop their text, so no message printing enters the measured time.
MessageSink QuietSink() {
    return MessageSink{[](const std::string&) {}, [](const std::string&) {}};
}

struct Subject {
    const char* name;
    std::shared_ptr<const Netlist> circuit;
    int outputNode;
};

Subject Example() {
    bliv::ReadOptions read;
    const bliv::Circuit c =
        bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/sc_biquad.net", read);
    return {"sc_biquad.net", std::make_shared<Netlist>(c.netlist()), 9};
}

// 30 cells on two phases: 30 gate capacitors in each phase's network.
Subject Generated() {
    return {"delay line, 30 cells", circuits::DelayLine({2, 30, true, 0, 0.5}), 2};
}

// The array is built on the first call, so running just one subject still reads the example and
// generates the delay line. Analyse() calls this before it starts its clock, which keeps that cost
// out of the figures.
const Subject& SubjectOf(int which) {
    static const Subject subjects[] = {Example(), Generated()};
    return subjects[which];
}

// Analyse() fills the cells and the destructor prints them when the program ends. The first index
// is the argument of SubjectOf().
struct Timings {
    double milliseconds[2][2] = {};  // subject, ideal / finite
    int degree[2][2] = {};
    ~Timings() {
        std::printf("\n\"Analyze\" (sampling, store, interpolation), ideal and finite settling:\n");
        for (int s = 0; s < 2; ++s) {
            // A run that was filtered out leaves its time at 0. The row needs both times, and
            // skipping it also keeps the ratio from dividing by zero.
            if (milliseconds[s][0] == 0 || milliseconds[s][1] == 0) continue;
            std::printf(
                "  %-22s ideal %8.3f ms (order %2d)   finite %8.3f ms (degree %2d)   "
                "ratio %6.1f\n",
                SubjectOf(s).name, milliseconds[s][0], degree[s][0], milliseconds[s][1],
                degree[s][1], milliseconds[s][1] / milliseconds[s][0]);
        }
    }
};
Timings TheTimings;

// The library may call this several times with growing iteration counts. Each call overwrites its
// cell, so the table shows the last one.
void Analyse(benchmark::State& state, int which, bool finite) {
    const Subject& subject = SubjectOf(which);
    const Netlist& circuit = *subject.circuit;
    AnalysisParameters parameters;
    parameters.estimatedOrder = circuit.complexityOrder;
    parameters.outputNode = subject.outputNode;
    parameters.settling.finite = finite;
    parameters.settling.switchOnResistance = finite ? 1e-3 : 0;
    // The period is 3 s per phase whatever the phase count: two phases give 1/6 Hz, a period of 6
    // s.
    parameters.settling.samplingFrequencyHz = 1.0 / (circuit.phaseCount * 3.0);
    PolynomialStore store;
    MessageSink sink = QuietSink();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (AnalyseCircuit(circuit, parameters, store, sink) != AnalysisFailure::None) {
            state.SkipWithError("analysis failed");
            break;
        }
        benchmark::DoNotOptimize(store.normaliser);
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    TheTimings.milliseconds[which][finite ? 1 : 0] =
        elapsed.count() / static_cast<double>(state.iterations());
    // The settling system is built once more just to learn its degree. The elapsed time is already
    // taken, so this is not measured.
    TheTimings.degree[which][finite ? 1 : 0] =
        finite ? BuildSettlingSystem(circuit, parameters.settling).degree : circuit.complexityOrder;
    state.counters["equations"] = circuit.equationCount;
    state.counters["N"] = store.N;
    // One store serves all iterations, so it is released once, after its N has been read.
    FreeStore(store);
}

void ExampleIdeal(benchmark::State& s) {
    Analyse(s, 0, false);
}
void ExampleFinite(benchmark::State& s) {
    Analyse(s, 0, true);
}
void GeneratedIdeal(benchmark::State& s) {
    Analyse(s, 1, false);
}
void GeneratedFinite(benchmark::State& s) {
    Analyse(s, 1, true);
}

BENCHMARK(ExampleIdeal)->Unit(benchmark::kMillisecond);
BENCHMARK(ExampleFinite)->Unit(benchmark::kMillisecond);
BENCHMARK(GeneratedIdeal)->Unit(benchmark::kMillisecond);
BENCHMARK(GeneratedFinite)->Unit(benchmark::kMillisecond);

}  // namespace
