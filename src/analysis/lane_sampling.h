// The sample loop of the analysis for several variants of one circuit at once, in double
// precision: the same equations with other element values, one variant per lane. The stamps,
// the elimination order and the fill pattern are prepared once from the circuit's own
// factorisation at each sample point; every variant is then factorised in that order without
// pivoting, and only the solutions one transfer function needs are substituted.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis_driver.h"
#include "base/lane_arith.h"
#include "circuit/netlist.h"
#include "polynomials/numerator.h"

// One numerator of the store that the transfer function takes: index v of the selected
// network with phase j, as StoreNumeratorSamples forms it.
struct LaneNumerator {
    int index = 0;            // 1..E: unknown (normal network) or equation (adjoint)
    int phase = 0;            // j, the right-hand side's column
    int shift = 0;            // the sample is divided by z^(shift/P) (when not 0)
    bool dividedByW = false;  // the adjoint off charge rows: also divided by w
};

// One value of a substitution: value[target] := (start - sum of slot * value[source]),
// times the reciprocal pivot of `target` when divided.
struct LaneSolveStep {
    enum class Start : std::uint8_t { Zero, Excitation, AdjointSource, Self };
    int target = 0;
    Start start = Start::Zero;
    int excitation = 0;       // Start::Excitation: the excitation entry
    int first = 0, last = 0;  // terms
    bool divide = false;
};
struct LaneSolveTerm {
    int slot = 0;
    int source = 0;
};

// Everything one sample point needs. Positions are the rows of the factorisation in pivot
// order; columns are the unknowns, never exchanged.
struct LanePointProgram {
    double wRe = 1, wIm = 0;                    // w = z^(1/P)
    double completionRe = 1, completionIm = 0;  // z^e completing the determinant's degree
    std::vector<double> shiftRe, shiftIm;       // z^(-s/P), s = 0..P-1
    double sign = 1;                            // of the row permutation
    // The determinant is formed as the product of pivot * pivotScale (powers of two taken
    // from the circuit's own pivots) times finalScale: 2^-exponent times the determinant.
    std::vector<double> pivotScale;
    double finalScale = 1;
    int slotCount = 0;
    std::vector<int> entrySlot;   // per matrix entry of the program
    std::vector<int> diagonal;    // slot of each pivot, positions 1..n
    std::vector<int> upperStart;  // per position: its slots right of the pivot
    std::vector<int> upperSlot;
    std::vector<int> lowerStart;  // per column: the slots below the pivot, each updating the
    std::vector<int> lowerSlot;   // slots targets[targetStart[t] + u], u along the pivot row
    std::vector<int> targetStart;
    std::vector<int> targets;
    std::vector<int> columnStart;  // per right-hand side 1..P: its steps
    std::vector<LaneSolveStep> steps;
    std::vector<LaneSolveTerm> terms;
    // Per numerator: the value read after its column's substitution, 0 when it is +0.
    std::vector<int> output;
};

struct LaneSamplingProgram {
    int E = 0, P = 0, N = 0;  // the samples k = 0..N/2 are taken
    Network network = Network::Normal;
    Extended tolerance = 0;  // "Minimum non zero value"
    int exponent = 0;        // the determinant and numerators are 2^-exponent of their values
    // Per element 1..elementCount: its value, and whether its stamps take the inverse.
    std::vector<double> value;
    std::vector<std::uint8_t> inverse;
    // The matrix entries and normal excitation entries (row, column) the stamps add to; an
    // element 0 stamp is a constant.
    struct Stamp {
        int entry = 0;
        int element = 0;
        double coefficient = 0;
        bool timesW = false;
    };
    int entryCount = 0, excitationCount = 0;
    std::vector<Stamp> matrixStamps, excitationStamps;
    std::vector<int> excitationColumn;
    std::vector<LanePointProgram> points;  // k = 0..N/2
    std::vector<LaneNumerator> numerators;
    // The numerators the transfer numerator sums, in BuildTransferNumerator's order (one may
    // come more than once).
    std::vector<int> transferTerms;
};

// Prepares the program from the circuit's own analysis at each sample point (the elimination
// order its pivoting chose). False when the circuit cannot be sampled this way: an element
// of unknown kind, a failing or empty system, or more sample points than the store takes.
[[nodiscard]] bool CompileLaneSampling(const Netlist& circuit, const AnalysisParameters& parameters,
                                       const NumeratorSelection& selection,
                                       LaneSamplingProgram& program);

// Scratch of one thread.
struct LaneSamplingWork {
    std::vector<LaneComplex> slots, reciprocal, values, excitation;
    std::vector<Lane> parameter, constantPart, wPart;
};

// The samples of LaneCount variants: factor[e - 1] holds element e's value factors, one per
// lane. samples[(1 + n) * (N/2 + 1) + k] receives numerator n's sample at point k (n = -1:
// the determinant), scaled by 2^-exponent. The lanes whose factorisation cannot be trusted to match
// the extended one: a pivot smaller than a quarter of a candidate below it, a pivot or determinant
// within a factor 1000 of the tolerance, or a value not finite. Those lanes are added to `refused`.
void SampleLanes(const LaneSamplingProgram& program, const Lane* factor, LaneSamplingWork& work,
                 LaneComplex* samples, LaneMask& refused);
