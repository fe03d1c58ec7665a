// The sensitivity and output-spectrum entries of the program's command table, and their
// places in the frequency-response plot: the deviation step and the "S", "E", "W" keys.
#include "polynomials/desktop/numerator_command.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/harmonics_command.h"
#include "responses/desktop/response_commands.h"
#include "responses/desktop/sensitivity_command.h"
#include "responses/desktop/sensitivity_selection.h"
#include "responses/output_harmonics.h"
#include "responses/response_problems.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/main_menu.h"
#include "shell/message_log.h"
#include "ui/toolkit.h"

namespace {

// The main menu's "sensitivity": the form, unless the analysis cannot give the sensitivities
// of the output node or the input is not sampled.
void OpenSensitivityForm() {
    const FormSet& forms = Forms();
    switch (DeviationRefusalOf(SelectionFromForm(), CurrentSamplingMode(),
                               forms.analysis.sensitivityOutputNode->intValue)) {
        case DeviationRefusal::OtherOutputNode:
            WriteMessage("* Sensitivities not available for the current output node");
            return;
        case DeviationRefusal::UnsampledInput:
            WriteMessage("* Sensitivity analysis for unsampled input not implemented");
            return;
        case DeviationRefusal::AdjointNetwork:  // the bands are off; the form opens
        case DeviationRefusal::None:
            OpenWindow(*forms.sensitivity.window);
            return;
    }
}

}  // namespace

void RegisterSensitivityCommands() {
    SetMainMenuAction("sensitivity", [](Widget&) { OpenSensitivityForm(); });
    Commands& commands = ProgramCommands();
    commands.sensitivityChoice = [](Widget&) { SensitivityAnalysisReaction(); };
    commands.readGroups = [](Widget&) { ReadGroups(); };
    commands.writeGroups = [](Widget&) { WriteGroups(); };
    commands.drawSelection = [](Widget& canvas) { DrawSelection(canvas); };
    commands.selectionEvent = [](Widget& canvas) { SelectionEvent(canvas); };
    commands.plotSpectrum = [](Widget& button) { OutputSpectrum(&button); };
    commands.listSpectrum = [](Widget& button) { OutputSpectrum(&button); };

    FrequencyPlotExtensions& extensions = FrequencyExtensions();
    extensions.deviationStep = SensitivityDeviationStep;
    extensions.listSensitivities = ListSensitivities;
    extensions.plotSpectrum = [] { OutputSpectrum(nullptr); };
    extensions.listSpectrum = [] { OutputSpectrum(Forms().spectrum.list); };
}
