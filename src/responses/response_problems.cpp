// The checks and listing heads the desktop and the engine share.
#include "responses/response_problems.h"

#include "base/number_text.h"

namespace {

// Both bounds are themselves allowed: a value equal to field.lo or field.limit passes, and the
// text for any other names the label, the value and both bounds.
std::string CountProblem(const FieldSpec& field, long value) {
    if (value >= field.lo && value <= field.limit) return {};
    return RangeProblem(field.label, value, field.lo, field.limit);
}

}  // namespace

std::string SamplingFrequencyProblem(Extended samplingFrequencyHz) {
    // Asking for > 0 instead of rejecting <= 0 also refuses a NaN, which fails every ordered
    // comparison.
    if (samplingFrequencyHz > 0) return {};
    return "Sampling frequency must be positive";
}

std::string SweepProblem(const SweepOptions& options) {
    std::string problem = SamplingFrequencyProblem(options.samplingFrequencyHz);
    // Runs only if the frequency passed, so one text at a time comes back. The limits fmin and
    // fmax are not checked here; SweepGridOf deals with limits that a log scale cannot use.
    if (problem.empty()) problem = CountProblem(fields::Segments, options.segments);
    return problem;
}

std::string TransientSamplingProblem(const TransientOptions& options) {
    // Tested before the frequency, so noise without sampling is the reported reason even when the
    // frequency is bad too.
    if (options.sampling == SamplingMode::None && options.input == SignalKind::Noise)
        return "Transients with noise input and no sampling cannot be plotted";
    // Tph = 1/(P fs): a phase step needs a positive sampling frequency.
    return SamplingFrequencyProblem(options.samplingFrequencyHz);
}

std::string TransientProblem(const TransientOptions& options) {
    std::string problem = TransientSamplingProblem(options);
    // Each check runs only while the text is still empty, so the first failure in this order is
    // kept and later ones cannot overwrite it.
    if (problem.empty()) problem = CountProblem(fields::FirstPhaseStep, options.firstStep);
    if (problem.empty()) problem = CountProblem(fields::PhaseSteps, options.steps);
    if (problem.empty()) problem = CountProblem(fields::SegmentsPerPhase, options.segmentsPerPhase);
    return problem;
}

std::string SpectrumProblem(const NumeratorSelection& selection) {
    if (selection.network == Network::Adjoint)
        return "The output spectrum needs the normal network";
    return {};
}

DeviationRefusal DeviationRefusalOf(const NumeratorSelection& selection, SamplingMode sampling,
                                    int sensitivityNode) {
    // The order decides the reason when several apply: an adjoint numerator whose output node also
    // differs from sensitivityNode gives OtherOutputNode, not AdjointNetwork.
    if (sensitivityNode != selection.outputNode) return DeviationRefusal::OtherOutputNode;
    if (sampling == SamplingMode::None) return DeviationRefusal::UnsampledInput;
    if (selection.network == Network::Adjoint) return DeviationRefusal::AdjointNetwork;
    return DeviationRefusal::None;
}

std::string DeviationProblem(const NumeratorSelection& selection, SamplingMode sampling,
                             int sensitivityNode) {
    // The engine's text lists all three conditions at once, so the particular refusal is dropped
    // here; a caller that needs it asks DeviationRefusalOf.
    if (DeviationRefusalOf(selection, sampling, sensitivityNode) == DeviationRefusal::None)
        return {};
    return "Deviations need the normal network, a sampled input and \"Output node for "
           "sensitivity\" equal to \"Output node\"";
}

std::string FiniteSettlingProblem(SamplingMode sampling, Network network, bool sensitivities) {
    if (sampling == SamplingMode::None || network == Network::Adjoint || sensitivities)
        return NotWithFiniteSettlingText;
    return {};
}

std::string SettlingFrequencyProblem(Extended analysisHz, Extended givenHz) {
    // The analysis keeps its frequency as a double: compared so.
    if (static_cast<double>(givenHz) == static_cast<double>(analysisHz)) return {};
    return "\"Sampling frequency (Hz)\" " + FormatReal(givenHz) +
           " is not the finite-settling analysis's " + FormatReal(analysisHz);
}

// Both limits must pass: 0 to 1000 is refused because ln 0 has no finite value. The order of the
// limits is not tested.
bool LogScaleUsable(Extended fmin, Extended fmax) {
    return fmin > 0 && fmax > 0;
}

SweepGrid SweepGridOf(const SweepOptions& options) {
    SweepGrid grid;
    grid.fmin = options.fmin;
    grid.fmax = options.fmax;
    grid.segments = options.segments;
    // The fallback raises no problem text: a log sweep from 0 to 1000 simply becomes a linear one
    // with the same limits and segments.
    grid.logScale =
        options.scale == FrequencyScale::Log && LogScaleUsable(options.fmin, options.fmax);
    return grid;
}

SweepUnits SweepUnitsOf(const SweepOptions& options) {
    SweepUnits units;
    units.samplingFrequencyHz = static_cast<double>(options.samplingFrequencyHz);
    units.hertz = options.unit == FrequencyUnit::Hertz;
    return units;
}

// Only these two fields come from the settings. The discount stays empty and list stays false, so
// a caller that wants a listing or a gain discount sets them on the result.
DeviationOptions DeviationOptionsOf(const DeviationSettings& settings) {
    DeviationOptions options;
    options.combination = settings.combination;
    options.variability = static_cast<double>(settings.variability);
    return options;
}

std::vector<std::string> SensitivityListingHead(double frequency, FrequencyUnit unit) {
    return {"Selected sensitivities dLnT(jw)/dLn(x):",
            "Frequency:" + RealToText(frequency, 13, 6) + " " + FrequencyUnitLabel(unit)};
}

std::vector<std::string> SpectrumListingHead(const std::string& label, double inputFrequency,
                                             FrequencyUnit unit) {
    return {
        "Output spectrum for " + label,
        "Input frequency:" + RealToText(inputFrequency, 21, 15) + " " + FrequencyUnitLabel(unit)};
}
