// One point of a frequency sweep (gain, phase and delay with the sample-and-hold correction)
// on every example and on the generated circuits, one at a time as the desktop evaluates them
// and in batches as the engine does, against a plain evaluation of the same
// polynomials in double precision with the same correction: complex Horner's rule from the
// highest non-zero coefficient down to the lowest one, times the unit-circle point raised to
// the lowest power, the zero-order hold, 10 log10 |G|^2, atan2 and the phase step, as a
// vectorised library evaluates them. Both run the form's default sweep, 601 points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "circuits.h"
#include "engine/engine.h"
#include "responses/frequency_response.h"

namespace {

struct Case {
    const char* name;  // an example's file, or a generated circuit
    int phases;
    int outputNode;
};

// The names do two jobs: CircuitOf() picks the source of the circuit by them, and they label the
// benchmarks and the printed rows.
const Case Cases[] = {
    {"memory_cell.net", 2, 3},  {"si_integrator.net", 2, 5}, {"si_biquad.net", 2, 6},
    {"si_lowpass3.net", 2, 10}, {"sc_integrator.net", 2, 5}, {"sc_biquad.net", 2, 9},
    {"three_phase.net", 3, 6},  {"16 phases", 16, 2},        {"2 phases", 2, 2},
    {"4 phases", 4, 2},
};
constexpr int CaseCount = sizeof Cases / sizeof Cases[0];

// The three names of generated circuits must match the table exactly, since any other name is
// taken as a file in the examples directory. So "4 phases" is generated and "memory_cell.net" is
// read from disk.
bliv::Circuit CircuitOf(const Case& c) {
    bliv::ReadOptions read;
    read.phases = c.phases;
    const std::string name = c.name;
    if (name == "16 phases")
        return bliv::ParseCircuit(circuits::DelayLineText(circuits::SixteenPhaseShape()), read);
    if (name == "2 phases")
        return bliv::ParseCircuit(circuits::DelayLineText(circuits::TwoPhaseShape()), read);
    if (name == "4 phases")
        return bliv::ParseCircuit(circuits::DelayLineText(circuits::FourPhaseShape()), read);
    return bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + name, read);
}

constexpr int Points = 601;

// The transfer numerator and denominator of a case, and the sweep's frequencies.
struct Curve {
    // The member denominator points into denominatorCoefficients, and Kernel() hands out addresses
    // of members. A Curve therefore has to stay where it was built and outlive its kernel; the
    // benchmarks keep it as a local variable.
    TransferNumerator numerator;
    std::vector<double> denominatorCoefficients;
    Polynomial denominator;
    int phases = 1;
    std::vector<double> frequency = std::vector<double>(Points);
    std::vector<double> gain = std::vector<double>(Points), phase = std::vector<double>(Points),
                        delay = std::vector<double>(Points);
    int numeratorLow = 0, denominatorLow = 0;  // lowest non-zero powers

    explicit Curve(const Case& c) {
        const bliv::Analysis analysis = bliv::Analyse(CircuitOf(c));
        bliv::NumeratorOptions selection;
        selection.outputNode = c.outputNode;
        const bliv::TransferFunction transfer = analysis.Transfer(selection);
        const std::vector<double> a = transfer.Numerator();
        // std::copy does not enlarge its target, so numerator.a must already have room for all the
        // coefficients. They are stored lowest power first, hence the degree is the size less one.
        std::copy(a.begin(), a.end(), numerator.a.begin());
        numerator.degree = static_cast<std::int16_t>(a.size() - 1);
        denominatorCoefficients = transfer.Denominator();
        denominator.coefficients = denominatorCoefficients.data();
        denominator.degree = static_cast<std::int16_t>(denominatorCoefficients.size() - 1);
        phases = transfer.phases();
        while (numeratorLow < numerator.degree && numerator.a[numeratorLow] == 0) ++numeratorLow;
        // Skips the zero coefficients at the low end: 0, 0, 3, 1 gives 2. The search stops at the
        // degree, so even a polynomial of zeros keeps a valid index.
        while (denominatorLow < denominator.degree && denominatorCoefficients[denominatorLow] == 0)
            ++denominatorLow;
        // Evenly spaced angles in radians from 0.01 to 3, in steps of 2.99 / 600, about 0.00498.
        // The last index, 600, gives 3.
        for (int i = 0; i < Points; ++i) frequency[i] = 0.01 + i * (3 - 0.01) / (Points - 1);
    }
    // The result only borrows the polynomials and the three output arrays of this Curve, so
    // evaluating the kernel writes into gain, phase and delay here.
    ResponseCurve Kernel() {
        return {&numerator,  &denominator, phases,      SamplingMode::SampleHold,
                gain.data(), phase.data(), delay.data()};
    }
};

// Nanoseconds per point of the last run of each case: one at a time, in batches, plain.
struct Timings {
    double ns[CaseCount][3] = {};
    // Despite the name these are numbers of terms, from the lowest non-zero power to the highest.
    // KernelPoint() alone fills them in.
    int degrees[CaseCount][2] = {};
    ~Timings() {
        std::printf("\nSweep point, sample/hold (ns per point; ratios to the plain evaluation):\n");
        std::printf("  %-18s %9s %9s %9s %9s %7s %7s\n", "", "N+D terms", "one", "batch", "plain",
                    "one", "batch");
        for (int c = 0; c < CaseCount; ++c) {
            // Both ratios divide by the plain time, so a case is left out unless all three of its
            // benchmarks ran.
            if (ns[c][0] == 0 || ns[c][1] == 0 || ns[c][2] == 0) continue;
            std::printf("  %-18s %4d+%-4d %9.1f %9.1f %9.1f %7.2f %7.2f\n", Cases[c].name,
                        degrees[c][0], degrees[c][1], ns[c][0], ns[c][1], ns[c][2],
                        ns[c][0] / ns[c][2], ns[c][1] / ns[c][2]);
        }
    }
};
Timings TheTimings;

