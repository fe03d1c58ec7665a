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

void NotImplemented() {
    WriteMessage("* Not implemented");
}

void SaveResults(bool computed, ReportContent content) {
    if (!computed) {
        WriteMessage("* Nothing to save");
        return;
    }
    SaveInReport(content);
}

void SaveFrequencyResults() {
    SaveResults(Validity().frequencyValid, ReportContent::FrequencyTable);
}

void SaveTransientResults() {
    SaveResults(Validity().transientValid, ReportContent::TransientTable);
}

// The roots of the poles-and-zeros plot are in the message log, which the Msg menu saves.
void SaveMessagesInstead() {
    WriteMessage("* Save the messages listing");
}

// What the entries mean in one plot window.
struct PlotActions {
    void (*saveReference)();
    void (*deleteReference)();
    void (*saveInReport)();
    Widget* parameters;
};

// The window in which the menu was opened is the top window.
PlotActions ActionsOfTopWindow() {
    const Widget* top = Toolkit().TopWindow;
    const ProgramState& program = Program();
    FormSet& forms = Forms();
    if (top != nullptr && top == program.DesktopWindow)
        return {SaveFrequencyReference, DeleteFrequencyReference, SaveFrequencyResults,
                forms.frequency.window};
    if (top != nullptr && top == program.TransientWindow)
        return {SaveTransientReference, DeleteTransientReference, SaveTransientResults,
                forms.transient.window};
    return {NotImplemented, NotImplemented, SaveMessagesInstead, forms.polesZeros.window};
}

}  // namespace

void OnPlotMenu(Widget& menu) {
    if (menu.selected >= 1 && menu.selected <= 5)
        OnPlotMenu(static_cast<PlotMenuEntry>(menu.selected));
}

void OnPlotMenu(PlotMenuEntry entry) {
    const PlotActions actions = ActionsOfTopWindow();
    switch (entry) {
        case PlotMenuEntry::SaveAsReference:
            actions.saveReference();
            break;
        case PlotMenuEntry::DeleteReference:
            actions.deleteReference();
            break;
        case PlotMenuEntry::SaveInReportFile:
            actions.saveInReport();
            break;
        case PlotMenuEntry::CloseReportFile:
            CloseReportFile();
            break;
        case PlotMenuEntry::Parameters:
            OpenWindow(*actions.parameters);
            break;
    }
}
