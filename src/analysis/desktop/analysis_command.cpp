// The "Analyze" command: reads its form, runs the analysis into the desktop's store, writes to
// the message log.
#include "analysis/desktop/analysis_command.h"

#include "circuit/desktop/circuit_state.h"
#include "platform/memory_budget.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/listing.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

// Carries one press of the button from the form to the listed denominator. The form's fields are
// gathered into one parameter set, which is checked first and read again for the run itself. The
// run fills the shared store, and the validity flags decide whether it is needed at all. A failed
// run ends in the fatal error, so the code after it can count on results.
AnalysisParameters ParametersFromForm() {
    const AnalysisForm& form = Forms().analysis;
    AnalysisParameters parameters;
    parameters.estimatedOrder = form.complexityOrder->intValue;
    parameters.radius = form.circleRadius->realValue;
    parameters.dispersion = form.dispersionFactor->realValue;
    parameters.minimumNonZero = form.minimumNonZero->realValue;
    parameters.outputNode = form.sensitivityOutputNode->intValue;
    parameters.settling.finite = SettlingIsFinite();
    // Finite settling reads the node of the numerator where the ideal model merges nodes.
    if (parameters.settling.finite) parameters.outputNode = Forms().numerator.outputNode->intValue;
    // The switch resistance and sampling frequency are copied whether or not settling is finite.
    parameters.settling.switchOnResistance = form.switchOnResistance->realValue;
    parameters.settling.samplingFrequencyHz = form.samplingFrequency->realValue;
    parameters.account = &platform::BudgetAccount();
    return parameters;
}

void RunAnalysis() {
    // A dot per numerator: drawn in pieces, not once per dot.
    ProgressText text;
    MessageSink sink{[&text](const std::string& line) { text.WriteLine(line); },
                     [&text](const std::string& piece) { text.Append(piece); }};
    int singularPhase = 0;
    const AnalysisFailure failure =
        AnalyseCircuit(Circuit(), ParametersFromForm(), Store(), sink, &singularPhase);
    if (failure == AnalysisFailure::None) return;
    // Text still held back must be drawn before the fatal message, since the program ends there.
    text.Flush();
    FatalError(FailureText(failure, singularPhase));
}

// Stops with a log message, the form still open, when there is no netlist or a parameter is
// unusable. With a valid earlier analysis it skips both check and run, but still lists the
// denominator and opens the numerator form.
void AnalyzeCommand() {
    ValidityFlags& valid = Validity();
    if (!valid.netlistValid) {
        WriteMessage("* No netlist read");
        return;
    }
    if (!valid.analysisValid) {
        const std::string problem = ParameterProblem(ParametersFromForm());
        if (!problem.empty()) {
            WriteMessage("* " + problem);
            return;
        }
    }
    CloseWindow(*Forms().analysis.window);
    if (!valid.analysisValid) {
        RunAnalysis();
        // Set only after the run returns, so a later press reuses the stored results.
        valid.analysisValid = true;
    }
    ListDenominator();
    OpenWindow(*Forms().numerator.window);
    PopupMenu(*Program().MainMenu);
}
