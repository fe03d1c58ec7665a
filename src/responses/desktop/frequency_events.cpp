// The event procedure of the frequency-response canvas.
#include "responses/desktop/frequency_events.h"

#include <cctype>
#include <cmath>

#include "base/number_text.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/frequency_keys.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/plot_pointer.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/events.h"
#include "ui/toolkit.h"

namespace {

// Turns keys and pointer actions on the frequency-response canvas into changes of the plot. Range
// keys and finished zoom drags start from the ranges in the form and write the new ones back
// before the curves are computed or drawn again. Other keys flip display settings and redraw, or
// call optional extensions. Arrow keys and shifted clicks move a shared cursor index, from which
// the cursor line, the readout, the gain box and the spectrum form's frequency are taken.
void RangesToForm(const FrequencyRanges& r, bool logScale) {
    FrequencyResponseForm& form = Forms().frequency;
    form.minimumFrequency->realValue = r.fmin;
    form.maximumFrequency->realValue = r.fmax;
    form.minimumGain->realValue = r.gmin;
    form.maximumGain->realValue = r.gmax;
    ChooseValue(*form.scale, fields::Scale,
                logScale ? FrequencyScale::Log : FrequencyScale::Linear);
}

// Every point evaluated again.
void Recompute() {
    // Clearing the flag is all that sets this apart from Redraw, which makes the same plot call
    // with the flag still set.
    Validity().frequencyValid = false;
    PlotFrequencyResponse(nullptr);
}

// The points up to the valid count drawn from the arrays.
void Redraw() {
    PlotFrequencyResponse(nullptr);
}

void NotYetAvailable() {
    WriteMessage("* Not implemented");
}

void SwapCanvasColors(Widget* canvas) {
    // A canvas that does not exist is passed over, so the caller can hand in all three without
    // checking.
    if (!canvas) return;
    std::swap(canvas->foreColor, canvas->backColor);
}

// "C": all curves in the canvas foreground colour, and back.
void ToggleMonochrome(const Widget& canvas) {
    FrequencyResponsePlot& plot = FrequencyPlot();
    auto& colors = Program().PlotColors;
    // Colour 2 tells which state the plot is in. If it differs from the foreground, the colours
    // are saved and then overwritten, in that order; after the fill it is equal, so the next press
    // restores the saved set.
    if (colors[2] != canvas.foreColor) {
        plot.savedColors = colors;
        colors.fill(canvas.foreColor);
    } else {
        colors = plot.savedColors;
    }
}

// "I": light curves on dark, or dark on light.
void InvertColors() {
    ProgramState& program = Program();
    SwapCanvasColors(program.FrequencyCanvas);
    SwapCanvasColors(program.TransientCanvas);
    SwapCanvasColors(program.PolesZerosCanvas);
    const int maximum = raster::getmaxcolor();
    // Mirrors each colour number within the range: with a maximum of 15, colour 14 becomes 1. A
    // second press gives the old numbers back, as does swapping the canvas colours twice.
    for (int& c : program.PlotColors) c = maximum - c;
}

// "V": the linear gain at the cursor, in a box on the gain curve.
void ShowGainBox() {
    const FrequencyResponsePlot& plot = FrequencyPlot();
    const double gainDb = FrequencyPlot().gain[plot.cursorIndex];
    const int y = plot.transforms.GainY(gainDb);
    // Screen rows grow downwards, so a gain below the plotted range falls at or under the bottom
    // edge and gets no box.
    if (y >= plot.transforms.bottom) return;
    raster::setfillstyle(raster::SolidFill, PlotColor(6));
    raster::bar(plot.cursorColumn + 1, y, plot.cursorColumn + 58, y + 8);
    raster::setcolor(0);
    // Converts decibels to a ratio: 20 dB shows as 10, and -6 dB as about 0.501.
    raster::outtextxy(plot.cursorColumn + 2, y + 1,
                      FittedRealText(std::pow(10.0, gainDb / 20), 7, 4));
}

void HandleKey(Widget& canvas, int code) {
    FrequencyResponsePlot& plot = FrequencyPlot();
    RangeKeyInput input;
    input.key = std::toupper(code);
    // A code of 0 announces a special key whose scan code follows as a second read. It must be
    // fetched before the range keys are tried, since some of them may be told apart only by it.
    if (code == 0) input.scan = ReadKey();
    // Working copies: the form is changed only if the key turns out to be a range key.
    FrequencyRanges ranges = FrequencyRangesFromForm();
    bool logScale = ScaleIsLog();
    switch (ApplyRangeKey(input, ranges, logScale)) {
        case RangeKeyEffect::Recompute:
            RangesToForm(ranges, logScale);
            Recompute();
            return;
        case RangeKeyEffect::Redraw:
            RangesToForm(ranges, logScale);
            Redraw();
            return;
        case RangeKeyEffect::NotARangeKey:
            break;
    }
    if (code == 0) {
        if (input.scan == platform::scan::Left && plot.cursorIndex >= 1) --plot.cursorIndex;
        // Stops at pointIndex: with 100 there, a cursor at 99 can still move to 100 but no
        // further. On the left it stops at 0.
        if (input.scan == platform::scan::Right && plot.cursorIndex <= plot.sweep.pointIndex - 1)
            ++plot.cursorIndex;
        // Special keys without a meaning here end up in this call too and merely refresh the
        // cursor and its readout.
        UpdateFrequencyCursor(canvas);
        return;
    }
    FrequencyPlotExtensions& extensions = FrequencyExtensions();
    switch (input.key) {
        case 'G':
            GridFlag() = !GridFlag();
            Redraw();
            return;
        case 'F':
            plot.showPhase = !plot.showPhase;
            Redraw();
            return;
        case 'T':
            plot.showDelay = !plot.showDelay;
            Redraw();
            return;
        case 'C':
            ToggleMonochrome(canvas);
            Redraw();
            return;
        case 'I':
            InvertColors();
            Redraw();
            return;
        case 'X':
            plot.retainOldPlot = !plot.retainOldPlot;
            // Only the setting changes now; it is not followed by a redraw.
            WriteMessage(plot.retainOldPlot ? "New plot retains old plot"
                                            : "New plot erases old plot");
            return;
        case 'V':
            ShowGainBox();
            return;
        case 'S':
            // Three outcomes: without the extension a notice, with it and computed deviations the
            // list, and with it but no deviations just a refreshed cursor.
            if (!extensions.listSensitivities)
                NotYetAvailable();
            else if (plot.deviationOn)
                extensions.listSensitivities();
            else
                UpdateFrequencyCursor(canvas);
            return;
        case 'E':
            if (extensions.plotSpectrum)
                extensions.plotSpectrum();
            else
                NotYetAvailable();
            return;
        case 'W':
            if (extensions.listSpectrum)
                extensions.listSpectrum();
            else
                NotYetAvailable();
            return;
        default:
            UpdateFrequencyCursor(canvas);
            return;
    }
}

void HandlePointer(Widget& canvas) {
    ToolkitState& toolkit = Toolkit();
    FrequencyResponsePlot& plot = FrequencyPlot();
    ZoomRectangle& zoom = plot.zoom;
    const int x = toolkit.EventX, y = toolkit.EventY;
    const PlotTransforms& t = plot.transforms;
    // A shifted press places the cursor and returns at once, so it never starts a zoom rectangle.
    if (toolkit.EventButtons == ShiftedPressButtons) {
        plot.cursorIndex = PointAtX(t, x, plot.sweep.validCount);
        UpdateFrequencyCursor(canvas);
        return;
    }
    switch (FollowZoomDrag(zoom, toolkit.EventCode, toolkit.EventButtons, x, y)) {
        case ZoomDrag::Zoomed: {
            FrequencyRanges ranges = FrequencyRangesFromForm();
            // An empty range has no scale to read the rectangle with: it stays.
            if (t.a != 0) {
                ranges.fmin = t.FrequencyAtX(zoom.x1);
                ranges.fmax = t.FrequencyAtX(zoom.x2);
            }
            if (t.kg != 0) {
                // The lower edge y2 gives the smaller gain because rows are counted from the top.
                ranges.gmin = t.GainAtY(zoom.y2);
                ranges.gmax = t.GainAtY(zoom.y1);
            }
            // Both ranges are read off the rectangle before this point, while the transforms still
            // belong to the plot it was drawn on.
            RangesToForm(ranges, ScaleIsLog());
            Recompute();
            return;
        }
        case ZoomDrag::Interrupted:
            Recompute();
            return;
        // These stages of a drag leave the ranges alone, so nothing is computed until the
        // rectangle is complete.
        case ZoomDrag::None:
        case ZoomDrag::Started:
        case ZoomDrag::Moved:
        case ZoomDrag::Released:
            return;
    }
}

}  // namespace

