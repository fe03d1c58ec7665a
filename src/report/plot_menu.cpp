// The Plot menu's commands: a table of plot windows, each with its own meaning of the entries
// (the frequency-response and Transient Response windows keep references; the Poles and Zeros
// window has none).
#include "report/plot_menu.h"

#include <algorithm>
#include <vector>

#include "report/references.h"
#include "report/report_file.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

std::vector<PlotWindowActions>& PlotWindows() {
    static std::vector<PlotWindowActions> windows;
    return windows;
}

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

Widget* FrequencyPlotWindow() {
    return Program().DesktopWindow;
}
Widget* FrequencyParameters() {
    return Forms().frequency.window;
}
Widget* TransientPlotWindow() {
    return Program().TransientWindow;
}
Widget* TransientParameters() {
    return Forms().transient.window;
}
Widget* PolesZerosPlotWindow() {
    return Program().PolesZerosWindow;
}
Widget* PolesZerosParameters() {
    return Forms().polesZeros.window;
}

// The window in which the menu was opened is the top window; nullptr when it has no actions.
const PlotWindowActions* ActionsOfTopWindow() {
    const Widget* top = Toolkit().TopWindow;
    if (top == nullptr) return nullptr;
    for (const PlotWindowActions& actions : PlotWindows())
        if (actions.window() == top) return &actions;
    return nullptr;
}

}  // namespace

void RegisterPlotWindow(const PlotWindowActions& actions) {
    std::vector<PlotWindowActions>& windows = PlotWindows();
    auto same = std::find_if(windows.begin(), windows.end(), [&](const PlotWindowActions& a) {
        return a.window == actions.window;
    });
    if (same != windows.end()) {
        *same = actions;
    } else {
        windows.push_back(actions);
    }
}

void RegisterProgramPlotWindows() {
    RegisterPlotWindow({FrequencyPlotWindow, SaveFrequencyReference, DeleteFrequencyReference,
                        SaveFrequencyResults, FrequencyParameters});
    RegisterPlotWindow({TransientPlotWindow, SaveTransientReference, DeleteTransientReference,
                        SaveTransientResults, TransientParameters});
    RegisterPlotWindow({PolesZerosPlotWindow, NotImplemented, NotImplemented, SaveMessagesInstead,
                        PolesZerosParameters});
}

void OnPlotMenu(Widget& menu) {
    if (menu.selected >= 1 && menu.selected <= 5)
        OnPlotMenu(static_cast<PlotMenuEntry>(menu.selected));
}

void OnPlotMenu(PlotMenuEntry entry) {
    if (entry == PlotMenuEntry::CloseReportFile) {
        CloseReportFile();  // the same in every window
        return;
    }
    const PlotWindowActions* actions = ActionsOfTopWindow();
    if (actions == nullptr) return;
    switch (entry) {
        case PlotMenuEntry::SaveAsReference:
            actions->saveReference();
            break;
        case PlotMenuEntry::DeleteReference:
            actions->deleteReference();
            break;
        case PlotMenuEntry::SaveInReportFile:
            actions->saveInReport();
            break;
        case PlotMenuEntry::CloseReportFile:
            break;
        case PlotMenuEntry::Parameters:
            OpenWindow(*actions->parameters());
            break;
    }
}
