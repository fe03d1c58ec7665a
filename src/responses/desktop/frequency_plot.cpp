// The frequency-response command: the sweep over the frequency range, drawn point by point
// on the desktop canvas together with the stored references.
#include "responses/desktop/frequency_plot.h"

#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "platform/raster.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "responses/desktop/response_forms.h"
#include "responses/response_problems.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

// Keeps one plot state for the whole run and draws the response curves from its arrays.
// PlotFrequencyResponse checks the form, settles the deviation settings and screen transforms, and
// then hands a per-point callback to the sweep. For each point, EvaluateResponsePoint fills the
// arrays or reuses what they hold, and DrawResponseSegments joins the point to the one before it.
// The arrays outlive a sweep, so Validity().frequencyValid and the sweep's valid count decide
// between computing again and only redrawing. The transforms must be set before a segment is
// drawn, because the drawing reads them from the shared state.
FrequencyResponsePlot& FrequencyPlot() {
    static FrequencyResponsePlot plot;
    return plot;
}

// Assigns into the one static object, so references taken earlier from FrequencyPlot() still refer
// to the live state. The extensions and the validity flags are separate and keep their values.
void ResetFrequencyPlot() {
    FrequencyPlot() = FrequencyResponsePlot{};
}

FrequencyPlotExtensions& FrequencyExtensions() {
    static FrequencyPlotExtensions extensions;
    return extensions;
}

ResponseCurve CurrentCurve() {
    ResponseCurve curve;
    curve.numerator = &Transfer();
    curve.denominator = &Store().denominator;
    // A circuit with no phases counted yet is treated as having one, so the curve's phase count is
    // at least 1.
    curve.phases = Circuit().phaseCount > 0 ? Circuit().phaseCount : 1;
    curve.samplingMode = CurrentSamplingMode();
    curve.gain = FrequencyPlot().gain.data();
    curve.phase = FrequencyPlot().phase.data();
    curve.delay = FrequencyPlot().delay.data();
    return curve;
}

bool GainSensitivitiesDiscounted() {
    return Yes(*Forms().sensitivity.gainDiscount, fields::GainDiscount) &&
           Validity().sensitivityListed;
}

FrequencyRanges FrequencyRangesFromForm() {
    const FrequencyResponseForm& form = Forms().frequency;
    FrequencyRanges r;
    r.fmin = form.minimumFrequency->realValue;
    r.fmax = form.maximumFrequency->realValue;
    r.gmin = form.minimumGain->realValue;
    r.gmax = form.maximumGain->realValue;
    r.delayMin = form.minimumDelay->realValue;
    r.delayMax = form.maximumDelay->realValue;
    return r;
}

SweepUnits CurrentSweepUnits() {
    return SweepUnitsOf(SweepOptionsFromForm());
}

