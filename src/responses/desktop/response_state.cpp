// Resets every piece of the responses' desktop state.
#include "responses/desktop/response_state.h"

#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/sensitivity_command.h"
#include "responses/desktop/sensitivity_selection.h"
#include "responses/desktop/transient_plot.h"

// Puts the shared plot state back piece by piece. Replacing the frequency extensions drops the
// hooks set by RegisterSensitivityCommands, which must run again before they work.
void ResetResponseState() {
    ResetFrequencyPlot();
    FrequencyExtensions() = FrequencyPlotExtensions{};
    ResetSensitivitySweep();
    ResetTransientPlot();
    TransientExtensions() = TransientPlotExtensions{};
    CurrentGroupLetter() = '*';
}
