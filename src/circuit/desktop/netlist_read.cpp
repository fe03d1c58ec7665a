// ReadNetlist: file, messages, failures and the forms that depend on the circuit.
#include "circuit/desktop/netlist_read.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist_parse.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "shell/commands.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

MosfetOptions MosfetOptionsFromForm() {
    const MosfetForm& form = Forms().mosfet;
    MosfetOptions options;
    options.capacitancesProportional = ChosenValue(*form.capacitances, fields::Capacitances) != 0;
    options.cgsPerGm = form.cgsPerGm->realValue;
    options.cgdPerGm = form.cgdPerGm->realValue;
    options.gdsProportional = ChosenValue(*form.gds, fields::Gds) != 0;
    options.gdsPerGm = form.gdsPerGm->realValue;
    return options;
}

namespace {

std::string& LoadedNetlistPath() {
    static std::string path;
    return path;
}

// The fields of other forms whose bounds and values follow the circuit just read.
void UpdateDependentForms(const Netlist& circuit) {
    FormSet& forms = Forms();
    forms.analysis.complexityOrder->intValue = circuit.complexityOrder;
    forms.numerator.inputPhase->maxValue = circuit.phaseCount;
    forms.numerator.outputPhase->maxValue = circuit.phaseCount;
    AnalysisChange();
    for (Widget* outputNode : {forms.analysis.sensitivityOutputNode, forms.numerator.outputNode}) {
        outputNode->maxValue = circuit.variableCount;
        if (outputNode->intValue > circuit.variableCount) outputNode->intValue = 1;
    }
}

}  // namespace

void ReadNetlist() {
    FormSet& forms = Forms();
    CloseWindow(*forms.netlistFile.window);
    CloseWindow(*forms.directory.window);
    // The netlist and the report share one text channel.
    if (ProgramCommands().closeReport) ProgramCommands().closeReport();

    Widget& filename = *forms.netlistFile.filename;
    filename.text = NetlistFileName(filename.text);
    const std::string fileName = filename.text;
    Netlist& circuit = Circuit();
    circuit.circuitName = CircuitNameOf(fileName);

    // Directory parts written with backslashes are accepted as the Directory window shows them.
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string content;
    const platform::ReadStatus read = platform::ReadTextFile(path, content);
    if (read != platform::ReadStatus::Ok) {
        WriteMessage("* " + platform::ReadFailureText(fileName, read));
        return;
    }
    WriteMessage("Reading file " + fileName);

    // A failed read ends the program, so the circuit is parsed in place.
    const ParseOutcome outcome =
        ParseNetlist(content, forms.netlistFile.phases->intValue, MosfetOptionsFromForm(), circuit);
    const std::size_t listed =
        outcome.listingComplete ? outcome.finishingFrom : outcome.messages.size();
    for (std::size_t i = 0; i < listed; ++i) WriteMessage(outcome.messages[i]);
    if (outcome.listingComplete) {
        // The sensitivity selections it shows are reset with the element table.
        CloseWindow(*forms.sensitivity.window);
        for (std::size_t i = listed; i < outcome.messages.size(); ++i)
            WriteMessage(outcome.messages[i]);
    }
    switch (outcome.failure) {
        case ParseFailure::None:
            break;
        case ParseFailure::InvalidNumber:
            // The exit message cannot say where; the file and the line go to standard error.
            std::fprintf(stderr, "%s:%d: malformed number in \"%s\"\n", fileName.c_str(),
                         outcome.failureLineNumber, outcome.failureLineText.c_str());
            std::fflush(stderr);
            platform::RunTimeExit(platform::InvalidNumericFormat);
        case ParseFailure::Fatal:
            FatalError(outcome.failureText);
    }

    UpdateDependentForms(circuit);
    LoadedNetlistPath() = path;
    Validity().netlistValid = true;
    OpenWindow(*forms.analysis.window);
}

bool IsLoadedNetlist(const std::string& path) {
    return !LoadedNetlistPath().empty() && platform::SameFile(path, LoadedNetlistPath());
}
