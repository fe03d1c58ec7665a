// The root finder on the largest list: degree 31 in z, 16 phases, shift 15 (511 roots).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "polynomials/root_finder.h"

namespace {

// A real polynomial of degree 31 with roots spread inside the unit circle, as a filter's.
std::vector<double> FilterLikePolynomial() {
    std::vector<std::complex<double>> roots{0.3};
    for (int i = 0; i < 15; ++i) {
        const double radius = 0.55 + 0.025 * i;
        const double angle = 0.15 + 0.19 * i;
        roots.push_back(std::polar(radius, angle));
        roots.push_back(std::polar(radius, -angle));
    }
    std::vector<std::complex<double>> c{1};
    for (const auto& r : roots) {
        std::vector<std::complex<double>> next(c.size() + 1);
        for (size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= c[i] * r;
        }
        c = next;
    }
    std::vector<double> real;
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

}  // namespace
