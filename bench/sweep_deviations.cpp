// A 601-point frequency sweep with deviation bands on every transconductor (the selection
// after reading), through the engine and through the desktop's own sweep on the headless
// display (drawing included), on the generated circuits of each size class and on the largest
// example; the ratio of the two is printed when the program ends.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/analysis_driver.h"
#include "app/program_reset.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist_parse.h"
#include "circuits.h"
#include "engine/engine.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "polynomials/desktop/polynomial_state.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/response_commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// Both benchmarks parse the same text with the same phase count and use the same node, so their
// times can be set against each other.
struct BenchCircuit {
    const char* name;
    std::string text;
    int phases;
    int node;  // output node and sensitivity node
};

// A file that cannot be opened gives an empty string here, not an error; the parse that follows
// has to deal with it.
std::string ExampleText(const char* file) {
    std::ifstream in(std::string(BLIV_SOURCE_DIR) + "/examples/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Defined ahead of TheTimings and Registered because both use it: Registered reads the names while
// the program starts, and the destructor of TheTimings reads them at the end, when this array must
// still exist.
const BenchCircuit Circuits[] = {
    {"16 phases", circuits::DelayLineText(circuits::SixteenPhaseShape()), 16, 2},
    {"2 phases", circuits::DelayLineText(circuits::TwoPhaseShape()), 2, 2},
    {"4 phases", circuits::DelayLineText(circuits::FourPhaseShape()), 4, 2},
    {"si_lowpass3", ExampleText("si_lowpass3.net"), 2, 10},
};
constexpr int CircuitCount = sizeof Circuits / sizeof Circuits[0];

// Milliseconds per sweep of the last run: engine, desktop.
struct Timings {
    double ms[CircuitCount][2] = {};
    ~Timings() {
        std::printf("\n601-point sweep with deviations (ms per sweep):\n");
        for (int c = 0; c < CircuitCount; ++c) {
            // A row is printed only if both benchmarks of the circuit ran; an unset time is 0 and
            // would spoil the ratio.
            if (ms[c][0] == 0 || ms[c][1] == 0) continue;
            std::printf("  %-12s engine %8.2f   desktop %8.2f   ratio %5.2f\n", Circuits[c].name,
                        ms[c][0], ms[c][1], ms[c][1] / ms[c][0]);
        }
    }
};
Timings TheTimings;

// Reads the clock when called, so it has to come straight after the loop, before any counters are
// worked out. The result is the mean over the iterations: 500 ms for 20 iterations gives 25.
double Milliseconds(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(state.iterations());
}

// Parsing, analysis and the choice of transfer function are done once, ahead of the clock; only
// Sweep() is timed.
void EngineSweep(benchmark::State& state, int c) {
    const BenchCircuit& bench = Circuits[c];
    bliv::ReadOptions read;
    read.phases = bench.phases;
    const bliv::Circuit circuit = bliv::ParseCircuit(bench.text, read);
    bliv::AnalysisOptions options;
    // The sensitivity node equals the output node, as the Desktop constructor also sets it, so
    // both sides solve for the same pair.
    options.sensitivityNode = bench.node;
    const bliv::Analysis analysis = bliv::Analyse(circuit, options);
    bliv::NumeratorOptions selection;
    selection.outputNode = bench.node;
    const bliv::TransferFunction transfer = analysis.Transfer(selection);
    bliv::SweepOptions sweep;
    // 600 segments have 601 end points, the number used for the item count below.
    sweep.segments = 600;
    sweep.deviations = bliv::DeviationSettings{};
    int selected = 0;
    // Elements are numbered from 1, so the loop includes elementCount itself. The total goes out
    // as a counter, to show how many elements were selected for the sweep.
    for (int e = 1; e <= circuit.netlist().elementCount; ++e)
        selected += circuit.netlist().elements[e].inSensitivity ? 1 : 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bliv::SweepResult result = transfer.Sweep(sweep);
        benchmark::DoNotOptimize(result.gainDeviation.data());
    }
    TheTimings.ms[c][0] = Milliseconds(start, state);
    state.counters["elements"] = selected;
    state.counters["equations"] = circuit.netlist().equationCount;
    state.SetItemsProcessed(state.iterations() * 601);
}

// The desktop with the circuit read and analysed for its node, output and sensitivity node
// alike, and the Frequency Response form at 600 segments.
struct Desktop {
    // The platform layer gets plain pointers to these two objects, which are owned here and so
    // must live as long as the desktop is in use.
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::ScriptInput> script;

    // Input source and display are installed before InitGraphics(), and the forms are created
    // before their fields are filled in below. A constructor returns no result, so a failed parse
    // or analysis shows only in analysisValid, which DesktopSweep() checks.
    explicit Desktop(const BenchCircuit& bench) {
        ResetToolkit();
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        platform::ResetInputServices();
        platform::SetMouseAbsent(false);
        script = std::make_unique<platform::ScriptInput>();
        platform::SetInputSource(script.get());
        display = platform::OpenHeadlessDisplay();
        platform::SetDisplay(display.get());
        InitGraphics(0, 0);
        ResetProgramState();
        RegisterResponseCommands();
        RegisterSensitivityCommands();
        CreateMenus();
        CreateForms("");
        CreatePlotWindows();
        OpenWindow(*Program().DesktopWindow);

        Netlist& circuit = Circuit();
        // The netlist is shared by the whole program, so it is emptied first; otherwise data of
        // the circuit benchmarked before could remain in it.
        circuit = Netlist{};
        if (ParseNetlist(bench.text, bench.phases, MosfetOptions{}, circuit).failure !=
            ParseFailure::None)
            return;
        Validity().netlistValid = true;
        FormSet& forms = Forms();
        forms.numerator.outputNode->intValue = static_cast<std::int16_t>(bench.node);
        forms.analysis.sensitivityOutputNode->intValue = static_cast<std::int16_t>(bench.node);
        // Must match the engine's 600 segments, or the ratio would compare sweeps of different
        // lengths.
        forms.frequency.segments->intValue = 600;
        // Asks for the deviation bands; DesktopSweep() confirms through deviationOn that they were
        // really computed.
        forms.sensitivity.doSensitivity->selected = 1;
        MessageSink quiet{[](const std::string&) {}, [](const std::string&) {}};
        AnalysisParameters parameters;
        parameters.estimatedOrder = circuit.complexityOrder;
        parameters.outputNode = bench.node;
        if (AnalyseCircuit(circuit, parameters, Store(), quiet) == AnalysisFailure::None)
            Validity().analysisValid = true;
    }
    // This body runs before the members are destroyed, so the input source is detached while the
    // script still exists. The polynomials are in the program-wide store and need their own
    // release.
    ~Desktop() {
        FreeStore(Store());
        platform::SetInputSource(nullptr);
    }
};

void DesktopSweep(benchmark::State& state, int c) {
    Desktop desktop(Circuits[c]);
    if (!Validity().analysisValid) {
        state.SkipWithError("analysis failed");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Validity().frequencyValid = false;  // every point evaluated anew
        PlotFrequencyResponse(nullptr);
        // Without the bands the desktop would do less work than the engine and the ratio would
        // mean nothing, so the run is reported as an error.
        if (!FrequencyPlot().deviationOn) state.SkipWithError("no deviation bands");
        benchmark::DoNotOptimize(FrequencyPlot().gainDeviation.data());
    }
    TheTimings.ms[c][1] = Milliseconds(start, state);
    state.SetItemsProcessed(state.iterations() * 601);
}

// The initialiser runs before main(), which is how the benchmarks become known in time. Each
// circuit gets a pair such as "Engine/4 phases" and "Desktop/4 phases", with its index c passed on
// to the function.
const bool Registered = [] {
    for (int c = 0; c < CircuitCount; ++c) {
        benchmark::RegisterBenchmark((std::string("Engine/") + Circuits[c].name).c_str(),
                                     EngineSweep, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Desktop/") + Circuits[c].name).c_str(),
                                     DesktopSweep, c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
