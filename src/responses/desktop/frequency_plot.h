// The frequency-response plot: its state for the whole run, the sweep command that evaluates
// and draws the curves on the desktop canvas, and the points where the deviation bands and
// the stored reference curves join the sweep.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/frequency_transforms.h"
#include "responses/frequency_response.h"
#include "responses/response_options.h"
#include "shell/program.h"
#include "ui/widget.h"

struct FrequencyResponsePlot {
    // The sweep's working arrays, points 0..sweep.validCount valid.
    CurveArray frequency{}, gain{}, phase{}, delay{};
    CurveArray gainDeviation{}, phaseDeviation{};
    SweepCounters sweep;  // valid count and point index
    int cursorIndex = 0;
    int cursorColumn = -100;   // off the canvas until the first cursor update
    bool deviationOn = false;  // decided at the start of every sweep
    // The bands' combination and V, read with the form at the start of every sweep; none
    // when the sweep has no bands.
    std::optional<DeviationSettings> deviations;
    PlotTransforms transforms;  // of the last sweep
    bool showPhase = true;
    bool showDelay = true;
    bool retainOldPlot = false;
    std::array<int, 6> savedColors{1, 1, 1, 1, 1, 1};  // the "C" key's saved c1..c6
    long evaluatedPoints = 0;  // points of the current curve computed, not redrawn

    ZoomRectangle zoom;
};

FrequencyResponsePlot& FrequencyPlot();
void ResetFrequencyPlot();  // a fresh instance, for tests

// Where later parts of the program join the sweep. Empty members mean "not present": no
// deviation bands and no reference curves are drawn.
struct FrequencyPlotExtensions {
    // The deviation step at point i of the current curve, after its gain, phase and delay.
    // Store mode fills gainDeviation[i] and phaseDeviation[i] of the sweep arrays; list mode
    // (listOnly) lists instead and stores nothing.
    std::function<void(const ResponseCurve& curve, const ResponsePoint& point, int i,
                       bool listOnly)>
        deviationStep;
    // Stored reference curves, k = 1..referenceCount(), oldest first.
    std::function<int()> referenceCount;
    std::function<ResponseCurve(int k)> reference;
    // Keys of the plot that belong to the sensitivity and output-spectrum commands.
    std::function<void()> listSensitivities;  // "S"
    std::function<void()> plotSpectrum;       // "E"
    std::function<void()> listSpectrum;       // "W"
};

FrequencyPlotExtensions& FrequencyExtensions();

// The current curve: the transfer numerator, the store's denominator, the circuit's phase
// count, the "Sampling mode" field and the program's sweep arrays.
ResponseCurve CurrentCurve();
SweepUnits CurrentSweepUnits();
// Whether the gain deviation has the listed gain sensitivities taken off: "Gain discount" is
// chosen and a listing has been made.
bool GainSensitivitiesDiscounted();
// The frequency, gain and delay ranges of the Frequency Response Parameters form.
FrequencyRanges FrequencyRangesFromForm();

// The "Plot" button of the Frequency Response Parameters form, the redraw of the canvas and
// the plot's own keys. invoker is the widget that called, or nullptr.
void PlotFrequencyResponse(Widget* invoker);

struct CurveColors {
    int gain = 0, phase = 0, delay = 0;
};

// What a point of a curve is for: drawn; drawn with the deviation step and bands of the
// sweep; or the sensitivities at it listed, nothing stored or drawn.
enum class PointMode { Plot, PlotWithDeviations, ListSensitivities };

// Evaluates (unless already in the arrays) and draws point i of one curve at frequency f.
void EvaluateResponsePoint(ResponseCurve& curve, int i, Extended f, const CurveColors& colors,
                           const SweepUnits& units, PointMode mode);

// Draws the segments from point i - 1 to point i of one curve, with the bands of these
// deviation settings when there are any.
void DrawResponseSegments(const ResponseCurve& curve, int i, const CurveColors& colors,
                          const std::optional<DeviationSettings>& deviations);
