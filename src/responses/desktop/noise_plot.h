// The noise plot: its state for the whole run, the command behind the Noise Parameters form's
// "Plot" and "List" and the main menu's "noise", and the canvas of the "Noise" window that
// draws the output noise density (and the input-referred one) in dB re 1 V/sqrt(Hz).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/frequency_transforms.h"
#include "responses/noise_result.h"
#include "responses/response_options.h"
#include "ui/widget.h"

struct NoisePlotState {
    NoiseResult result;            // of the last analysis; valid while Validity().noiseValid
    std::vector<double> outputDb;  // 20 log10 of asd per point
    // 20 log10 of the input-referred density per point; none where it is undefined. Empty
    // when "Input referred" was "no" or the numerator has no input.
    std::vector<std::optional<double>> inputDb;
    FrequencyUnit unit = FrequencyUnit::RadiansPerSecond;  // of the frequencies
    // The density range the zoom rectangle chose; none: the curves' own range, rounded out to
    // 10 dB. The "Plot" button goes back to the curves' range.
    std::optional<std::pair<Extended, Extended>> zoomedRange;
    PlotTransforms transforms;  // of the last drawing; "gain" is the density in dB
    int cursorIndex = 0;
    int cursorColumn = -100;  // off the canvas until the first cursor update
    ZoomRectangle zoom;
};

NoisePlotState& NoisePlot();
void ResetNoisePlot();  // a fresh instance, for tests

// A stored output density, points 0..last, drawn under the current curves.
struct NoiseCurve {
    int last = -1;
    const double* frequency = nullptr;
    const double* densityDb = nullptr;
};
// Stored curves k = 1..referenceCount(), oldest first. Empty members: none stored.
struct NoisePlotExtensions {
    std::function<int()> referenceCount;
    std::function<NoiseCurve(int k)> reference;
};
NoisePlotExtensions& NoiseExtensions();

// Why the noise cannot be computed now, as the message to write ("* ..."); empty: it can.
// The adjoint network is refused as the output spectrum refuses it.
std::string NoiseCommandProblem();
// The main menu's "noise": the Noise Parameters form, unless refused.
void OpenNoiseForm();
// "Plot": opens (or brings to the front) the "Noise" window and draws it.
void PlotNoiseButton();
// The draw procedure of the canvas and the redraw of its keys. invoker is the canvas when
// the window draws itself, otherwise nullptr: then a missing analysis is written.
void PlotNoise(Widget* invoker);
// "List": the variances, the integrated rms, the notices and the contributions.
void ListNoise();
// The event procedure of the canvas: L, R, A, G, the cursor keys, the shifted press and the
// zoom rectangle.
void NoiseEvent(Widget& canvas);
void UpdateNoiseCursor(Widget& canvas);

// The cursor readout at point index of the last result: the frequency and the output density
// in V/sqrt(Hz) and dB; the rms integrated from the first point to this one, in V; and the
// input-referred density when it is drawn (otherwise empty), in the second colour.
struct NoiseReadout {
    std::string density, rms, input;
};
NoiseReadout NoiseReadoutAt(int index);

// Computes the noise of the current parameters unless the result is still valid; false
// (after writing why) when it cannot be had.
bool EnsureNoiseResult();
