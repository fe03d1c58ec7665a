// The root finder on the largest list: degree 31 in z, 16 phases, shift 15 (511 roots); and
// the polished zeros of the numerators with most roots of the generated circuits, through the
// engine (bench/python_roots.py sets them beside numpy.roots).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "circuits.h"
#include "engine/engine.h"
#include "polynomials/root_finder.h"

namespace {

// A real polynomial of degree 31 with roots spread inside the unit circle, as a filter's.
std::vector<double> FilterLikePolynomial() {
    // One real root and 15 conjugate pairs give the degree: 1 + 2 * 15 = 31.
    std::vector<std::complex<double>> roots{0.3};
    // The radii run from 0.55 to 0.55 + 0.025 * 14 = 0.9 and the angles from 0.15 to 2.81 rad,
    // short of pi, so no pair falls on the real axis.
    for (int i = 0; i < 15; ++i) {
        const double radius = 0.55 + 0.025 * i;
        const double angle = 0.15 + 0.19 * i;
        roots.push_back(std::polar(radius, angle));
        roots.push_back(std::polar(radius, -angle));
    }
    std::vector<std::complex<double>> c{1};
    // Each pass multiplies by (z - r), with c[i] the coefficient of z^i: c[i] moves up one power
    // and leaves -r times itself in place. The top coefficient therefore stays 1, which the monic
    // flag below relies on.
    for (const auto& r : roots) {
        std::vector<std::complex<double>> next(c.size() + 1);
        for (size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= c[i] * r;
        }
        c = next;
    }
    std::vector<double> real;
    // Conjugate roots cancel the imaginary parts except for rounding.
    for (const auto& v : c) real.push_back(v.real());
    return real;
}

void FindRootsDegree31Phases16(benchmark::State& state) {
    const std::vector<double> coefficients = FilterLikePolynomial();
    RootSearch search;
    search.coefficients = coefficients;
    search.degree = 31;
    search.shift = 15;
    search.phases = 16;
    search.source = RootSource::StorePolynomial;
    search.monic = true;
    const RootSink sink{[](const std::string&) {}, [](const std::string&) {}, [] { return false; },
                        nullptr};
    RootList roots;
    int stalls = 0;
    for (auto _ : state) {
        const RootSearchResult result = FindRoots(search, sink, roots);
        stalls += result.stallReports;
        benchmark::DoNotOptimize(roots);
    }
    state.counters["roots"] = roots.count;
    state.counters["stalls"] = stalls;
}
BENCHMARK(FindRootsDegree31Phases16)->Unit(benchmark::kMicrosecond);

// The zeros of the transfer numerator of a generated circuit at one output node, polished.
void PolishedZeros(benchmark::State& state, const circuits::DelayLineShape& shape, int node) {
    bliv::ReadOptions read;
    read.phases = shape.phases;
    const bliv::Analysis analysis =
        bliv::Analyse(bliv::ParseCircuit(circuits::DelayLineText(shape), read));
    bliv::NumeratorOptions selection;
    selection.outputNode = node;
    const bliv::TransferFunction transfer = analysis.Transfer(selection);
    bliv::RootOptions options;
    options.listing = false;  // the roots alone, as numpy.roots gives them
    std::size_t count = 0;
    for (auto _ : state) {
        const bliv::RootsResult zeros = transfer.Zeros(options);
        count = zeros.roots.size();
        benchmark::DoNotOptimize(zeros.roots.data());
    }
    const std::vector<double> numerator = transfer.Numerator();
    int origin = 0;
    while (origin < static_cast<int>(numerator.size()) && numerator[origin] == 0) ++origin;
    state.counters["degree"] = static_cast<double>(numerator.size() - 1);
    state.counters["at_origin"] = origin;
    state.counters["roots"] = static_cast<double>(count);
}

void ZerosSixteen(benchmark::State& s) {
    PolishedZeros(s, circuits::SixteenPhaseShape(), 1);
}
void ZerosTwo(benchmark::State& s) {
    PolishedZeros(s, circuits::TwoPhaseShape(), 2);
}
void ZerosFour(benchmark::State& s) {
    PolishedZeros(s, circuits::FourPhaseShape(), 1);
}
BENCHMARK(ZerosSixteen)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZerosTwo)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZerosFour)->Unit(benchmark::kMicrosecond);

}  // namespace
