// The responses' entries of the program's command table.
#include "responses/desktop/response_commands.h"

#include "responses/desktop/frequency_events.h"
#include "responses/desktop/frequency_plot.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/plot_windows.h"

// Connects the frequency-response plot to the command table and the table of plot windows. Button
// and canvas share one procedure, which tells them apart by the widget passed.
void RegisterResponseCommands() {
    Commands& commands = ProgramCommands();
    commands.plotFrequency = [](Widget& button) { PlotFrequencyResponse(&button); };
    commands.drawFrequency = [](Widget& canvas) { PlotFrequencyResponse(&canvas); };
    commands.frequencyEvent = [](Widget& canvas) { FrequencyResponseEvent(canvas); };
    PlotWindowActions window;
    window.window = FrequencyPlotWindow;
    // The form's window is looked up at each call, not at registration.
    window.parameters = [] { return Forms().frequency.window; };
    RegisterPlotWindow(window);
}
