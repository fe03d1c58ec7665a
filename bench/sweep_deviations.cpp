// A 601-point frequency sweep with deviation bands on every transconductor (the selection
// after reading), through the engine, on the generated circuits at the model's limits.
#include <benchmark/benchmark.h>

#include "circuits.h"
#include "engine/engine.h"

namespace {

void SweepWithDeviations(benchmark::State& state, const circuits::DelayLineShape& shape) {
    bliv::ReadOptions read;
    read.phases = shape.phases;
    const bliv::Circuit circuit = bliv::ParseCircuit(circuits::DelayLineText(shape), read);
    bliv::AnalysisOptions options;
    options.sensitivityNode = 2;
    const bliv::Analysis analysis = bliv::Analyse(circuit, options);
    bliv::NumeratorOptions selection;
    selection.outputNode = 2;
    const bliv::TransferFunction transfer = analysis.Transfer(selection);
    bliv::SweepOptions sweep;
    sweep.segments = 600;
    sweep.deviations = bliv::DeviationSettings{};
    int selected = 0;
    for (int e = 1; e <= circuit.netlist().elementCount; ++e)
        selected += circuit.netlist().elements[e].inSensitivity ? 1 : 0;
    for (auto _ : state) {
        const bliv::SweepResult result = transfer.Sweep(sweep);
        benchmark::DoNotOptimize(result.gainDeviation.data());
    }
    state.counters["elements"] = selected;
    state.counters["equations"] = circuit.netlist().equationCount;
    state.SetItemsProcessed(state.iterations() * 601);
}

void Sixteen(benchmark::State& s) {
    SweepWithDeviations(s, circuits::SixteenPhaseShape());
}
void Two(benchmark::State& s) {
    SweepWithDeviations(s, circuits::TwoPhaseShape());
}

BENCHMARK(Sixteen)->Unit(benchmark::kMillisecond);
BENCHMARK(Two)->Unit(benchmark::kMillisecond);

}  // namespace
