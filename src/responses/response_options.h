// The options of the responses as plain values: the sweep, its deviation bands and the
// transient. The desktop reads its forms into these, the engine takes them from its clients;
// the defaults are the forms' defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/extended.h"
#include "base/form_fields.h"
#include "base/vocabulary.h"

// The Sensitivity Analysis Parameters form's combination fields.
struct DeviationSettings {
    Combination combination = DefaultValue<Combination>(fields::Deviation);  // "Deviation"
    Extended variability = fields::Variability.value;                        // "Variability"
};

// The Frequency Response Parameters form and the sampling fields.
struct SweepOptions {
    Extended fmin = fields::MinimumFrequency.value;                      // "Minimum frequency"
    Extended fmax = fields::MaximumFrequency.value;                      // "Maximum frequency"
    int segments = static_cast<int>(fields::Segments.Integer());         // "Segments"
    FrequencyScale scale = DefaultValue<FrequencyScale>(fields::Scale);  // "Scale"
    FrequencyUnit unit = DefaultValue<FrequencyUnit>(fields::Unit);      // "Frequency unit"
    Extended samplingFrequencyHz = fields::SamplingFrequency.value;  // "Sampling frequency (Hz)"
    SamplingMode sampling = DefaultValue<SamplingMode>(fields::Sampling);  // "Sampling mode"
    // The deviation bands of the sensitivity selection; none: no bands.
    std::optional<DeviationSettings> deviations;
    // Also the exact group delay (the engine's SweepResult::exactDelaySeconds), one more pass
    // over N per point; without it the vector holds NaN.
    bool exactDelay = true;
};

struct SignalPoint {
    Extended timeSeconds = 0;
    Extended value = 0;
};

// The Transient Response Parameters form and the sampling fields.
struct TransientOptions {
    long firstStep = fields::FirstPhaseStep.Integer();  // "First phase step"
    long steps = fields::PhaseSteps.Integer();          // "Phase steps"
    int segmentsPerPhase =
        static_cast<int>(fields::SegmentsPerPhase.Integer());    // "Segments/phase"
    SignalKind input = DefaultValue<SignalKind>(fields::Input);  // "Input"
    Extended amplitude = fields::Amplitude.value;                // "Amplitude (A)"
    Extended sinFrequencyHz = fields::SinFrequency.value;        // "Sin freq. (Hz)"
    Extended sinPhaseDegrees = fields::SinPhase.value;           // "Sin phase"
    std::string inputFile =
        std::string(fields::InputFile.text);         // "Input file", read when no pairs are given
    std::optional<std::vector<SignalPoint>> signal;  // pairs in memory instead of the file
    std::uint32_t seed = 1;                          // of the noise
    Extended samplingFrequencyHz = fields::SamplingFrequency.value;
    SamplingMode sampling = DefaultValue<SamplingMode>(fields::Sampling);
};
