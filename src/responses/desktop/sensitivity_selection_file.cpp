// The "Read" and "Write" buttons of the Sensitivity Analysis Parameters form.
#include "platform/files.h"
#include "responses/group_file.h"
#include "responses/desktop/sensitivity_selection.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"
#include "circuit/desktop/circuit_state.h"

namespace {

// Directory parts written with backslashes name the same file.
std::string SystemPath(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

}  // namespace

void ReadGroups() {
    if (!Validity().netlistValid) return;
    Widget& form = *Forms().sensitivity.window;
    CloseWindow(form);
    Netlist& circuit = Circuit();
    const std::string name = GroupFileName(circuit);
    std::string text;
    if (!platform::ReadWholeFile(SystemPath(name), text)) {
        WriteMessage("* File " + name + " not found");
        return;
    }
    if (ApplyGroupFile(text, circuit))
        WriteMessage("Selection read from file " + name);
    else
        WriteMessage("* The file " + name + " does not correspond to the netlist");
    OpenWindow(form);
    Validity().frequencyValid = false;
}

void WriteGroups() {
    if (!Validity().netlistValid) return;
    const Netlist& circuit = Circuit();
    const std::string name = GroupFileName(circuit);
    platform::TextWriter file;
    if (!file.Create(SystemPath(name))) {
        WriteMessage("* File " + name + " cannot be created");
        return;
    }
    file.Write(FormatGroupFile(circuit));
    file.Close();
    WriteMessage("Selection saved on file " + name);
}
