// The transient-response command: the simulation drawn step by step on the Transient
// Response canvas, over the stored curves.
#include "responses/desktop/transient_plot.h"

#include <algorithm>

#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "platform/fault_trap.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"
#include "responses/desktop/response_forms.h"
#include "responses/response_problems.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

// Simulates the transient response and draws it while it is being computed. PlotTransientResponse
// takes its settings from the form, draws the frame and the stored reference curves, then runs
// SimulateTransient, which fills the arrays of the one shared plot object and calls back to draw
// each new stretch. The same object receives the transforms and step data that the cursor code
// needs later. The checks that can refuse a run come before any of that state is changed, so a
// refused run leaves the previous points and cursor data in place.
TransientResponsePlot& TransientPlot() {
    static TransientResponsePlot plot;
    return plot;
}

void ResetTransientPlot() {
    // Assigns into the existing object, so references obtained earlier from TransientPlot stay
    // valid.
    TransientPlot() = TransientResponsePlot{};
}

TransientPlotExtensions& TransientExtensions() {
    static TransientPlotExtensions extensions;
    return extensions;
}

namespace {

void SelectCanvasArea(const Widget& window) {
    const auto& v = window.clientViewport;
    raster::setviewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

// Points from..to of one curve joined by straight lines.
void DrawPolyline(const TransientTransforms& t, const double* time, const double* value, int from,
                  int to) {
    // Draws nothing when to <= from, which covers an empty curve with last = -1 and one of a
    // single point.
    for (int i = from; i < to; ++i)
        raster::line(t.TimeX(time[i]), t.VoltageY(value[i]), t.TimeX(time[i + 1]),
                     t.VoltageY(value[i + 1]));
}

// Brings "Phase steps" within what the arrays hold and "First phase step" up to 0, in the
// fields too.
void CorrectStepFields(int pointsPerStep) {
    TransientForm& form = Forms().transient;
    // The lower bound is applied last and wins: 0 steps become 1, which also keeps the time scale
    // from dividing by zero.
    const int steps =
        std::max<int>(std::min<int>(form.phaseSteps->intValue, MaximumSteps(pointsPerStep)), 1);
    form.phaseSteps->intValue = static_cast<std::int16_t>(steps);
    if (form.firstPhaseStep->intValue < 0) form.firstPhaseStep->intValue = 0;
}

SignalSettings SignalFromForm(int phases) {
    const TransientForm& form = Forms().transient;
    SignalSettings s;
    s.kind = Chosen<SignalKind>(*form.input, fields::Input);
    s.amplitude = form.amplitude->realValue;
    s.sinFrequencyHz = form.sinFrequency->realValue;
    s.sinPhaseDegrees = form.sinPhase->realValue;
    s.phases = phases;
    return s;
}

void DrawReferences(const TransientTransforms& t) {
    const TransientPlotExtensions& extensions = TransientExtensions();
    // An unset function counts as no stored curves, and reference is then not called either.
    const int count = extensions.referenceCount ? extensions.referenceCount() : 0;
    for (int k = 1; k <= count; ++k) {
        const TransientCurve curve = extensions.reference(k);
        // Curve 1 takes colour 6, curve 2 colour 5, counting down.
        raster::setcolor(PlotColor(7 - k));
        DrawPolyline(t, curve.time, curve.output, 0, curve.last);
    }
}

}  // namespace

void PlotTransientButton() {
    if (!CheckAnalysis()) return;
    Widget& form = *Forms().transient.window;
    if (form.isOpen) CloseWindow(form);
    Widget& window = *Program().TransientWindow;
    // Opening draws the window with its canvas, whose draw procedure simulates; bringing an
    // open one to the front only lays its old image again.
    const bool wasOpen = window.isOpen;
    OpenWindow(window);
    if (wasOpen && Toolkit().MemoryOk) PlotTransientResponse(nullptr);
}

void PlotTransientResponse(Widget* invoker) {
    ProgramState& program = Program();
    ValidityFlags& valid = Validity();
    TransientResponsePlot& plot = TransientPlot();
    Widget& canvas = *program.TransientCanvas;
    const FormSet& forms = Forms();
    const TransientForm& form = forms.transient;
    if (!valid.analysisValid) {
        // A redraw of the canvas itself stays silent; other callers get the message.
        if (invoker != &canvas) WriteMessage("* No analysis made");
        return;
    }
    const TransientOptions options = TransientOptionsFromForm();
    const SamplingMode mode = options.sampling;
    const SignalKind input = options.input;
    const std::string problem = TransientSamplingProblem(options);
    if (!problem.empty()) {
        WriteMessage("* " + problem);
        return;
    }
    if (FiniteSettlingRefuses(mode == SamplingMode::None || NetworkIsAdjoint())) return;
    // The file is read once per run: the signal is the same at every evaluation as long as
    // the file does not change under the simulation.
    // A missing file is 0 throughout, without a message; any other file that cannot be read
    // is named.
    SignalFile file;
    if (input == SignalKind::File) {
        const base::ReadStatus read = ReadSignalFile(options.inputFile, file);
        if (read != base::ReadStatus::Ok && read != base::ReadStatus::NotOpened) {
            WriteMessage("* " + base::ReadFailureText(options.inputFile, read));
            return;
        }
    }
    if (form.window->isOpen) CloseWindow(*form.window);
    // A run can also start from a key or the "Plot" button, so the viewport is selected here; the
    // coordinates below are relative to it.
    SelectCanvasArea(*program.TransientWindow);

    const TransientSystem system = BuildTransientSystem(Circuit(), Store(), SelectionFromForm());
    const int P = system.phases;
    TransientSettings settings;
    settings.mode = mode;
    settings.segmentsPerPhase = std::max<int>(options.segmentsPerPhase, 1);
    const int r = PointsPerStep(mode, settings.segmentsPerPhase);
    // The order matters: the step limit depends on r, and the settings must be read after the
    // fields have been corrected.
    CorrectStepFields(r);
    settings.firstStep = form.firstPhaseStep->intValue;
    settings.steps = form.phaseSteps->intValue;

    const int bottom = canvas.height - 11;
    const int right = canvas.width - 2;
    const Extended vmin = form.minimumVoltage->realValue;
    const Extended vmax = form.maximumVoltage->realValue;
    const Extended fs = options.samplingFrequencyHz;
    // With P = 2 and fs = 1000 Hz a phase step lasts 0.5 ms; first step 10 and 80 steps then span
    // 5 ms to 45 ms.
    settings.phaseSeconds = 1 / (P * fs);
    const Extended tph = settings.phaseSeconds;
    const TransientTransforms t = ComputeTransientTransforms(vmin, vmax, settings.firstStep,
                                                             settings.steps, tph, right, bottom);

    DrawPlotFrame(canvas, static_cast<double>(settings.firstStep * tph),
                  static_cast<double>((settings.firstStep + settings.steps) * tph),
                  static_cast<double>(vmin), static_cast<double>(vmax), right, bottom, false);
    raster::setcolor(PlotColor(1));
    raster::outtextxy(42, 18, "Vi,Vo(V)");
    raster::outtextxy(right - 32, bottom - 8, "t(s)");
    raster::setlinestyle(raster::SolidLine, 0, 1);
    // Drawn before the simulation starts, so the new curves land on top.
    DrawReferences(t);

    // From here the old points count as gone: last stays -1 until the simulation returns.
    plot.last = -1;
    plot.cursorIndex = 0;
    // Keeps the first cursor update from drawing a stray XOR line at the previous run's column.
    plot.cursorColumn = -10;
    plot.pointsPerStep = r;
    plot.firstStep = settings.firstStep;
    plot.phases = P;
    plot.stepsPerSecond = fs * P;
    plot.transforms = t;
    platform::Randomize(1);

    // Receives the address of the local file, which therefore has to outlive the simulation below.
    const InputSignal signal(
        SignalFromForm(P), &file, [] { return platform::Random(); },
        [] { platform::RunTimeExit(platform::InvalidNumericFormat); });

    // The working arrays belong to the shared plot, but the count of stored points is kept here
    // until the run ends.
    TransientArrays arrays{TransientPlot().time.data(), TransientPlot().inputVoltage.data(),
                           TransientPlot().outputVoltage.data(), -1};
    const bool showInput = Yes(*form.plotChoice, fields::PlotTransient);
    TransientHooks hooks;
    // Captures locals by reference, among them arrays, whose last member gives the newest point at
    // each call.
    hooks.pointsStored = [&](int first) {
        // Starts one point back to join the new stretch to the old: with first = 6 and last = 8
        // the segments are 5-6, 6-7 and 7-8. Point 0 has no predecessor.
        const int from = first == 0 ? 0 : first - 1;
        if (showInput) {
            raster::setcolor(PlotColor(2));
            DrawPolyline(t, arrays.time, arrays.input, from, arrays.last);
        }
        // The output is drawn after the input, so it stays visible where the two coincide.
        raster::setcolor(PlotColor(1));
        DrawPolyline(t, arrays.time, arrays.output, from, arrays.last);
    };
    // A waiting key stops the run; it is only tested for here, not read.
    hooks.interrupted = [] { return KeyAvailable(); };
    plot.simulatedSteps = SimulateTransient(system, settings, signal, arrays, hooks);
    plot.last = arrays.last;
    // An interrupted run is valid too, with points 0..last; UpdateTransientCursor handles the case
    // where none was stored.
    valid.transientValid = true;
}