namespace {

// Makes the desktop window the top window: every window above it is closed.
void UncoverDesktop(Widget& desktop) {
    // Without this test a closed desktop would never turn up as the top window, and the loop below
    // would go on to close the others.
    if (!desktop.isOpen) return;
    for (Widget* top = Toolkit().TopWindow; top && top != &desktop; top = Toolkit().TopWindow) {
        CloseWindow(*top);
        // The same window still on top means that it did not close. Stopping here keeps the loop
        // from asking it forever; the caller then draws regardless.
        if (Toolkit().TopWindow == top) return;  // refused
    }
}

void SelectCanvasArea(const Widget& desktop) {
    const auto& v = desktop.clientViewport;
    // Later drawing coordinates count from the corner of this viewport, so it has to be selected
    // before the frame and the curves are drawn.
    raster::setviewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

void DrawFrameAndLabels(Widget& canvas, const FrequencyRanges& r, const PlotTransforms& t,
                        const SweepOptions& options) {
    const FrequencyResponsePlot& plot = FrequencyPlot();
    DrawPlotFrame(canvas, static_cast<double>(r.fmin), static_cast<double>(r.fmax),
                  static_cast<double>(r.gmin), static_cast<double>(r.gmax), t.right, t.bottom,
                  t.logScale);
    raster::setcolor(PlotColor(1));
    // No position is set for this text: it goes wherever DrawPlotFrame left the current position.
    if (options.deviations)
        raster::outtext(options.deviations->combination == Combination::Statistic ? "+stat dev"
                                                                                  : "+det dev");
    // Each outtext continues where the last one ended, so with phase and delay both shown the
    // label reads "dB,deg,s".
    raster::moveto(42, 18);
    raster::outtext("dB");
    if (plot.showPhase) raster::outtext(",deg");
    if (plot.showDelay) raster::outtext(",s");
    raster::outtextxy(t.right - 32, t.bottom - 8, FrequencyUnitLabel(options.unit));
}

}  // namespace

void PlotFrequencyResponse(Widget* invoker) {
    ProgramState& program = Program();
    ValidityFlags& valid = Validity();
    FrequencyResponsePlot& plot = FrequencyPlot();
    Widget& canvas = *program.FrequencyCanvas;
    Widget& desktop = *program.DesktopWindow;
    if (!valid.analysisValid) {
        // The canvas calls this for its own redraw, and then a refusal stays silent; other
        // callers, nullptr included, get the message.
        if (invoker != &canvas) WriteMessage("* No analysis made");
        return;
    }
    SweepOptions options = SweepOptionsFromForm();
    // Frequencies are normalised by the sampling frequency.
    const std::string problem = SweepProblem(options);
    if (!problem.empty()) {
        if (invoker != &canvas) WriteMessage("* " + problem);
        return;
    }
    if (SettlingIsFinite()) {
        // Bands count only if a deviation step is installed, the same condition that sets
        // deviationOn below.
        const bool banded = options.deviations.has_value() &&
                            static_cast<bool>(FrequencyExtensions().deviationStep);
        if (!FiniteSettlingProblem(options.sampling, SelectionFromForm().network, banded).empty()) {
            if (invoker != &canvas) WriteMessage(std::string("* ") + NotWithFiniteSettlingText);
            return;
        }
    }
    // Points 0..validCount are valid, so -1 marks none as valid and the sweep evaluates them
    // again. With the flag still set, stored points are drawn without being computed.
    if (!valid.frequencyValid) plot.sweep.validCount = -1;
    BuildTransferNumerator();
    UncoverDesktop(desktop);
    SetTitle(desktop, "Frequency Response");
    SelectCanvasArea(desktop);

    // The plot area ends inside the canvas: a canvas of 640 by 480 gives right = 638 and bottom =
    // 469.
    const int bottom = canvas.height - 11;
    const int right = canvas.width - 2;
    plot.deviationOn =
        options.deviations.has_value() && static_cast<bool>(FrequencyExtensions().deviationStep);
    // Clearing the settings here, before the labels are drawn, keeps both the deviation label and
    // the bands away when no step is installed.
    if (!plot.deviationOn) options.deviations.reset();
    plot.deviations = options.deviations;

    FrequencyResponseForm& form = Forms().frequency;
    const FrequencyRanges ranges = FrequencyRangesFromForm();
    // The form shows the fallback: no log scale through 0, nor below it.
    if (!LogScaleUsable(options.fmin, options.fmax)) {
        // The form and the local options both change: options was read earlier, and the grid below
        // is built from it, not from the form.
        ChooseValue(*form.scale, fields::Scale, FrequencyScale::Linear);
        options.scale = FrequencyScale::Linear;
    }
    const SweepGrid grid = SweepGridOf(options);
    const SweepUnits units = SweepUnitsOf(options);
    // Taking segments and scale from the grid keeps the drawn columns in step with the sweep
    // points. With right = 638 and 100 segments, point 50 lies at 40 + 50 * 598 / 100 = 339.
    plot.transforms = ComputeTransforms(ranges, grid.segments, grid.logScale, right, bottom);

    // With retainOldPlot set, the frame is left out and the new curves go over what is already on
    // the canvas.
    if (!plot.retainOldPlot) DrawFrameAndLabels(canvas, ranges, plot.transforms, options);

    plot.cursorIndex = 0;
    plot.cursorColumn = -100;
    ResponseCurve current = CurrentCurve();
    FrequencyPlotExtensions& extensions = FrequencyExtensions();
    const int references = extensions.referenceCount ? extensions.referenceCount() : 0;
    RunSweep(
        grid, plot.sweep,
        [&](int i, Extended f) {
            // The references are drawn before the current curve at each point, so its segments lie
            // on top. Reference 1 takes PlotColor(6) and reference 2 takes PlotColor(5), each for
            // gain, phase and delay alike.
            for (int k = 1; k <= references; ++k) {
                ResponseCurve reference = extensions.reference(k);
                const int c = PlotColor(7 - k);
                EvaluateResponsePoint(reference, i, f, {c, c, c}, units, PointMode::Plot);
            }
            EvaluateResponsePoint(
                current, i, f, {PlotColor(1), PlotColor(2), PlotColor(5)}, units,
                plot.deviationOn ? PointMode::PlotWithDeviations : PointMode::Plot);
        },
        [] { return KeyAvailable(); });
    valid.frequencyValid = true;
}

void EvaluateResponsePoint(ResponseCurve& curve, int i, Extended f, const CurveColors& colors,
                           const SweepUnits& units, PointMode mode) {
    FrequencyResponsePlot& plot = FrequencyPlot();
    raster::setlinestyle(raster::SolidLine, 0, 1);
    const bool listOnly = mode == PointMode::ListSensitivities;
    const bool withDeviation = mode != PointMode::Plot;
    ResponsePoint point;
    bool computed = false;
    if (listOnly) {
        // Listing computes the point afresh and leaves the sweep arrays and the valid count out of
        // it.
        point = ComputeResponsePoint(curve, f, units);
    } else {
        computed = EvaluateCurvePoint(curve, FrequencyPlot().frequency.data(), i, f,
                                      plot.sweep.validCount, units, &point);
        // The gain pointer identifies the current curve, as CurrentCurve() hands out the plot's
        // own array; points of reference curves are not counted.
        if (computed && curve.gain == FrequencyPlot().gain.data()) ++plot.evaluatedPoints;
    }
    FrequencyPlotExtensions& extensions = FrequencyExtensions();
    // point is filled only when it was computed just now. A point reused from the arrays therefore
    // skips the step, and its bands are drawn from the deviations already stored.
    if (withDeviation && (computed || listOnly) && extensions.deviationStep)
        extensions.deviationStep(curve, point, i, listOnly);
    // Point 0 has no predecessor, so drawing begins with the segment from point 0 to point 1.
    if (!listOnly && i > 0)
        DrawResponseSegments(curve, i, colors, withDeviation ? plot.deviations : std::nullopt);
}

void DrawResponseSegments(const ResponseCurve& curve, int i, const CurveColors& colors,
                          const std::optional<DeviationSettings>& deviations) {
    const FrequencyResponsePlot& plot = FrequencyPlot();
    const PlotTransforms& t = plot.transforms;
    const int x0 = t.PointX(i - 1), x1 = t.PointX(i);
    if (plot.showPhase) {
        raster::setcolor(colors.phase);
        raster::line(x0, t.PhaseY(curve.phase[i - 1]), x1, t.PhaseY(curve.phase[i]));
    }
    // The delay at point 0 is never drawn: its curve begins with the segment from point 1 to point
    // 2.
    if (plot.showDelay && i > 1) {
        raster::setcolor(colors.delay);
        raster::line(x0, t.DelayY(curve.delay[i - 1]), x1, t.DelayY(curve.delay[i]));
    }
    raster::setcolor(colors.gain);
    raster::line(x0, t.GainY(curve.gain[i - 1]), x1, t.GainY(curve.gain[i]));
    if (!deviations) return;

    // The bands: value +- V times the deviation, both sides only for a statistic deviation.
    const Extended v = deviations->variability;
    // With V = 2, a gain of -3 dB and a deviation of 0.5, the upper band is at -2 dB; a statistic
    // deviation adds the lower one at -4 dB.
    const bool bothSides = deviations->combination == Combination::Statistic;
    raster::setcolor(PlotColor(3));
    raster::setlinestyle(raster::DottedLine, 0, 1);
    const auto band = [&](const double* value, const double* deviation, Extended sign,
                          auto transform) {
        raster::line(x0, transform(value[i - 1] + sign * v * deviation[i - 1]), x1,
                     transform(value[i] + sign * v * deviation[i]));
    };
    // The phase bands use the clipped transform, since value plus deviation can leave the plot
    // area; the phase curve itself is not clipped.
    const auto phaseY = [&](Extended y) { return t.PhaseBandY(y); };
    const auto gainY = [&](Extended y) { return t.GainY(y); };
    if (plot.showPhase) {
        band(curve.phase, FrequencyPlot().phaseDeviation.data(), 1, phaseY);
        if (bothSides) band(curve.phase, FrequencyPlot().phaseDeviation.data(), -1, phaseY);
    }
    band(curve.gain, FrequencyPlot().gainDeviation.data(), 1, gainY);
    if (bothSides) band(curve.gain, FrequencyPlot().gainDeviation.data(), -1, gainY);
    raster::setlinestyle(raster::SolidLine, 0, 1);
}
