// The text of the report file: the header and the three contents, built from plain data.
// Every line ends with CR LF. Nothing here reads a form, a flag or a file.
#pragma once

#include <string>

#include "base/extended.h"
#include "base/form_fields.h"
#include "base/vocabulary.h"
#include "platform/clock.h"
#include "responses/noise_result.h"

// "; Settling: finite, Ron=... ohm, Tph=... s", the tables' addition in finite mode.
std::string SettlingHeaderText(Extended switchOnResistance, Extended phaseSeconds);

std::string ReportHeaderText(const platform::DateTime& now, const std::string& circuitName,
                             int nodeCount, int phaseCount);

// The last frequency response: the heading's settings and points 0..lastPoint of the arrays.
struct FrequencyTable {
    std::string numeratorLabel;
    Extended samplingFrequencyHz = 1;
    std::string samplingMode;  // the item text of "Sampling mode"
    bool deviation = false;    // the sweep computed deviation bands
    bool statistic = true;     // statistical, otherwise deterministic deviation
    bool gainDiscounted = false;
    Extended variability = 0;
    bool hertz = false;  // frequencies in Hz, otherwise in rad/s
    int lastPoint = -1;
    const double* frequency = nullptr;
    const double* gain = nullptr;
    const double* phase = nullptr;
    const double* delay = nullptr;
    const double* gainDeviation = nullptr;  // read only with deviation
    const double* phaseDeviation = nullptr;
    std::string settling;  // SettlingHeaderText in finite mode, else empty
};
std::string FrequencyTableText(const FrequencyTable& table);

// The items of the "Input" choice.

// The last transient response: the input description and points 0..lastPoint of the arrays.
struct TransientTable {
    Extended amplitude = 1;
    SignalKind input = SignalKind::Step;
    Extended sinFrequencyHz = 0;
    Extended sinPhaseDegrees = 0;
    std::string inputFile;  // named for a file input
    std::string numeratorLabel;
    Extended samplingFrequencyHz = 1;
    int lastPoint = -1;
    const double* time = nullptr;
    const double* inputVoltage = nullptr;
    const double* outputVoltage = nullptr;
    std::string settling;  // SettlingHeaderText in finite mode, else empty
};
std::string TransientTableText(const TransientTable& table);

// The last noise analysis: the heading's settings, one row per point and, with contributions,
// the elements after the rows.
struct NoiseTable {
    std::string numeratorLabel;
    Extended samplingFrequencyHz = 1;
    std::string samplingMode;  // the item text of "Sampling mode"
    Extended temperature = fields::Temperature.value;
    bool hertz = false;  // frequencies in Hz, otherwise in rad/s
    bool contributions = false;
    const NoiseResult* result = nullptr;
};
std::string NoiseTableText(const NoiseTable& table);

// The message log's text as stored, after a heading; no line end is added after it.
std::string MessagesText(const std::string& logText);
