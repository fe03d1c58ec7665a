// The "Analyze" command: reads its form into the engine's options, runs the engine's analysis
// into the desktop's store, writes to the message log.
#include "analysis/desktop/analysis_command.h"
#include "circuit/desktop/engine_failure.h"
#include "engine/store_analysis.h"
#include "platform/memory_budget.h"
#include "polynomials/listing.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"
#include "circuit/desktop/circuit_state.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/desktop/numerator_command.h"

bliv::AnalysisOptions OptionsFromForm() {
    const AnalysisForm& form = Forms().analysis;
    bliv::AnalysisOptions options;
    options.order = form.complexityOrder->intValue;
    options.radius = form.circleRadius->realValue;
    options.dispersion = form.dispersionFactor->realValue;
    options.minimumNonZero = form.minimumNonZero->realValue;
    options.sensitivityNode = form.sensitivityOutputNode->intValue;
    return options;
}

void RunAnalysis() {
    // A dot per numerator: drawn in pieces, not once per dot.
    ProgressText text;
    const bliv::Progress progress{
        [&text](const std::string& line) { text.WriteLine(line); },
        [&text](const std::string& piece) { text.Append(piece); },
        nullptr,
    };
    std::string log;  // the message log holds it already
    try {
        bliv::AnalyseInto(Circuit(), OptionsFromForm(), Store(), &platform::BudgetAccount(),
                          progress, log);
    } catch (const bliv::Error& error) {
        text.Flush();
        ReportEngineError(error);
    }
}

void AnalyzeCommand() {
    ValidityFlags& valid = Validity();
    if (!valid.netlistValid) {
        WriteMessage("* No netlist read");
        return;
    }
    if (!valid.analysisValid) {
        try {
            bliv::CheckAnalysisOptions(OptionsFromForm());
        } catch (const bliv::Error& error) {
            ReportEngineError(error);
            return;
        }
    }
    CloseWindow(*Forms().analysis.window);
    if (!valid.analysisValid) {
        RunAnalysis();
        valid.analysisValid = true;
    }
    ListDenominator();
    OpenWindow(*Forms().numerator.window);
    PopupMenu(*Program().MainMenu);
}
