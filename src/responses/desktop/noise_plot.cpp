// The noise command: the forms read once, the noise kernel called as the engine calls it, the
// densities drawn on the "Noise" canvas and listed in the message log.
#include "responses/desktop/noise_plot.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "platform/raster.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/polynomial_state.h"
#include "responses/desktop/response_forms.h"
#include "responses/noise_listing.h"
#include "responses/noise_problems.h"
#include "responses/noise_sweep.h"
#include "responses/response_problems.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

// Checks the forms, computes the noise at most once per valid result, and draws or lists it. The
// plot, the listing and the button all go through EnsureNoiseResult, which runs the sweep only
// while Validity().noiseValid is false and leaves the result with its dB values in the one state
// object returned here. PlotNoise and ListNoise then read that state, so neither may touch it
// before EnsureNoiseResult has returned true. The frequency grid comes from the frequency
// response's form, and both read it again after that call.
NoisePlotState& NoisePlot() {
    static NoisePlotState plot;
    return plot;
}

// Assigns into the same static object, so references obtained earlier from NoisePlot() stay good.
// The extensions and Validity().noiseValid are left as they are.
void ResetNoisePlot() {
    NoisePlot() = NoisePlotState{};
}

// Both members start empty. DrawReferences tests only referenceCount before it calls reference, so
// the two must be set together.
NoisePlotExtensions& NoiseExtensions() {
    static NoisePlotExtensions extensions;
    return extensions;
}

