// The Plot menu's commands, for the frequency-response window, the Transient Response window
// and any other plot window (the Poles and Zeros window, which keeps no references).
#include "report/plot_menu.h"

#include "report/references.h"
#include "report/report_file.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

enum class PlotWindow { Frequency, Transient, Other };

PlotWindow WindowOfMenu() {
    const Widget* top = Toolkit().TopWindow;
    if (top != nullptr && top == Program().DesktopWindow) return PlotWindow::Frequency;
    if (top != nullptr && top == Program().TransientWindow) return PlotWindow::Transient;
    return PlotWindow::Other;
}

void SaveResults(bool computed, ReportContent content) {
    if (!computed) {
        WriteMessage("* Nothing to save");
        return;
    }
    SaveInReport(content);
}

}  // namespace

void OnPlotMenu(Widget& menu) {
    if (menu.selected >= 1 && menu.selected <= 5)
        OnPlotMenu(static_cast<PlotMenuEntry>(menu.selected));
}

void OnPlotMenu(PlotMenuEntry entry) {
    const PlotWindow window = WindowOfMenu();
    const ValidityFlags& valid = Validity();
    FormSet& forms = Forms();
    switch (entry) {
        case PlotMenuEntry::SaveAsReference:
            if (window == PlotWindow::Frequency)
                SaveFrequencyReference();
            else if (window == PlotWindow::Transient)
                SaveTransientReference();
            else
                WriteMessage("* Not implemented");
            break;
        case PlotMenuEntry::DeleteReference:
            if (window == PlotWindow::Frequency)
                DeleteFrequencyReference();
            else if (window == PlotWindow::Transient)
                DeleteTransientReference();
            else
                WriteMessage("* Not implemented");
            break;
        case PlotMenuEntry::SaveInReportFile:
            if (window == PlotWindow::Frequency)
                SaveResults(valid.frequencyValid, ReportContent::FrequencyTable);
            else if (window == PlotWindow::Transient)
                SaveResults(valid.transientValid, ReportContent::TransientTable);
            else
                WriteMessage("* Save the messages listing");
            break;
        case PlotMenuEntry::CloseReportFile:
            CloseReportFile();
            break;
        case PlotMenuEntry::Parameters:
            if (window == PlotWindow::Frequency)
                OpenWindow(*forms.frequency.window);
            else if (window == PlotWindow::Transient)
                OpenWindow(*forms.transient.window);
            else
                OpenWindow(*forms.polesZeros.window);
            break;
    }
}
