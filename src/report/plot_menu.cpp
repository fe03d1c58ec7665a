// The Plot menu's commands: each plot window's own meaning of the entries, from the table of
// plot windows; the report keeps references and tables of the frequency-response, Transient
// Response and Noise windows.
#include "report/plot_menu.h"

#include "report/references.h"
#include "report/report_file.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/plot_windows.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// Common gate of the three save commands below: without a valid result the user gets only the
// message and the report is not touched.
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

void SaveNoiseResults() {
    SaveResults(Validity().noiseValid, ReportContent::NoiseTable);
}

}  // namespace

// The table receives functions, not results, so the validity flags are read when a command is
// chosen and not at registration.
void RegisterProgramPlotWindows() {
    RegisterPlotWindow({FrequencyPlotWindow, nullptr, SaveFrequencyReference,
                        DeleteFrequencyReference, SaveFrequencyResults});
    RegisterPlotWindow({TransientPlotWindow, nullptr, SaveTransientReference,
                        DeleteTransientReference, SaveTransientResults});
    RegisterPlotWindow(
        {NoisePlotWindow, nullptr, SaveNoiseReference, DeleteNoiseReference, SaveNoiseResults});
}

void OnPlotMenu(Widget& menu) {
    // The range test makes the cast valid: 1 to 5 are the enumerators, while a selected of 0 or 6
    // names no entry and is ignored.
    if (menu.selected >= 1 && menu.selected <= 5)
        OnPlotMenu(static_cast<PlotMenuEntry>(menu.selected));
}

void OnPlotMenu(PlotMenuEntry entry) {
    // Has to stay ahead of the lookup, whose null result would end the command first.
    if (entry == PlotMenuEntry::CloseReportFile) {
        CloseReportFile();  // the same in every window
        return;
    }
    const PlotWindowActions* actions = PlotWindowActionsOf(Toolkit().TopWindow);
    if (actions == nullptr) return;
    switch (entry) {
        case PlotMenuEntry::SaveAsReference:
            // An action may be left empty; its entry then does nothing and gives no message.
            if (actions->saveReference) actions->saveReference();
            break;
        case PlotMenuEntry::DeleteReference:
            if (actions->deleteReference) actions->deleteReference();
            break;
        case PlotMenuEntry::SaveInReportFile:
            if (actions->saveInReport) actions->saveInReport();
            break;
        case PlotMenuEntry::CloseReportFile:
            break;
        case PlotMenuEntry::Parameters:
            // The getter runs twice, once to test for a window and once to fetch it, so both calls
            // must give the same answer.
            if (actions->parameters && actions->parameters()) OpenWindow(*actions->parameters());
            break;
    }
}
