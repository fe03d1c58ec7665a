// The polynomial subsystem's entries of the program's command table: listings, roots and the
// poles-and-zeros plot.
#include "polynomials/desktop/polynomial_commands.h"

#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/poles_zeros_plot.h"
#include "polynomials/desktop/roots_command.h"
#include "polynomials/listing.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/plot_windows.h"

void RegisterPolynomialCommands() {
    Commands& commands = ProgramCommands();
    commands.listDenominator = [](Widget&) { ListDenominator(); };
    commands.listNumerator = [](Widget&) { ListNumerator(); };
    commands.listPolesZeros = ListPolesAndZeros;
    commands.plotPolesZeros = PlotPolesAndZeros;
    commands.drawPolesZeros = [](Widget& canvas) { DrawPolesAndZeros(&canvas); };
    commands.polesZerosEvent = PolesZerosEvent;
    RegisterPolesZerosPlotWindow();
}

void RegisterPolesZerosPlotWindow() {
    // The plot keeps no references; its roots are in the message log, which the Msg menu saves.
    const auto notImplemented = [] { WriteMessage("* Not implemented"); };
    RegisterPlotWindow({PolesZerosPlotWindow, [] { return Forms().polesZeros.window; },
                        notImplemented, notImplemented,
                        [] { WriteMessage("* Save the messages listing"); }});
}
