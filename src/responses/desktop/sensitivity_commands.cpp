// The sensitivity and output-spectrum entries of the program's command table, and their
// places in the frequency-response plot: the deviation step and the "S", "E", "W" keys.
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/harmonics_command.h"
#include "responses/desktop/response_commands.h"
#include "responses/desktop/sensitivity_command.h"
#include "responses/desktop/sensitivity_selection.h"
#include "responses/output_harmonics.h"
#include "shell/commands.h"
#include "shell/forms.h"

void RegisterSensitivityCommands() {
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
