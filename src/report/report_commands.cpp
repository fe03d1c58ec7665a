// The reports' entries of the program's command table, and the references joined to the
// frequency-response sweep.
#include "report/plot_menu.h"
#include "report/references.h"
#include "report/report_file.h"
#include "shell/commands.h"

void RegisterReportCommands() {
    Commands& commands = ProgramCommands();
    commands.openReport = [](Widget&) { OpenReport(); };
    commands.plotMenu = [](Widget& menu) { OnPlotMenu(menu); };
    commands.saveMessages = [](Widget&) { SaveInReport(ReportContent::Messages); };
    JoinFrequencyReferencesToSweep();
}
