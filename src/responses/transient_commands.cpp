// The transient response's entries of the program's command table, and its links to the
// stored transient curves and to the report table.
#include "report/references.h"
#include "responses/transient_plot.h"
#include "shell/commands.h"

void RegisterTransientCommands() {
    Commands& commands = ProgramCommands();
    commands.plotTransient = [](Widget&) { PlotTransientButton(); };
    commands.drawTransient = [](Widget& canvas) { PlotTransientResponse(&canvas); };
    commands.transientEvent = [](Widget& canvas) { TransientResponseEvent(canvas); };

    TransientPlotExtensions& extensions = TransientExtensions();
    extensions.referenceCount = [] { return TransientReferenceCount(); };
    extensions.reference = [](int k) {
        const TransientReference& r = TransientReferenceAt(k);
        return TransientCurve{r.lastPoint, r.time.data(), r.output.data()};
    };
    TransientLastPointSource() = [] { return TransientPlot().last; };
}
