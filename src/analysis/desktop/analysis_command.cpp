// The "Analyze" command: reads its form, runs the analysis, writes to the message log.
#include "analysis/desktop/analysis_command.h"
#include "analysis/analysis_driver.h"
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

namespace {

MessageSink LogSink(ProgressText& progress) {
    return MessageSink{[&progress](const std::string& line) { progress.WriteLine(line); },
                       [&progress](const std::string& text) { progress.Append(text); }};
}

}  // namespace

AnalysisParameters ParametersFromForm() {
    const AnalysisForm& form = Forms().analysis;
    AnalysisParameters parameters;
    parameters.estimatedOrder = form.complexityOrder->intValue;
    parameters.radius = form.circleRadius->realValue;
    parameters.dispersion = form.dispersionFactor->realValue;
    parameters.minimumNonZero = form.minimumNonZero->realValue;
    parameters.outputNode = form.sensitivityOutputNode->intValue;
    parameters.account = &platform::BudgetAccount();
    return parameters;
}

void RunAnalysis() {
    ProgressText progress;
    MessageSink sink = LogSink(progress);
    const AnalysisFailure failure = RunSampling(Circuit(), ParametersFromForm(), Store(), sink);
    progress.Flush();
    if (failure != AnalysisFailure::None) FatalError(FailureText(failure));
}

void InterpolatePolynomials() {
    ProgressText progress;
    MessageSink sink = LogSink(progress);
    InterpolateStore(Store(), CleanUpOf(ParametersFromForm()), sink);
}

void AnalyzeCommand() {
    ValidityFlags& valid = Validity();
    if (!valid.netlistValid) {
        WriteMessage("* No netlist read");
        return;
    }
    if (!valid.analysisValid) {
        // ln r must exist, and a dispersion factor below 1 would clear every coefficient
        // of the denominator and leave nothing to normalise by.
        const AnalysisParameters parameters = ParametersFromForm();
        if (!(parameters.radius > 0)) {
            WriteMessage("* Interpolation circle radius must be positive");
            return;
        }
        if (!(parameters.dispersion >= 1)) {
            WriteMessage("* Polynomial dispersion factor must be at least 1");
            return;
        }
    }
    CloseWindow(*Forms().analysis.window);
    if (!valid.analysisValid) {
        RunAnalysis();
        InterpolatePolynomials();
        valid.analysisValid = true;
    }
    ListDenominator();
    OpenWindow(*Forms().numerator.window);
    PopupMenu(*Program().MainMenu);
}