namespace {

// A density of 0 has no logarithm: it is drawn at the bottom of any range.
constexpr double NoDensityDb = -400;

// An asd of 1e-6 gives 20 * -6 = -120 dB. Zero, a negative value and NaN all fail the comparison
// and give -400.
double DensityDb(double asd) {
    return asd > 0 ? 20 * std::log10(asd) : NoDensityDb;
}

// The frequencies of the sweep, as the frequency response sweeps them.
std::vector<double> FrequenciesOf(const SweepGrid& grid) {
    std::vector<double> f;
    SweepCounters counters;
    // The index passed to the callback is ignored: a frequency's place in the vector is the order
    // of the calls.
    RunSweep(
        grid, counters,
        [&](int, Extended frequency) { f.push_back(static_cast<double>(frequency)); },
        [] { return false; });
    return f;
}

// The options are passed in, not read again, because the caller may have replaced a log scale by a
// linear one. The circuit, store and transfer go in as pointers to the live objects, so the
// numerator must be built before the sweep uses them.
NoiseSweepInput InputFromForms(const SweepOptions& options) {
    const NoiseForm& form = Forms().noise;
    NoiseSweepInput input;
    input.circuit = &Circuit();
    input.store = &Store();
    input.transfer = &Transfer();
    input.selection = SelectionFromForm();
    input.units = SweepUnitsOf(options);
    input.sampling = options.sampling;
    input.frequencies = FrequenciesOf(SweepGridOf(options));
    // The 0 is the same one NoiseCommandProblem hands to NoiseParameterProblem; the two calls must
    // agree, or the values checked are not the values used.
    input.parameters = NoiseParametersOf(form.temperature->realValue, 0, form.gamma->realValue,
                                         Yes(*form.rdNoisy, fields::RdNoisy),
                                         Chosen<int>(*form.switchNoise, fields::SwitchNoise) == 1);
    input.contributions = Yes(*form.contributions, fields::Contributions);
    return input;
}

// The densities in dB, and the input-referred ones when "Input referred" is "yes".
void KeepResult(NoiseResult result, FrequencyUnit unit) {
    NoisePlotState& plot = NoisePlot();
    plot.result = std::move(result);
    plot.unit = unit;
    plot.outputDb.clear();
    for (const double asd : plot.result.asd) plot.outputDb.push_back(DensityDb(asd));
    plot.inputDb.clear();
    // An empty inputDb is the sign that no input-referred curve is wanted: PlotNoise then leaves
    // ",in" out of the label and DrawCurves draws one curve.
    if (!Yes(*Forms().noise.inputReferred, fields::InputReferred)) return;
    // psdInput holds power densities, hence the root before the logarithm: 1e-12 becomes 1e-6, or
    // -120 dB. Undefined points keep an empty place so that indices still match the sweep points.
    for (const std::optional<double>& psd : plot.result.psdInput)
        plot.inputDb.push_back(psd ? std::optional<double>(DensityDb(std::sqrt(*psd)))
                                   : std::nullopt);
}

// The curves' range rounded out to 10 dB, at least 10 dB wide.
std::pair<Extended, Extended> CurveRange() {
    const NoisePlotState& plot = NoisePlot();
    double lo = 0, hi = 0;
    bool any = false;
    const auto take = [&](double db) {
        // Zero densities stand at -400 dB and would stretch the range until the real curve was
        // flat, so they do not count.
        if (db <= NoDensityDb) return;
        // The first value sets both ends. Starting from the initial 0 would pull the top up to 0
        // dB for curves that lie wholly below it.
        lo = any ? std::min(lo, db) : db;
        hi = any ? std::max(hi, db) : db;
        any = true;
    };
    for (const double db : plot.outputDb) take(db);
    for (const std::optional<double>& db : plot.inputDb)
        if (db) take(*db);
    if (!any) return {-200, -100};
    // Floor and ceil round outwards for negative values too: -163.2 to -141.7 gives -170 to -140.
    // A flat curve at exactly -150 gives -150 twice, and the next line lifts the top to -140,
    // which keeps the height from being zero.
    Extended bottom = 10 * std::floor(lo / 10), top = 10 * std::ceil(hi / 10);
    if (top - bottom < 10) top = bottom + 10;
    return {bottom, top};
}

void SelectCanvasArea(const Widget& window) {
    const auto& v = window.clientViewport;
    raster::setviewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

// Places a point by its frequency, not by its index as PointX does, because a stored curve need
// not share the current sweep's points. On a log scale f must be positive; DrawReferences checks
// this first.
int FrequencyX(const PlotTransforms& t, double f) {
    return NearestPixel(t.logScale ? t.a * std::log(static_cast<Extended>(f)) + t.b
                                   : t.a * f + t.b);
}

void DrawReferences(const PlotTransforms& t) {
    const NoisePlotExtensions& extensions = NoiseExtensions();
    const int count = extensions.referenceCount ? extensions.referenceCount() : 0;
    for (int k = 1; k <= count; ++k) {
        const NoiseCurve curve = extensions.reference(k);
        const double* f = curve.frequency;
        const double* db = curve.densityDb;
        // The colour index counts down from 6: curve 1 takes 6, curve 2 takes 5.
        raster::setcolor(PlotColor(7 - k));
        // Each step joins point i - 1 to point i, so a curve with last at -1 or 0 draws nothing.
        for (int i = 1; i <= curve.last; ++i) {
            // A point off a log axis has no place on it.
            if (t.logScale && (f[i - 1] <= 0 || f[i] <= 0)) continue;
            raster::line(FrequencyX(t, f[i - 1]), t.GainY(db[i - 1]), FrequencyX(t, f[i]),
                         t.GainY(db[i]));
        }
    }
}

// The input-referred curve goes first, so the output density lies on top where they cross.
void DrawCurves(const PlotTransforms& t) {
    const NoisePlotState& plot = NoisePlot();
    raster::setcolor(PlotColor(2));
    for (std::size_t i = 1; i < plot.inputDb.size(); ++i) {
        const int n = static_cast<int>(i);
        // A segment needs both its ends, so one undefined point leaves a gap on either side of it.
        if (plot.inputDb[i - 1] && plot.inputDb[i])
            raster::line(t.PointX(n - 1), t.GainY(*plot.inputDb[i - 1]), t.PointX(n),
                         t.GainY(*plot.inputDb[i]));
    }
    raster::setcolor(PlotColor(1));
    for (std::size_t i = 1; i < plot.outputDb.size(); ++i) {
        const int n = static_cast<int>(i);
        raster::line(t.PointX(n - 1), t.GainY(plot.outputDb[i - 1]), t.PointX(n),
                     t.GainY(plot.outputDb[i]));
    }
}

}  // namespace

// Reports the first obstacle only, since each check runs when those before it found nothing. The
// text comes back without the "* " that the callers put in front.
std::string NoiseCommandProblem() {
    if (!Validity().analysisValid) return "No analysis made";
    const FormSet& forms = Forms();
    std::string problem =
        NoiseSelectionProblem(SelectionFromForm(), forms.analysis.sensitivityOutputNode->intValue);
    if (problem.empty()) problem = SweepProblem(SweepOptionsFromForm());
    if (problem.empty())
        problem = NoiseParameterProblem(forms.noise.temperature->realValue, 0,
                                        forms.noise.gamma->realValue);
    return problem;
}

void OpenNoiseForm() {
    const std::string problem = NoiseCommandProblem();
    if (!problem.empty()) {
        WriteMessage("* " + problem);
        return;
    }
    OpenWindow(*Forms().noise.window);
}

// The forms are checked even when a valid result is kept, so a refused setting stops the plot and
// the listing as well as a new computation.
bool EnsureNoiseResult() {
    const std::string problem = NoiseCommandProblem();
    if (!problem.empty()) {
        WriteMessage("* " + problem);
        return false;
    }
    ValidityFlags& valid = Validity();
    // The flag alone decides whether the kept result is used again; a change to anything the noise
    // depends on must clear it.
    if (valid.noiseValid) return true;
    SweepOptions options = SweepOptionsFromForm();
    // The form shows the fallback: no log scale through 0, nor below it.
    if (!LogScaleUsable(options.fmin, options.fmax)) {
        // The form and the local copy are both changed: the copy serves this sweep, while
        // PlotNoise and ListNoise read the form again.
        ChooseValue(*Forms().frequency.scale, fields::Scale, FrequencyScale::Linear);
        options.scale = FrequencyScale::Linear;
    }
    // Must come before the sweep, which reads the transfer through the pointer set in
    // InputFromForms.
    BuildTransferNumerator();
    NoiseSweep sweep = SweepNoise(InputFromForms(options));
    // On failure the flag stays false, so the next request tries again.
    if (!sweep.error.empty()) {
        WriteMessage("* " + sweep.error);
        return false;
    }
    KeepResult(std::move(sweep.result), options.unit);
    valid.noiseValid = true;
    return true;
}

void PlotNoiseButton() {
    // The zoom is dropped even if the noise is then refused.
    NoisePlot().zoomedRange.reset();
    if (!EnsureNoiseResult()) return;
    Widget& window = *Program().NoiseWindow;
    // Opening draws the window with its canvas, whose draw procedure plots; bringing an open
    // one to the front only lays its old image again.
    const bool wasOpen = window.isOpen;
    // wasOpen has to be read before this call, which opens the window.
    OpenWindow(window);
    if (wasOpen && Toolkit().MemoryOk) PlotNoise(nullptr);
}

void PlotNoise(Widget* invoker) {
    ProgramState& program = Program();
    Widget& canvas = *program.NoiseCanvas;
    // Tested here, ahead of EnsureNoiseResult, so that a canvas drawing itself without an analysis
    // stays silent; EnsureNoiseResult would write a message at each such redraw.
    if (!Validity().analysisValid) {
        if (invoker != &canvas) WriteMessage("* No analysis made");
        return;
    }
    if (!EnsureNoiseResult()) return;
    NoisePlotState& plot = NoisePlot();
    SelectCanvasArea(*program.NoiseWindow);

    // Read after EnsureNoiseResult, which may have switched the form's scale to linear.
    const SweepOptions options = SweepOptionsFromForm();
    const SweepGrid grid = SweepGridOf(options);
    FrequencyRanges ranges;
    ranges.fmin = grid.fmin;
    ranges.fmax = grid.fmax;
    // A zoomed range is taken as it is, without the rounding to 10 dB.
    const std::pair<Extended, Extended> range = plot.zoomedRange.value_or(CurveRange());
    ranges.gmin = range.first;
    ranges.gmax = range.second;
    const int bottom = canvas.height - 11;
    const int right = canvas.width - 2;
    plot.transforms = ComputeTransforms(ranges, grid.segments, grid.logScale, right, bottom);
    DrawPlotFrame(canvas, static_cast<double>(ranges.fmin), static_cast<double>(ranges.fmax),
                  static_cast<double>(ranges.gmin), static_cast<double>(ranges.gmax), right, bottom,
                  grid.logScale);
    raster::setcolor(PlotColor(1));
    // Past the range label, which densities below -100 dB widen to six characters.
    raster::moveto(50, 18);
    raster::outtext("dB(V/rtHz) out");
    if (!plot.inputDb.empty()) {
        raster::setcolor(PlotColor(2));
        raster::outtext(",in");
    }
    raster::setcolor(PlotColor(1));
    raster::outtextxy(right - 32, bottom - 8, FrequencyUnitLabel(plot.unit));
    raster::setlinestyle(raster::SolidLine, 0, 1);
    // Stored curves first, so that the current ones are drawn over them.
    DrawReferences(plot.transforms);
    DrawCurves(plot.transforms);
    plot.cursorIndex = 0;
    plot.cursorColumn = -100;
}

void ListNoise() {
    if (!EnsureNoiseResult()) return;
    const NoiseResult& r = NoisePlot().result;
    const SweepOptions options = SweepOptionsFromForm();
    const char* unit = FrequencyUnitLabel(options.unit);
    WriteMessage("Noise for " + NumeratorLabel() + ", from " + FormatReal(options.fmin) + " to " +
                 FormatReal(options.fmax) + " " + unit);
    for (const std::string& line : NoiseVarianceLines(r)) WriteMessage(line);
    WriteMessage(IntegratedRmsLine(r));
    for (const std::string& notice : r.notices) WriteMessage("* " + notice);
    // Read from the form at the time of listing, so a kept result can be listed with or without
    // this part.
    if (!Yes(*Forms().noise.contributions, fields::Contributions)) return;
    for (const std::string& line : ContributionLines(r)) WriteMessage(line);
}
