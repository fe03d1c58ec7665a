// The "Read" and "Write" buttons of the Sensitivity Analysis Parameters form.
#include "circuit/desktop/circuit_state.h"
#include "circuit/desktop/netlist_read.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "responses/desktop/sensitivity_selection.h"
#include "responses/group_file.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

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
    const platform::ReadStatus read = platform::ReadTextFile(SystemPath(name), text);
    if (read != platform::ReadStatus::Ok) {
        WriteMessage("* " + platform::ReadFailureText(name, read));
        return;
    }
    if (ApplyGroupFile(text, circuit))
        WriteMessage("Selection read from file " + name);
    else
        WriteMessage("* The file " + name + " does not correspond to the netlist");
    OpenWindow(form);
    Validity().frequencyValid = false;
}

// The old file is replaced only by a complete new one. A file that cannot be created is a
// notice; a write that fails once the file is created ends the program.
void WriteGroups() {
    if (!Validity().netlistValid) return;
    const Netlist& circuit = Circuit();
    const std::string name = GroupFileName(circuit);
    const std::string path = SystemPath(name);
    if (IsLoadedNetlist(path)) {
        WriteMessage("* File " + name + " is the netlist read: not overwritten");
        return;
    }
    std::string error;
    if (!platform::CanWriteWholeFile(path, error)) {
        WriteMessage("* File " + name + " cannot be created");
        return;
    }
    if (!platform::WriteWholeFile(path, FormatGroupFile(circuit), error))
        platform::RunTimeExit(platform::DiskWriteError);
    WriteMessage("Selection saved on file " + name);
}
