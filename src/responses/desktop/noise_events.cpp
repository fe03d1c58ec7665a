// The event procedure of the "Noise" canvas: the frequency keys and the zoom rectangle change
// the Frequency Response Parameters form as in the frequency-response plot; the density range
// is the plot's own.
//
//   L R A > . < ,     the frequency keys                                   recompute
//   + - Up Down       the density range, as the gain range there           redraw
//   G                 toggle the grid                                      redraw
//   Left Right        cursor one point left or right                       cursor update
//   shifted press     cursor to the nearest point                          cursor update
//   left press, drag  zoom rectangle: frequency and density range          recompute
//   any other key     cursor update
#include <cctype>
#include <cmath>

#include "base/number_text.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/frequency_keys.h"
#include "responses/desktop/noise_plot.h"
#include "responses/desktop/plot_pointer.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/events.h"
#include "ui/toolkit.h"

namespace {

// The frequency range of the form with the density range of the last drawing.
FrequencyRanges CurrentRanges() {
    const FrequencyResponseForm& form = Forms().frequency;
    const PlotTransforms& t = NoisePlot().transforms;
    FrequencyRanges r;
    r.fmin = form.minimumFrequency->realValue;
    r.fmax = form.maximumFrequency->realValue;
    if (t.kg != 0) {
        r.gmin = t.GainAtY(t.bottom);
        r.gmax = t.GainAtY(PlotTop);
    }
    return r;
}

// A changed frequency range is a frequency change: the frequency response and the noise are
// computed again.
void FrequenciesToForm(const FrequencyRanges& r, bool logScale) {
    FrequencyResponseForm& form = Forms().frequency;
    form.minimumFrequency->realValue = r.fmin;
    form.maximumFrequency->realValue = r.fmax;
    ChooseValue(*form.scale, fields::Scale,
                logScale ? FrequencyScale::Log : FrequencyScale::Linear);
    FrequencyChange();
}

void HandleKey(Widget& canvas, int code) {
    NoisePlotState& plot = NoisePlot();
    RangeKeyInput input;
    input.key = std::toupper(code);
    if (code == 0) input.scan = ReadKey();
    FrequencyRanges ranges = CurrentRanges();
    bool logScale = ScaleIsLog();
    switch (ApplyRangeKey(input, ranges, logScale)) {
        case RangeKeyEffect::Recompute:
            FrequenciesToForm(ranges, logScale);
            PlotNoise(nullptr);
            return;
        case RangeKeyEffect::Redraw:
            plot.zoomedRange = std::make_pair(ranges.gmin, ranges.gmax);
            PlotNoise(nullptr);
            return;
        case RangeKeyEffect::NotARangeKey:
            break;
    }
    if (code == 0) {
        const int last = static_cast<int>(plot.result.frequency.size()) - 1;
        if (input.scan == platform::scan::Left && plot.cursorIndex >= 1) --plot.cursorIndex;
        if (input.scan == platform::scan::Right && plot.cursorIndex < last) ++plot.cursorIndex;
    } else if (input.key == 'G') {
        GridFlag() = !GridFlag();
        PlotNoise(nullptr);
        return;
    }
    UpdateNoiseCursor(canvas);
}

void HandlePointer(Widget& canvas) {
    ToolkitState& toolkit = Toolkit();
    NoisePlotState& plot = NoisePlot();
    ZoomRectangle& zoom = plot.zoom;
    const int x = toolkit.EventX, y = toolkit.EventY;
    const PlotTransforms& t = plot.transforms;
    if (toolkit.EventButtons == ShiftedPressButtons) {
        plot.cursorIndex = PointAtX(t, x, static_cast<int>(plot.result.frequency.size()) - 1);
        UpdateNoiseCursor(canvas);
        return;
    }
    switch (FollowZoomDrag(zoom, toolkit.EventCode, toolkit.EventButtons, x, y)) {
        case ZoomDrag::Zoomed: {
            FrequencyRanges ranges = CurrentRanges();
            // An empty range has no scale to read the rectangle with: it stays.
            if (t.a != 0) {
                ranges.fmin = t.FrequencyAtX(zoom.x1);
                ranges.fmax = t.FrequencyAtX(zoom.x2);
            }
            if (t.kg != 0)
                plot.zoomedRange = std::make_pair(t.GainAtY(zoom.y2), t.GainAtY(zoom.y1));
            FrequenciesToForm(ranges, ScaleIsLog());
            PlotNoise(nullptr);
            return;
        }
        case ZoomDrag::Interrupted:
            PlotNoise(nullptr);
            return;
        case ZoomDrag::None:
        case ZoomDrag::Started:
        case ZoomDrag::Moved:
        case ZoomDrag::Released:
            return;
    }
}

}  // namespace

void NoiseEvent(Widget& canvas) {
    if (!Validity().noiseValid || NoisePlot().result.frequency.empty()) return;
    const int code = Toolkit().EventCode;
    if (code >= 0 && code <= LastKeyCode)
        HandleKey(canvas, code);
    else
        HandlePointer(canvas);
}

void UpdateNoiseCursor(Widget& canvas) {
    NoisePlotState& plot = NoisePlot();
    const PlotTransforms& t = plot.transforms;

    raster::setwritemode(raster::XorPut);
    raster::setcolor(Toolkit().settings.ActiveFaceColor);
    raster::line(plot.cursorColumn, 18, plot.cursorColumn, t.bottom);
    plot.cursorColumn = t.PointX(plot.cursorIndex);
    raster::line(plot.cursorColumn, 18, plot.cursorColumn, t.bottom);
    raster::setwritemode(raster::CopyPut);

    const NoiseReadout readout = NoiseReadoutAt(plot.cursorIndex);
    raster::setfillstyle(raster::SolidFill, canvas.backColor);
    raster::bar(0, 0, canvas.width, 17);
    raster::setcolor(PlotColor(1));
    raster::outtextxy(1, 1, readout.density);
    raster::moveto(1, 9);
    raster::outtext(readout.rms);
    raster::setcolor(PlotColor(2));
    raster::outtext(readout.input);
}

// Two lines of at most 38 characters (the canvas of the window as created).
NoiseReadout NoiseReadoutAt(int index) {
    const NoisePlotState& plot = NoisePlot();
    const NoiseResult& r = plot.result;
    const auto i = static_cast<std::size_t>(index);
    NoiseReadout readout;
    readout.density = "Fr:" + FittedRealText(r.frequency[i], 10, 4) +
                      " N:" + RealToText(r.asd[i], 11, -1) +
                      FittedRealText(plot.outputDb[i], 7, 1) + "dB";
    readout.rms = "rms:" + RealToText(r.rms[i], 11, -1);
    if (i < plot.inputDb.size() && plot.inputDb[i])
        readout.input = " In" + RealToText(std::sqrt(*r.psdInput[i]), 11, -1) +
                        FittedRealText(*plot.inputDb[i], 7, 1) + "dB";
    return readout;
}
