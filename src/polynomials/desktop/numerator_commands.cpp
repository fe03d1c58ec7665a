// The numerator selection and the listings as commands: they read the forms and write to
// the message log.
#include "circuit/desktop/circuit_state.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/listing.h"
#include "polynomials/numerator.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"

// Runs the numerator and denominator listings from the form's current contents. Each call takes a
// fresh NumeratorSelection from the form and passes it, with the circuit and the polynomial store,
// to the overload that has explicit parameters, so no selection is remembered between calls. The
// listings check the analysis first and write nothing of their own when it fails.
NumeratorSelection SelectionFromForm() {
    const NumeratorForm& form = Forms().numerator;
    NumeratorSelection selection;
    selection.outputNode = form.outputNode->intValue;
    selection.type = Chosen<NumeratorType>(*form.type, fields::Type);
    selection.inputPhase = form.inputPhase->intValue;
    selection.outputPhase = form.outputPhase->intValue;
    selection.network = NetworkIsAdjoint() ? Network::Adjoint : Network::Normal;
    return selection;
}

const Polynomial* SelectPartialNumerator() {
    return SelectPartialNumerator(Circuit(), Store(), SelectionFromForm());
}

void BuildTransferNumerator() {
    // The built numerator lands in the shared Transfer(), replacing what an earlier selection left
    // there.
    BuildTransferNumerator(Circuit(), Store(), SelectionFromForm(),
                           Forms().analysis.minimumNonZero->realValue, Transfer());
}

std::string NumeratorLabel() {
    return NumeratorLabel(SelectionFromForm(), Circuit().nodeCount);
}

void ListDenominator() {
    if (!CheckAnalysis()) return;
    WriteMessage("Denominator:");
    for (const std::string& line : PolynomialLines(Store().denominator, Circuit().phaseCount)) {
        WriteMessage(line);
    }
}

void ListNumerator() {
    if (!CheckAnalysis()) return;
    const NumeratorSelection selection = SelectionFromForm();
    if (FiniteSettlingRefuses(selection.network == Network::Adjoint)) return;
    const int P = Circuit().phaseCount;
    if (selection.type == NumeratorType::Partial) {
        WriteMessage("Partial numerator " + NumeratorLabel() + ":");
        const Polynomial* p = SelectPartialNumerator();
        // A null pointer stands for a partial numerator that is zero, so it must be tested before
        // p is dereferenced below.
        if (p == nullptr) {
            WriteMessage("Zero");
            return;
        }
        for (const std::string& line : PolynomialLines(*p, P)) WriteMessage(line);
    } else {
        WriteMessage("Global numerator " + NumeratorLabel() + ":");
        // Must precede TransferLines, which formats whatever Transfer() holds at that moment.
        BuildTransferNumerator();
        for (const std::string& line : TransferLines(Transfer(), P)) WriteMessage(line);
    }
}
