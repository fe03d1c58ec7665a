// The stored reference curves of the frequency-response, transient-response and noise plots:
// up to four each, saved from the current curve and deleted newest first. Frequency references
// keep the polynomials and settings that produced them, so every later sweep recomputes
// them at its own frequencies; transient and noise references keep their samples.
#pragma once

#include <cstdint>
#include <functional>

#include "base/budget_buffer.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "shell/program.h"

constexpr int MaxReferences = 4;

struct FrequencyReference {
    TransferNumerator numerator;        // a copy, with its degree
    Polynomial denominator;             // coefficients: point into `coefficients`
    BudgetBuffer<double> coefficients;  // a private copy of c_0..c_degree, zero-padded
    std::int16_t phases = 1;
    SamplingMode samplingMode = SamplingMode::SampleHold;
    CurveArray gain{}, phase{}, delay{};  // rewritten by every later sweep
};

struct TransientReference {
    std::int16_t lastPoint = -1;  // index of the last valid point
    CurveArray time{}, output{};
};

// A stored output noise density: points 0..lastPoint.
struct NoiseReference {
    int lastPoint = -1;
    CurveArray frequency{}, densityDb{};
};

// The stacks, 1..count, oldest first.
int FrequencyReferenceCount();
FrequencyReference& FrequencyReferenceAt(int k);
int TransientReferenceCount();
const TransientReference& TransientReferenceAt(int k);
int NoiseReferenceCount();
const NoiseReference& NoiseReferenceAt(int k);

// The curve through which the sweep evaluates and draws reference k.
ResponseCurve FrequencyReferenceCurve(int k);
// Puts the frequency references into the sweep of the frequency-response plot.
void JoinFrequencyReferencesToSweep();

// "save as reference" and "delete reference" of the two plots, with their notices.
void SaveFrequencyReference();
void DeleteFrequencyReference();
void SaveTransientReference();
void DeleteTransientReference();
void SaveNoiseReference();
void DeleteNoiseReference();

// The index of the last point of the transient arrays (-1: none). The transient plot fills
// the source; without one, the arrays count as empty.
std::function<int()>& TransientLastPointSource();
int TransientLastPoint();

// Releases every reference (for tests; the program keeps them for the whole run).
void ClearReferences();
