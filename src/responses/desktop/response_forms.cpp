// The response forms as option values.
#include "responses/desktop/response_forms.h"

#include "polynomials/desktop/numerator_command.h"
#include "responses/response_problems.h"
#include "shell/form_builder.h"
#include "shell/forms.h"

// Copies form fields into plain option structs without checking their ranges; callers such as
// NoiseCommandProblem pass the result to the checks. SweepOptionsFromForm builds on the two
// deviation functions, while both option readers take the sampling fields from the same analysis
// form.
DeviationSettings DeviationSettingsFromForm() {
    const SensitivityForm& form = Forms().sensitivity;
    DeviationSettings settings;
    settings.combination = Chosen<Combination>(*form.deviation, fields::Deviation);
    settings.variability = form.variability->realValue;
    return settings;
}

// The "yes" is tested first, so the refusal is worked out only when deviations are asked for. Any
// refusal, whatever its kind, switches the bands off without a message.
bool DeviationsWanted() {
    const FormSet& forms = Forms();
    return Yes(*forms.sensitivity.doSensitivity, fields::DoSensitivity) &&
           DeviationRefusalOf(SelectionFromForm(), CurrentSamplingMode(),
                              forms.analysis.sensitivityOutputNode->intValue) ==
               DeviationRefusal::None;
}

SweepOptions SweepOptionsFromForm() {
    const FormSet& forms = Forms();
    const FrequencyResponseForm& form = forms.frequency;
    SweepOptions options;
    options.fmin = form.minimumFrequency->realValue;
    options.fmax = form.maximumFrequency->realValue;
    options.segments = form.segments->intValue;
    options.scale = Chosen<FrequencyScale>(*form.scale, fields::Scale);
    options.unit = CurrentFrequencyUnit();
    options.samplingFrequencyHz = forms.analysis.samplingFrequency->realValue;
    options.sampling = CurrentSamplingMode();
    // When not wanted, the deviations keep their default from SweepOptions.
    if (DeviationsWanted()) options.deviations = DeviationSettingsFromForm();
    return options;
}

TransientOptions TransientOptionsFromForm() {
    const FormSet& forms = Forms();
    const TransientForm& form = forms.transient;
    TransientOptions options;
    options.firstStep = form.firstPhaseStep->intValue;
    options.steps = form.phaseSteps->intValue;
    options.segmentsPerPhase = form.segmentsPerPhase->intValue;
    options.input = Chosen<SignalKind>(*form.input, fields::Input);
    options.amplitude = form.amplitude->realValue;
    options.sinFrequencyHz = form.sinFrequency->realValue;
    options.sinPhaseDegrees = form.sinPhase->realValue;
    // The file name is copied whatever input signal is chosen, as are the sine's frequency and
    // phase.
    options.inputFile = form.inputFile->text;
    options.samplingFrequencyHz = forms.analysis.samplingFrequency->realValue;
    options.sampling = CurrentSamplingMode();
    return options;
}
