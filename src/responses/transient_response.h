// The transient response as a difference equation: the output of one node, phase step by
// phase step, from the node numerators of the polynomial store and the monic denominator,
// and the points that each step leaves in the plot arrays for the sampling mode. Plain data
// in, points out: nothing here draws, reads a form or polls a device.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "base/extended.h"
#include "circuit/netlist.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "responses/transient_signal.h"

constexpr int TransientHistory = 600;  // input and output steps kept, indexed by step mod 600
constexpr int TransientPoints = 601;   // capacity of the plot arrays

// What reaches the output node in one phase k.
struct PhaseFeed {
    bool computed = false;  // false: the output is 0 in this phase
    // The numerators (v, j) of the output's variable v for the input phases j summed; each
    // stands for z^(shift/P) sum c_l z^l.
    std::vector<const Polynomial*> numerators;
    // The direct feed-through of an unsampled input: the highest coefficient of (v, k) when
    // its degree equals the denominator's, otherwise 0; 0 in a phase not computed.
    Extended feedThrough = 0;
};

struct TransientSystem {
    int phases = 1;                               // P
    const Polynomial* denominator = nullptr;      // d_0..d_nD, monic
    std::array<PhaseFeed, MaxPhases + 1> feed{};  // phases 1..P
};

// The output node's numerators in every phase, from the table of the selected network: all
// input phases for "Global"; for "Partial" the chosen input phase, and only in the chosen
// output phase. A phase in which the node has no variable leaves the output 0.
TransientSystem BuildTransientSystem(const Netlist& circuit, const PolynomialStore& store,
                                     const NumeratorSelection& selection);

// Plot points per phase step: 2 for "sample/hold", 3 for "impulse", Q + 1 for "none".
int PointsPerStep(SamplingMode mode, int segmentsPerPhase);
// The phase steps that always fit into arrays of that capacity: capacity div r - 1.
int MaximumSteps(int pointsPerStep, int capacity = TransientPoints);

struct TransientSettings {
    SamplingMode mode = SamplingMode::SampleHold;
    long firstStep = 0;         // F: steps simulated before the first stored one
    long steps = 1;             // S: steps stored and drawn
    int segmentsPerPhase = 3;   // Q ("none" only)
    Extended phaseSeconds = 0;  // Tph = 1/(P fs)
};

// The program's plot arrays; `last` is the index of the last stored point, -1 when empty.
struct TransientArrays {
    double* time = nullptr;
    double* input = nullptr;
    double* output = nullptr;
    int last = -1;
    int capacity = TransientPoints;  // points each array holds
};

struct TransientHooks {
    // Points first..last have just been stored (called only when a step stored points).
    std::function<void(int first)> pointsStored;
    // Asked after every step; true stops the simulation (a key waiting).
    std::function<bool()> interrupted;
};

// Appends the points of one stored step at time t = n Tph unless they would pass the arrays'
// capacity:
//   "sample/hold"  (t, u, y), (t + Tph, u, y)                      a staircase
//   "impulse"      (t, u, y), (t, u, 0), (t + Tph, u, 0)           a spike at the instant
//   "none"         (tq, u(tq), (u(tq) - u) c + y), tq = (n + q/Q) Tph, q = 0..Q
// u and y are the step's sampled input and output, c the phase's feed-through.
void AppendStepPoints(const TransientSettings& settings, long n, Extended sampledInput,
                      Extended output, Extended feedThrough, const InputSignal& signal,
                      TransientArrays& arrays);

// Runs from rest at t = 0 for F + S phase steps, or until `interrupted`; the first F steps
// are computed but not stored. At step n (phase k = n mod P + 1) the input is sampled at t
// ("none": at t + Tph) and
//   y[n] = sum over the phase's numerators, l = 0..deg:  c_l u[l P + n + shift - nD P]
//        - sum over l = 0..nD - 1:                       d_l y[l P + n - nD P]
// with terms of negative index dropped, and numerator terms that would read ahead of n
// (a record not causal for this denominator) dropped too. Returns the steps simulated.
long SimulateTransient(const TransientSystem& system, const TransientSettings& settings,
                       const InputSignal& signal, TransientArrays& arrays,
                       const TransientHooks& hooks);

// The clock phase 1..P of stored point `index`, from the step it belongs to counted from
// t = 0 (the first stored step is step F).
int PhaseOfPoint(long firstStep, int index, int pointsPerStep, int phases);