// A rate counter is divided by the measured seconds and then inverted, which leaves nanoseconds
// per point. With 1000 iterations in 0.0601 s: 1000 * 601 * 1e-9 / 0.0601 = 0.01, inverted 100 ns.
void Record(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * Points);
    state.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Points * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Calls the kernel once for each point, so the cost of a call is paid 601 times per sweep.
// Building the curve, with its circuit analysis, stays outside the clock.
void KernelPoint(benchmark::State& state, int c) {
    Curve curve(Cases[c]);
    ResponseCurve kernel = curve.Kernel();
    const SweepUnits units{1, false};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < Points; ++i)
            EvaluateCurvePoint(kernel, curve.frequency.data(), i, curve.frequency[i], -1, units,
                               nullptr);
        benchmark::DoNotOptimize(curve.gain.data());
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    Record(state);
    TheTimings.ns[c][0] = elapsed.count() / (static_cast<double>(state.iterations()) * Points);
    // Powers 2 to 31, for example, make 31 - 2 + 1 = 30 terms, the length of the loop in
    // PlainHorner().
    TheTimings.degrees[c][0] = curve.numerator.degree - curve.numeratorLow + 1;
    TheTimings.degrees[c][1] = curve.denominator.degree - curve.denominatorLow + 1;
}

// The engine's way: the points in batches of 16.
void BatchPoint(benchmark::State& state, int c) {
    Curve curve(Cases[c]);
    ResponseCurve kernel = curve.Kernel();
    const SweepUnits units{1, false};
    // The batch call takes its frequencies as Extended, so they are converted once, before the
    // clock starts.
    const std::vector<Extended> f(curve.frequency.begin(), curve.frequency.end());
    std::vector<double> frequency(Points);
    std::vector<ResponsePoint> points(16);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // 601 is not a multiple of 16: there are 37 full batches, and the last one starts at 592
        // with 9 points. Without std::min it would read past the end of f.
        for (int first = 0; first < Points; first += 16)
            EvaluateCurvePoints(kernel, frequency.data(), first, f.data() + first,
                                std::min(16, Points - first), units, points.data());
        benchmark::DoNotOptimize(curve.gain.data());
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    Record(state);
    TheTimings.ns[c][1] = elapsed.count() / (static_cast<double>(state.iterations()) * Points);
}

using C = std::complex<double>;

// Gives the polynomial divided by x to the power low, which the caller has to multiply back in.
// For coefficients 0, 0, 3, 1 with low 2 the loop yields x + 3, and the full value is x^2 (x + 3).
C PlainHorner(const double* c, int low, int degree, C x) {
    C v = 0;
    for (int k = degree; k >= low; --k) v = v * x + c[k];
    return v;
}

void PlainPoint(benchmark::State& state, int c) {
    Curve curve(Cases[c]);
    const int P = curve.phases;
    const double* a = curve.numerator.a.data();
    const double* d = curve.denominatorCoefficients.data();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < Points; ++i) {
            const double theta = curve.frequency[i], x = theta / P;
            // The numerator is in powers of w and the denominator in powers of z = w^P, so their
            // angles differ by the factor P. With two phases and theta = 3, w lies at 1.5.
            const C w = std::polar(1.0, x), z = std::polar(1.0, theta);
            C n = PlainHorner(a, curve.numeratorLow, curve.numerator.degree, w);
            // Restores the power left out by PlainHorner(). On the unit circle this is just a
            // rotation by the power times the angle, and with power 0 there is nothing to do.
            if (curve.numeratorLow > 0) n *= std::polar(1.0, curve.numeratorLow * x);
            C dz = PlainHorner(d, curve.denominatorLow, curve.denominator.degree, z);
            if (curve.denominatorLow > 0) dz *= std::polar(1.0, curve.denominatorLow * theta);
            // This is (1 - e^(-jx)) / (jx) divided by P, split into real and imaginary parts. At x
            // = 0 the quotient would be 0 / 0, so its limit 1 / P is used.
            const C hold = x == 0 ? C(1.0 / P) : C(std::sin(x), std::cos(x) - 1) / (x * P);
            const C g = n / dz * hold;
            // std::norm is the squared magnitude, so the factor is 10 rather than 20 and no square
            // root is needed.
            curve.gain[i] = 10 * std::log10(std::norm(g));
            curve.phase[i] = std::atan2(g.imag(), g.real()) * (180 / M_PI);
            // Delay is the fall in phase, in radians, over the frequency step: 1 degree across
            // 0.00498 gives about 3.5. It needs the phase of the point before, so points go in
            // rising order, and the first point gets 0.
            curve.delay[i] = i == 0 ? 0
                                    : (curve.phase[i - 1] - curve.phase[i]) * (M_PI / 180) /
                                          (curve.frequency[i] - curve.frequency[i - 1]);
        }
        benchmark::DoNotOptimize(curve.gain.data());
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    Record(state);
    TheTimings.ns[c][2] = elapsed.count() / (static_cast<double>(state.iterations()) * Points);
}

// Runs before main(). The three ways of evaluating a case are registered one after another, and c
// selects the same table row in each.
const bool Registered = [] {
    for (int c = 0; c < CaseCount; ++c) {
        benchmark::RegisterBenchmark((std::string("Kernel/") + Cases[c].name).c_str(), KernelPoint,
                                     c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Batch/") + Cases[c].name).c_str(), BatchPoint, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Plain/") + Cases[c].name).c_str(), PlainPoint, c)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