void FrequencyResponseEvent(Widget& canvas) {
    // Without a valid response there are no points for the cursor or the readout to refer to, so
    // the event is dropped.
    if (!Validity().frequencyValid) return;
    const int code = Toolkit().EventCode;
    // Key and pointer events share one code field; a value outside 0..LastKeyCode is taken as a
    // pointer event.
    if (code >= 0 && code <= LastKeyCode)
        HandleKey(canvas, code);
    else
        HandlePointer(canvas);
}

// Moves the cursor line to the current index and rewrites the readout above the plot. Callers set
// cursorIndex first; cursorColumn still holds the old position and is updated here.
void UpdateFrequencyCursor(Widget& canvas) {
    FrequencyResponsePlot& plot = FrequencyPlot();
    const PlotTransforms& t = plot.transforms;
    const int index = plot.cursorIndex;

    raster::setwritemode(raster::XorPut);
    raster::setcolor(Toolkit().settings.ActiveFaceColor);
    // Drawing a second time with XOR restores the pixels under the old line, so this must come
    // before cursorColumn changes and must use the same colour and length as when it was drawn.
    raster::line(plot.cursorColumn, 18, plot.cursorColumn, t.bottom);
    plot.cursorColumn = t.PointX(index);
    raster::line(plot.cursorColumn, 18, plot.cursorColumn, t.bottom);
    // Back to plain drawing, or the readout and later curves would be combined with what is on the
    // screen.
    raster::setwritemode(raster::CopyPut);

    raster::setfillstyle(raster::SolidFill, canvas.backColor);
    // Clears rows 0 to 17 only; the cursor line begins at row 18 and is not damaged.
    raster::bar(0, 0, canvas.width, 17);
    raster::moveto(1, 1);
    raster::setcolor(PlotColor(1));
    raster::outtext("Fr:" + FittedRealText(FrequencyPlot().frequency[index], 10, 4));
    raster::outtext(" Ga:" + FittedRealText(FrequencyPlot().gain[index], 10, 4));
    raster::outtext(" Ph:" + FittedRealText(FrequencyPlot().phase[index], 9, 4));
    raster::outtext(" Tg:" + RealToText(FrequencyPlot().delay[index], 9, -1));

    SpectrumForm& spectrum = Forms().spectrum;
    // An open spectrum form is closed before its input frequency changes, so it does not stay up
    // with the previous cursor's value.
    if (spectrum.window->isOpen) CloseWindow(*spectrum.window);
    spectrum.inputFrequency->realValue = FrequencyPlot().frequency[index];

    // The deviation arrays are read only when the sweep was set to compute them.
    if (!plot.deviationOn) return;
    const FormSet& forms = Forms();
    // As in the report table, the variability is applied on display: 0.2 dB stored with a
    // variability of 5 reads as 1.
    const Extended v = forms.sensitivity.variability->realValue;
    std::string text =
        " Dg:" +
        FittedRealText(static_cast<double>(v * FrequencyPlot().gainDeviation[index]), 10, 4);
    if (GainSensitivitiesDiscounted()) text += " (desc)";
    text += " Dp:" +
            FittedRealText(static_cast<double>(v * FrequencyPlot().phaseDeviation[index]), 9, 4);
    raster::setcolor(PlotColor(2));
    // The second readout line starts at row 9, inside the strip cleared above, so old text does
    // not show through.
    raster::moveto(105, 9);
    raster::outtext(text);
}
