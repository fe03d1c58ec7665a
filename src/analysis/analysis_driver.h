// The analysis: samples the network determinant and every numerator of the normal and of
// the adjoint network on a circle of the z-plane, and leaves them in the polynomial store.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/complex_solver.h"
#include "analysis/settling_parameters.h"
#include "circuit/netlist.h"
#include "polynomials/interpolation.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"

struct AnalysisParameters {
    int estimatedOrder = 0;           // "Estimated complexity order"
    Extended radius = 1.1;            // "Interpolation circle radius"
    Extended dispersion = 1e6;        // "Polynomial dispersion factor"
    Extended minimumNonZero = 1e-10;  // "Minimum non zero value"
    int outputNode = 1;               // "Output node for sensitivity"
    SolverLoops loops = SolverLoops::Skipping;
    MemoryAccount* account = nullptr;  // the store and the system are charged to it
    SettlingParameters settling;       // "Settling", "Switch on-resistance" and Tph
};

enum class AnalysisFailure : std::uint8_t {
    None,
    DegreeTooHigh,
    NoMemoryForPolynomials,
    NoMemoryForSystem,
    DeterminantTooSmall,
    UnknownElement,
    PhaseNetworkSingular,  // finite settling: the pencil of a phase is singular
};

// The fatal-error text of a failure; phase names the phase of PhaseNetworkSingular.
std::string FailureText(AnalysisFailure failure, int phase = 0);

// Why the analysis cannot take these parameters (the text of the notice, without "* "), or ""
// when it can: ln r must exist, and a dispersion factor below 1 would clear every coefficient
// of the denominator and leave nothing to normalise by.
std::string ParameterProblem(const AnalysisParameters& parameters);

// N: the smallest power of two above the estimated order (not limited here); m = log2 N.
int SamplePointCount(int estimatedOrder, int& m);

// One point of the sample circle: z = r e^(j theta), w = z^(1/P).
struct SamplePoint {
    int k = 0;
    Extended theta = 0;
    double zRootRe = 1, zRootIm = 0;
    // z^(-s/P) for s = 0..P-1 (s = 0 unused).
    std::vector<Complex> shiftFactor;
};

// What the two store steps read besides the solved system.
struct SamplingContext {
    const Netlist& circuit;
    PolynomialStore& store;
    EquationSystem& system;
    std::span<const std::int16_t> identity;     // entries 0..E
    std::span<const std::int16_t> permutation;  // left by the solver
    Extended radius;
    std::vector<int> normalPhase;   // phase of each unknown 1..E (0: none found)
    std::vector<int> adjointPhase;  // phase of each equation 1..E
};

// Smallest phase q with map[q][v] = index for some v in 1..variableCount, per index 1..E.
std::vector<int> PhaseOfIndex(const Netlist& circuit, const IndexMap& map);

SamplePoint MakeSamplePoint(int k, int N, int P, Extended radius);

// Completes the determinant's degree to a multiple of P (times z^e when chargeRowCount / P
// has a fractional part) and stores it with its conjugate at (N - k) mod N.
void StoreDenominatorSample(SamplingContext& context, const SamplePoint& point);
// Numerator determinants (solution times determinant) of every index and phase, divided by
// z^(s/P) of their phase pair; the adjoint's off charge rows also by w.
void StoreNumeratorSamples(SamplingContext& context, const SamplePoint& point, Network network);

// The sample loop with its progress messages, without interpolation. The store is
// replaced; the system exists only inside.
AnalysisFailure RunSampling(const Netlist& circuit, const AnalysisParameters& parameters,
                            PolynomialStore& store, MessageSink& sink);

// What the interpolation's clean-up takes from the parameters.
CleanUpParameters CleanUpOf(const AnalysisParameters& parameters);

// Sampling followed by the interpolation of the store: the whole computation of "Analyze".
// With finite settling, the per-phase maps' system instead (settling_analysis.h); a singular
// phase is left in *singularPhase when given.
AnalysisFailure AnalyseCircuit(const Netlist& circuit, const AnalysisParameters& parameters,
                               PolynomialStore& store, MessageSink& sink,
                               int* singularPhase = nullptr);
