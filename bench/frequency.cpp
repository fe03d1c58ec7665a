// A full frequency-response sweep of the largest circuit the store can hold: a denominator of
// degree 31 in z and, with 16 phases, a transfer numerator of degree 511 in z^(1/16).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "responses/frequency_response.h"
#include "shell/program.h"

namespace {

// Sweeps a synthetic transfer function over a frequency grid: RunSweep supplies the points and its
// callback passes each to EvaluateCurvePoint. LargestCurve owns the coefficients and result
// vectors, while curve and denominator are set from their addresses, so an instance must stay
// where it was built; a copy would still refer to the first one's data.
struct LargestCurve {
    TransferNumerator numerator;
    std::vector<double> denominatorCoefficients = std::vector<double>(33);
    Polynomial denominator;
    std::vector<double> gain = std::vector<double>(SweepPoints),
                        phase = std::vector<double>(SweepPoints),
                        delay = std::vector<double>(SweepPoints),
                        frequency = std::vector<double>(SweepPoints);
    ResponseCurve curve;

    explicit LargestCurve(SamplingMode mode) {
        for (int k = 0; k < TransferCapacity; ++k) numerator.a[k] = std::sin(0.37 * k) / (1 + k);
        numerator.degree = TransferCapacity - 1;
        for (int k = 0; k < 32; ++k)
            denominatorCoefficients[k] = std::cos(0.11 * k) * std::pow(0.8, 32 - k);
        // Replaces the value the loop just gave index 31, making the leading coefficient exactly
        // 1. Index 32 keeps its initial zero, beyond the degree.
        denominatorCoefficients[31] = 1;
        denominator.coefficients = denominatorCoefficients.data();
        denominator.degree = 31;
        curve = {&numerator, &denominator, 16, mode, gain.data(), phase.data(), delay.data()};
    }
};

void SweepLargest(benchmark::State& state) {
    // The argument is the numeric value of a SamplingMode, so renumbering that enumeration would
    // silently change what is measured.
    LargestCurve c(static_cast<SamplingMode>(state.range(0)));
    // SweepPoints - 1 is the last index of the result vectors, which tie their length to this
    // grid.
    const SweepGrid grid{0.01L, 3, SweepPoints - 1, true};
    const SweepUnits units{1, false};
    for (auto _ : state) {
        SweepCounters counters;  // every point evaluated
        RunSweep(
            grid, counters,
            [&](int i, Extended f) {
                EvaluateCurvePoint(c.curve, c.frequency.data(), i, f, counters.validCount, units,
                                   nullptr);
            },
            [] { return false; });
        benchmark::DoNotOptimize(c.gain.data());
    }
    state.SetItemsProcessed(state.iterations() * SweepPoints);
}

BENCHMARK(SweepLargest)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
