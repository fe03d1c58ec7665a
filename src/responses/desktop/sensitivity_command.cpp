// The deviation step of the sweep and the sensitivity listing, reading the Sensitivity
// Analysis Parameters form.
#include "responses/desktop/sensitivity_command.h"

#include <memory>

#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/polynomial_state.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/response_forms.h"
#include "responses/desktop/sensitivity_selection.h"
#include "responses/response_problems.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

// The gain sensitivities listed last, kept in the elements' sensitivity fields.
std::vector<double> ListedGainSensitivities(const Netlist& circuit) {
    // Elements are numbered from 1, so entry 0 stays 0 and listed[e] belongs to element e. Three
    // elements give four entries.
    std::vector<double> listed(static_cast<std::size_t>(circuit.elementCount) + 1, 0);
    for (int e = 1; e <= circuit.elementCount; ++e) listed[e] = circuit.elements[e].sensitivity;
    return listed;
}

// A listing reads the form as it is; a sweep's points share the settings the sweep read.
DeviationOptions StepOptions(bool list, std::span<const double> discount) {
    const std::optional<DeviationSettings>& swept = FrequencyPlot().deviations;
    DeviationOptions options =
        DeviationOptionsOf(list || !swept ? DeviationSettingsFromForm() : *swept);
    options.discount = discount;
    options.list = list;
    return options;
}

// The node numerators of the sweep under way: one table serves all its points, as in the
// engine's sweeps (the terms it gathers from the store are the costly part). It is made anew
// at the first point a sweep computes, the one after the valid count: whatever discards the
// analysis or changes the numerator's phases also discards the points, so no value outlives
// the store it came from.
std::unique_ptr<NumeratorValues>& SweepValues() {
    static std::unique_ptr<NumeratorValues> values;
    return values;
}

NumeratorValues& ValuesForPoint(int i) {
    std::unique_ptr<NumeratorValues>& values = SweepValues();
    if (!values || i == FrequencyPlot().sweep.validCount + 1)
        values = std::make_unique<NumeratorValues>(Circuit(), Store(), TransferPhaseRanges());
    return *values;
}

}  // namespace

void ResetSensitivitySweep() {
    SweepValues().reset();
}

PhaseRanges TransferPhaseRanges() {
    return PhaseRangesOf(Transfer());
}

void SensitivityDeviationStep(const ResponseCurve&, const ResponsePoint& point, int i,
                              bool listOnly) {
    SensitivityPoint at;
    at.z = point.z;
    at.w = point.w;
    at.n = point.n;
    at.d = point.d;
    bool unknownKind = false;
    Netlist& circuit = Circuit();
    std::vector<double> discount;
    if (GainSensitivitiesDiscounted()) discount = ListedGainSensitivities(circuit);
    const auto write = [](const std::string& line) { WriteMessage(line); };
    const DeviationOptions options = StepOptions(listOnly, discount);
    // A listing is a point of its own, outside any sweep.
    const Deviations deviations =
        listOnly ? DeviationStep(circuit, Store(), at, TransferPhaseRanges(), options, write,
                                 unknownKind)
                 : DeviationStep(circuit, ValuesForPoint(i), at, options, write, unknownKind);
    if (unknownKind) FatalError(UnknownElementKindText);
    if (listOnly) {
        // The listed gain sensitivities become the discount of later sweeps.
        for (const ElementValue& listed : deviations.listed)
            circuit.elements[listed.element].sensitivity = static_cast<double>(listed.s.re);
        if (!deviations.defined) WriteMessage("* Sensitivities undefined: zero N or D");
        return;
    }
    if (i < 0 || i >= SweepPoints) return;
    FrequencyPlot().gainDeviation[i] = deviations.gainDb;
    FrequencyPlot().phaseDeviation[i] = deviations.phaseDegrees;
}

void ListSensitivities() {
    if (FiniteSettlingRefuses(true)) return;
    // The point at the cursor frequency is normalised by the sampling frequency.
    const SweepOptions options = SweepOptionsFromForm();
    const std::string problem = SamplingFrequencyProblem(options.samplingFrequencyHz);
    if (!problem.empty()) {
        WriteMessage("* " + problem);
        return;
    }
    ProgramState& program = Program();
    FrequencyResponsePlot& plot = FrequencyPlot();
    ValidityFlags& valid = Validity();
    valid.sensitivityListed = false;
    const int cursor = plot.cursorIndex;
    const double f = FrequencyPlot().frequency[cursor];
    const std::vector<std::string> head = SensitivityListingHead(f, options.unit);
    WriteMessage(head[0] + "\r\n" + head[1]);
    ResponseCurve current = CurrentCurve();
    const auto& c = program.PlotColors;
    EvaluateResponsePoint(current, cursor, f, {c[0], c[1], c[4]}, SweepUnitsOf(options),
                          PointMode::ListSensitivities);
    valid.sensitivityListed = true;
    if (Yes(*Forms().sensitivity.gainDiscount, fields::GainDiscount)) {
        WriteMessage("The gain sensitivities above will be discounted");
        SensitivityAnalysisReaction();
        PlotFrequencyResponse(nullptr);
    }
}
