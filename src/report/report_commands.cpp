// The reports' entries of the program's command table, and the references joined to the
// frequency-response sweep and the transient plot.
#include "report/report_commands.h"

#include "report/plot_menu.h"
#include "report/references.h"
#include "report/report_file.h"
#include "responses/desktop/noise_plot.h"
#include "responses/desktop/transient_plot.h"
#include "shell/commands.h"

// Installs the lambdas through which the command table and the plots reach the report file and the
// stored references. The reference counts and curves are looked up at each call, so references
// saved or deleted later reach the plots without a second registration. The last transient point
// is likewise read from the plot whenever it is asked for.
void RegisterReportCommands() {
    Commands& commands = ProgramCommands();
    commands.openReport = [](Widget&) { OpenReport(); };
    commands.plotMenu = [](Widget& menu) { OnPlotMenu(menu); };
    RegisterProgramPlotWindows();
    commands.saveMessages = [](Widget&) { SaveInReport(ReportContent::Messages); };
    commands.closeReport = [] {
        if (ReportIsOpen()) CloseReport();
    };
    JoinFrequencyReferencesToSweep();

    TransientPlotExtensions& extensions = TransientExtensions();
    extensions.referenceCount = [] { return TransientReferenceCount(); };
    extensions.reference = [](int k) {
        // Bound by reference so that the pointers passed on lead to the stored arrays; a local
        // copy would be gone after the return.
        const TransientReference& r = TransientReferenceAt(k);
        return TransientCurve{r.lastPoint, r.time.data(), r.output.data()};
    };
    TransientLastPointSource() = [] { return TransientPlot().last; };

    NoisePlotExtensions& noise = NoiseExtensions();
    noise.referenceCount = [] { return NoiseReferenceCount(); };
    noise.reference = [](int k) {
        const NoiseReference& r = NoiseReferenceAt(k);
        return NoiseCurve{r.lastPoint, r.frequency.data(), r.densityDb.data()};
    };
}
