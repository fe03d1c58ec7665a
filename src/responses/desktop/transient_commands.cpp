// The transient response's entries of the program's command table.
#include "responses/desktop/response_commands.h"
#include "responses/desktop/transient_plot.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/plot_windows.h"

// Fills the transient slots of the program's command table with forwarders to the plot code and
// registers the plot window. The draw slot passes its canvas as the invoker, which lets the plot
// code tell a redraw from a command.
void RegisterTransientCommands() {
    Commands& commands = ProgramCommands();
    commands.plotTransient = [](Widget&) { PlotTransientButton(); };
    commands.drawTransient = [](Widget& canvas) { PlotTransientResponse(&canvas); };
    commands.transientEvent = [](Widget& canvas) { TransientResponseEvent(canvas); };
    RegisterTransientPlotWindow();
}

void RegisterTransientPlotWindow() {
    PlotWindowActions window;
    window.window = TransientPlotWindow;
    // Looked up at each call, so registering does not read the forms.
    window.parameters = [] { return Forms().transient.window; };
    RegisterPlotWindow(window);
}
