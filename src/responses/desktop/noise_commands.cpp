// The noise entries of the program's command table, the main menu's "noise" and the "Noise"
// window in the table of plot windows.
#include "responses/desktop/noise_plot.h"
#include "responses/desktop/response_commands.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/main_menu.h"
#include "shell/plot_windows.h"

void RegisterNoiseCommands() {
    InsertMainMenuEntry(
        "noise", [](Widget&) { OpenNoiseForm(); }, "quit");
    Commands& commands = ProgramCommands();
    commands.plotNoise = [](Widget&) { PlotNoiseButton(); };
    commands.listNoise = [](Widget&) { ListNoise(); };
    commands.drawNoise = [](Widget& canvas) { PlotNoise(&canvas); };
    commands.noiseEvent = [](Widget& canvas) { NoiseEvent(canvas); };
    PlotWindowActions window;
    window.window = NoisePlotWindow;
    window.parameters = [] { return Forms().noise.window; };
    RegisterPlotWindow(window);
}
