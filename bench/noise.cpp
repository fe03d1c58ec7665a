// The noise analysis: a 600-point sweep with and without contributions, beside the sweep
// with the deviations of every transconductor (both evaluate the adjoint network at every
// point), the per-analysis set-up (one Lyapunov problem per phase) alone, and those problems
// by themselves, on the largest bundled circuit and on a 16-phase one.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "responses/noise_model.h"
#include "responses/noise_phase.h"

namespace {

struct Case {
    bliv::Circuit circuit;
    bliv::TransferFunction transfer;
    SamplingMode mode;
};

// A 16-phase bucket brigade: node i + 1 samples node i in phase i onto its capacitor.
std::string SixteenPhases() {
    std::string text = "17\nR0 1 0 1\n";
    for (int i = 1; i <= 16; ++i) {
        text += "S" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) +
                " " + std::to_string(i) + "\n";
        text += "C" + std::to_string(i) + " " + std::to_string(i + 1) + " 0 1\n";
    }
    return text;
}

Case CaseOf(int which) {
    bliv::ReadOptions read;
    bliv::AnalysisOptions analysis;
    bliv::NumeratorOptions numerator;
    bliv::Circuit circuit;
    if (which == 0) {
        read.phases = 2;
        circuit =
            bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/si_lowpass3.net", read);
        numerator.outputNode = analysis.sensitivityNode = 10;
    } else {
        read.phases = 16;
        circuit = bliv::ParseCircuit(SixteenPhases(), read, "brigade.net");
        numerator.outputNode = analysis.sensitivityNode = 17;
    }
    bliv::TransferFunction transfer = bliv::Analyse(circuit, analysis).Transfer(numerator);
    return {std::move(circuit), std::move(transfer),
            which == 0 ? SamplingMode::None : SamplingMode::SampleHold};
}

bliv::NoiseOptions Sweep600(SamplingMode mode, bool contributions) {
    bliv::NoiseOptions o;
    o.sweep.segments = 599;
    o.sweep.sampling = mode;
    o.contributions = contributions;
    return o;
}

void NoiseSweep(benchmark::State& state) {
    const Case c = CaseOf(static_cast<int>(state.range(0)));
    const bliv::NoiseOptions o = Sweep600(c.mode, state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(c.transfer.Noise(o));
}
BENCHMARK(NoiseSweep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The set-up alone: the same analysis at one frequency.
void NoiseSetUp(benchmark::State& state) {
    const Case c = CaseOf(static_cast<int>(state.range(0)));
    bliv::NoiseOptions o = Sweep600(c.mode, state.range(1) != 0);
    o.frequencies = std::vector<double>{0.1};
    for (auto _ : state) benchmark::DoNotOptimize(c.transfer.Noise(o));
}
BENCHMARK(NoiseSetUp)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The per-phase Lyapunov problems alone: each phase's network solved and the covariance of
// all its unknowns read out, for the total and (second argument 1) for every noisy element.
void NoisePhaseProblems(benchmark::State& state) {
    const Case c = CaseOf(static_cast<int>(state.range(0)));
    const noise::NoiseNetwork network =
        noise::BuildNoiseNetwork(c.circuit.netlist(), noise::NoiseParameters{});
    const noise::Matrix readout = noise::Matrix::Identity(network.size, network.size);
    for (auto _ : state)
        for (const noise::PhaseNetwork& phase : network.phases) {
            const noise::PhaseSolution s = noise::SolvePhase(phase);
            benchmark::DoNotOptimize(noise::ReadoutCovariance(s, readout));
            for (std::size_t e = 0; state.range(1) != 0 && e < network.elements.size(); ++e) {
                std::vector<int> columns;
                for (std::size_t j = 0; j < phase.source.size(); ++j)
                    if (phase.source[j] == static_cast<int>(e))
                        columns.push_back(static_cast<int>(j));
                if (!columns.empty())
                    benchmark::DoNotOptimize(noise::ReadoutCovariance(s, readout, columns));
            }
        }
}
BENCHMARK(NoisePhaseProblems)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The frequency response with the deviations of every transconductor (the default selection).
void DeviationSweep(benchmark::State& state) {
    const Case c = CaseOf(static_cast<int>(state.range(0)));
    bliv::SweepOptions o;
    o.segments = 599;
    o.sampling = SamplingMode::SampleHold;
    o.deviations = bliv::DeviationSettings{};
    for (auto _ : state) benchmark::DoNotOptimize(c.transfer.Sweep(o));
}
BENCHMARK(DeviationSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
