// The transient-response plot: its state for the whole run, the command that simulates and
// draws on the Transient Response canvas, the "Plot" button, the canvas's event procedure,
// and the point where stored transient curves join the plot.
#pragma once

#include <functional>

#include "base/extended.h"
#include "responses/desktop/transient_transforms.h"
#include "responses/transient_response.h"
#include "shell/program.h"
#include "ui/widget.h"

struct TransientResponsePlot {
    CurveArray time{}, inputVoltage{}, outputVoltage{};  // the simulation's working arrays
    // Index of the last point stored in the time, input and output arrays; -1
    // when none is stored. The report table and the stored curves read the arrays up to it.
    int last = -1;
    int cursorIndex = 0;
    int cursorColumn = -10;  // off the plot until the first cursor update
    // Of the last simulation, for the cursor and the pointer.
    int pointsPerStep = 2;        // r
    long firstStep = 0;           // F
    int phases = 1;               // P
    Extended stepsPerSecond = 2;  // fs P
    TransientTransforms transforms;
    long simulatedSteps = 0;  // steps of the last simulation, interrupted or not
};

TransientResponsePlot& TransientPlot();
void ResetTransientPlot();  // a fresh instance, for tests

// A stored transient curve: its points 0..last.
struct TransientCurve {
    int last = -1;
    const double* time = nullptr;
    const double* output = nullptr;
};

// Stored curves k = 1..referenceCount(), oldest first, drawn under the current one. Empty
// members: none stored.
struct TransientPlotExtensions {
    std::function<int()> referenceCount;
    std::function<TransientCurve(int k)> reference;
};

TransientPlotExtensions& TransientExtensions();

// The "Plot" button of the Transient Response Parameters form.
void PlotTransientButton();
// The transient command: the draw procedure of the canvas, and the redraw of the plot's own
// keys and of other commands. invoker is the widget that called, or nullptr.
void PlotTransientResponse(Widget* invoker);
// The event procedure of the canvas: range keys, grid, cursor keys and the shifted press.
void TransientResponseEvent(Widget& canvas);
void UpdateTransientCursor(Widget& canvas);
