// Monte Carlo samples per second (an analysis and a 151-point sweep each) on two bundled
// examples and on the generated circuits of 120, 250 and 496 equations, on one thread and on
// every core; whether the samples ran in lanes, the scaling and the time of a 10,000-sample
// study are printed when the program ends. bench/montecarlo_python.py measures the plain
// Python loop over perturbed netlist texts on the same circuits. First, the memory a study
// without percentiles holds.
#include "engine/montecarlo.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "circuits.h"

namespace {

struct BenchCircuit {
    const char* name;
    const char* file;  // an example, or nullptr for the generated circuit
    circuits::DelayLineShape (*shape)();
    int outputNode;
};

const BenchCircuit Circuits[] = {
    {"si_biquad", "si_biquad.net", nullptr, 6},
    {"si_lowpass3", "si_lowpass3.net", nullptr, 12},
    {"4 phases, 120 eq.", nullptr, circuits::FourPhaseShape, 1},
    {"2 phases, 250 eq.", nullptr, circuits::TwoPhaseShape, 1},
    {"16 phases, 496 eq.", nullptr, circuits::SixteenPhaseShape, 1},
};
constexpr int CircuitCount = sizeof Circuits / sizeof Circuits[0];

constexpr long SamplesPerRun = 2000;

bliv::Circuit Read(const BenchCircuit& circuit) {
    if (circuit.file != nullptr)
        return bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + circuit.file);
    const circuits::DelayLineShape shape = circuit.shape();
    bliv::ReadOptions read;
    read.phases = shape.phases;
    return bliv::ParseCircuit(circuits::DelayLineText(shape), read);
}

bliv::MonteCarloPlan Plan(const BenchCircuit& circuit) {
    bliv::MonteCarloOptions options;
    options.analysis.sensitivityNode = circuit.outputNode;
    options.numerator.outputNode = circuit.outputNode;
    options.deviation.variability = 0.01L;
    options.samples = SamplesPerRun;
    return bliv::PlanMonteCarlo(Read(circuit), options);
}

// Samples per second of every run, printed with the ratios when the program ends.
struct Rates {
    double perSecond[CircuitCount][2] = {};  // circuit, threads (one, all)
    int equations[CircuitCount] = {};
    bool lanes[CircuitCount] = {};
    ~Rates() {
        const unsigned cores = std::thread::hardware_concurrency();
        std::printf("\nMonte Carlo samples per second (analysis and 151-point sweep each):\n");
        for (int c = 0; c < CircuitCount; ++c) {
            const double one = perSecond[c][0], all = perSecond[c][1];
            if (one == 0) continue;
            std::printf("  %-18s %4d eq.  %-8s  1 thread %8.0f/s", Circuits[c].name, equations[c],
                        lanes[c] ? "lanes" : "extended", one);
            if (all > 0)
                std::printf("   %2u threads %8.0f/s   scaling %5.2f   10,000 samples: %6.2f s",
                            cores, all, all / one, 10000 / all);
            std::printf("\n");
        }
    }
};
Rates TheRates;

void Samples(benchmark::State& state, int which, int threads) {
    const bliv::MonteCarloPlan plan = Plan(Circuits[which]);
    bliv::MonteCarloRun run;
    run.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bliv::MonteCarloPartial partial = bliv::RunSamples(plan, 0, SamplesPerRun, run);
        benchmark::DoNotOptimize(partial.gainDb.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double samples = static_cast<double>(SamplesPerRun) * state.iterations();
    TheRates.perSecond[which][threads == 1 ? 0 : 1] = samples / elapsed.count();
    TheRates.equations[which] = plan.circuit.counts().equations;
    TheRates.lanes[which] = plan.lanes != nullptr;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["threads"] = threads > 0 ? threads : std::thread::hardware_concurrency();
    state.counters["equations"] = plan.circuit.counts().equations;
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A study without percentiles at 601 points: what the process's peak resident memory grows by,
// against the values a layout of one row per sample would hold (16 bytes per sample and
// point) and against what the same study with percentiles is charged.
void BoundedStudyMemory(benchmark::State& state) {
    constexpr long Samples = 20000;
    bliv::MonteCarloOptions options;
    options.analysis.sensitivityNode = options.numerator.outputNode = Circuits[0].outputNode;
    options.deviation.variability = 0.01L;
    options.sweep.segments = 600;
    options.samples = Samples;
    const bliv::Circuit circuit =
        bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + Circuits[0].file);
    const bliv::MonteCarloPlan kept = bliv::PlanMonteCarlo(circuit, options);
    options.percentiles.clear();
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(circuit, options);
    const long before = PeakResidentKilobytes();
    for (auto _ : state) {
        const bliv::MonteCarloResult result = bliv::RunMonteCarlo(plan);
        benchmark::DoNotOptimize(result.gainDb.mean.data());
    }
    state.counters["peak_growth_MB"] = static_cast<double>(PeakResidentKilobytes() - before) / 1e3;
    state.counters["row_layout_MB"] = static_cast<double>(Samples) * 601 * 16 / 1e6;
    state.counters["with_percentiles_MB"] =
        static_cast<double>(bliv::MonteCarloMemory(kept, Samples)) / 1e6;
    state.counters["without_MB"] = static_cast<double>(bliv::MonteCarloMemory(plan, Samples)) / 1e6;
}

void Register() {
    for (int c = 0; c < CircuitCount; ++c)
        for (const int threads : {1, 0}) {
            const std::string name =
                std::string(Circuits[c].name) + (threads == 1 ? ", one thread" : ", every core");
            benchmark::RegisterBenchmark(name.c_str(), Samples, c, threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2);
        }
}
const int Registered = (Register(), 0);

BENCHMARK(BoundedStudyMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
