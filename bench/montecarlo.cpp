// Monte Carlo samples per second (a full analysis and a 151-point sweep each) on a mid-sized
// and on the largest bundled circuit, on one thread and on every core; the scaling and the
// time of a 10,000-sample study are printed when the program ends. First, the memory a study
// without percentiles holds.
#include "engine/montecarlo.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

struct BenchCircuit {
    const char* name;
    const char* file;
    int outputNode;
};

const BenchCircuit Circuits[] = {
    {"si_biquad (mid-sized)", "si_biquad.net", 6},
    {"si_lowpass3 (largest)", "si_lowpass3.net", 12},
};

constexpr long SamplesPerRun = 2000;

bliv::MonteCarloPlan Plan(const BenchCircuit& circuit) {
    bliv::MonteCarloOptions options;
    options.analysis.sensitivityNode = circuit.outputNode;
    options.numerator.outputNode = circuit.outputNode;
    options.deviation.variability = 0.01L;
    options.samples = SamplesPerRun;
    return bliv::PlanMonteCarlo(
        bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + circuit.file), options);
}

// Samples per second of every run, printed with the ratios when the program ends.
struct Rates {
    double perSecond[2][2] = {};  // circuit, threads (one, all)
    ~Rates() {
        const unsigned cores = std::thread::hardware_concurrency();
        std::printf("\nMonte Carlo samples per second (analysis and 151-point sweep each):\n");
        for (int c = 0; c < 2; ++c) {
            const double one = perSecond[c][0], all = perSecond[c][1];
            if (one == 0 || all == 0) continue;
            std::printf(
                "  %-22s 1 thread %8.0f/s   %2u threads %8.0f/s   scaling %5.2f"
                "   10,000 samples: %6.2f s (1 thread %6.2f s)\n",
                Circuits[c].name, one, cores, all, all / one, 10000 / all, 10000 / one);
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
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["threads"] = threads > 0 ? threads : std::thread::hardware_concurrency();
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

void MidSizedOneThread(benchmark::State& state) {
    Samples(state, 0, 1);
}
void MidSizedAllThreads(benchmark::State& state) {
    Samples(state, 0, 0);
}
void LargestOneThread(benchmark::State& state) {
    Samples(state, 1, 1);
}
void LargestAllThreads(benchmark::State& state) {
    Samples(state, 1, 0);
}

BENCHMARK(BoundedStudyMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(MidSizedOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(MidSizedAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(LargestOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(LargestAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
