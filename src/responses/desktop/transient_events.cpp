// The event procedure of the transient-response canvas, and its cursor.
#include <algorithm>
#include <cctype>
#include <limits>

#include "base/number_text.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/transient_keys.h"
#include "responses/desktop/transient_plot.h"
#include "shell/forms.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/events.h"
#include "ui/toolkit.h"

namespace {

// Turns keys and shifted presses on the transient canvas into new ranges, a grid switch or a
// cursor move. Range keys travel through the form: its fields are read, changed by
// ApplyTransientRangeKey and written back, because the simulation takes its settings from there.
// Cursor moves only change cursorIndex in the shared plot state, and UpdateTransientCursor then
// redraws the line and the readout from the stored points.
std::int16_t FieldInteger(long value) {
    // Symmetric limits: 40000 becomes 32767 and -40000 becomes -32767, so the narrowing cast
    // cannot wrap.
    constexpr long Limit = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(value, -Limit, Limit));
}

TransientRanges RangesFromForm() {
    const TransientForm& form = Forms().transient;
    TransientRanges r;
    r.firstStep = form.firstPhaseStep->intValue;
    r.steps = form.phaseSteps->intValue;
    r.vmin = form.minimumVoltage->realValue;
    r.vmax = form.maximumVoltage->realValue;
    return r;
}

// Out-of-range steps are written as they are: the next simulation brings them back.
void RangesToForm(const TransientRanges& r) {
    TransientForm& form = Forms().transient;
    form.firstPhaseStep->intValue = FieldInteger(r.firstStep);
    form.phaseSteps->intValue = FieldInteger(r.steps);
    form.minimumVoltage->realValue = r.vmin;
    form.maximumVoltage->realValue = r.vmax;
}

void Simulate() {
    PlotTransientResponse(nullptr);
}

void HandleKey(Widget& canvas, int code) {
    TransientResponsePlot& plot = TransientPlot();
    const int key = std::toupper(code);
    // Code 0 announces an extended key whose scan code needs a second read, done once here for
    // both the range table and the cursor keys.
    const int scan = code == 0 ? ReadKey() : 0;
    TransientRanges ranges = RangesFromForm();
    switch (ApplyTransientRangeKey(key, scan, ranges)) {
        case TransientKeyEffect::ClearAndSimulate:
            RangesToForm(ranges);
            // Set again only when a simulation runs to its end; if it is refused, the flag stays
            // false and TransientResponseEvent ignores further input.
            Validity().transientValid = false;
            Simulate();
            return;
        case TransientKeyEffect::Simulate:
            RangesToForm(ranges);
            Simulate();
            return;
        case TransientKeyEffect::NotARangeKey:
            break;
    }
    if (key == 'G') {
        GridFlag() = !GridFlag();
        Simulate();
        return;
    }
    // The two tests keep the index within 0..last, and with no stored point neither key moves it.
    if (code == 0 && scan == platform::scan::Left && plot.cursorIndex >= 1) --plot.cursorIndex;
    if (code == 0 && scan == platform::scan::Right && plot.cursorIndex <= plot.last - 1)
        ++plot.cursorIndex;
    UpdateTransientCursor(canvas);
}

void HandlePointer(Widget& canvas) {
    const ToolkitState& toolkit = Toolkit();
    if (toolkit.EventButtons != ShiftedPressButtons) return;
    TransientResponsePlot& plot = TransientPlot();
    const Extended step = plot.transforms.TimeAtX(toolkit.EventX) * plot.stepsPerSecond;
    // At 2000 steps per second, 0.005 s is step 10; with first step 4 and 2 points per step the
    // index is 12.
    const int index = NearestInt(static_cast<double>((step - plot.firstStep) * plot.pointsPerStep));
    // The lower bound is applied last, so an empty run (last = -1) gives 0 and not -1.
    plot.cursorIndex = std::max(std::min(index, plot.last), 0);
    UpdateTransientCursor(canvas);
}

}  // namespace

void TransientResponseEvent(Widget& canvas) {
    if (!Validity().transientValid) return;
    const int code = Toolkit().EventCode;
    if (code >= 0 && code <= LastKeyCode)
        HandleKey(canvas, code);
    else
        HandlePointer(canvas);
}

void UpdateTransientCursor(Widget& canvas) {
    ProgramState& program = Program();
    TransientResponsePlot& plot = TransientPlot();
    // A run stopped before its first stored step has no point to show.
    if (plot.last < 0) return;
    const TransientTransforms& t = plot.transforms;
    // Not checked here: the key and pointer handlers keep it within 0..last.
    const int index = plot.cursorIndex;

    raster::setwritemode(raster::XorPut);
    raster::setcolor(Toolkit().settings.ActiveFaceColor);
    // A second XOR at the old column erases the line and restores the curves beneath it, so
    // cursorColumn must still hold the column last drawn.
    raster::line(plot.cursorColumn, PlotTop, plot.cursorColumn, t.bottom);
    plot.cursorColumn = t.TimeX(TransientPlot().time[index]);
    raster::line(plot.cursorColumn, PlotTop, plot.cursorColumn, t.bottom);
    // Left in XOR mode, later drawing would invert pixels instead of replacing them.
    raster::setwritemode(raster::CopyPut);

    raster::setfillstyle(raster::SolidFill, canvas.backColor);
    raster::bar(0, 0, canvas.width, 17);
    raster::moveto(1, 1);
    raster::setcolor(program.PlotColors[0]);
    raster::outtext("t:" + FittedRealText(TransientPlot().time[index], 9, 5));
    raster::outtext(
        " p:" + IntToText(PhaseOfPoint(plot.firstStep, index, plot.pointsPerStep, plot.phases)));
    raster::outtext(" Vo:" + FittedRealText(TransientPlot().outputVoltage[index], 8, 5));
    raster::outtext(" Vi:" + FittedRealText(TransientPlot().inputVoltage[index], 8, 5));
}
