// The group selection file: its format, and the "Read" and "Write" buttons of the
// Sensitivity Analysis Parameters form.
#include "circuit/netlist_read.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "platform/text_scanner.h"
#include "responses/sensitivity_selection.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

constexpr std::size_t MaxLineLength = 255;

bool IsGroup(char c) {
    return c == '*' || (c >= 'a' && c <= 'z');
}

// Directory parts written with backslashes name the same file.
std::string SystemPath(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

}  // namespace

std::string GroupFileName(const Netlist& circuit) {
    return circuit.circuitName + ".sgr";
}

std::string FormatGroupFile(const Netlist& circuit) {
    std::string text;
    for (int k = 1; k <= circuit.elementCount; ++k) {
        const Element& element = circuit.elements[k];
        text += element.group;
        text += element.inSensitivity ? '+' : '-';
        text += element.name;
        text += "\r\n";
    }
    return text;
}

bool ApplyGroupFile(const std::string& text, Netlist& circuit) {
    TextScanner scanner(text);
    for (int k = 1; k <= circuit.elementCount; ++k) {
        Element& element = circuit.elements[k];
        // A missing line, or one too short for a letter and a flag, matches no element.
        if (scanner.AtEndOfLine()) return false;
        const char group = scanner.ReadChar();
        if (scanner.AtEndOfLine()) return false;
        const char flag = scanner.ReadChar();
        const std::string name = scanner.ReadRestOfLine(MaxLineLength);
        scanner.SkipLine();
        element.inSensitivity = flag == '+';
        element.group = IsGroup(group) ? group : '*';
        if (!IsGroup(group) || name != element.name) return false;
    }
    return true;
}

void ReadGroups() {
    if (!Validity().netlistValid) return;
    Widget& form = *Forms().sensitivity.window;
    CloseWindow(form);
    Netlist& circuit = Circuit();
    const std::string name = GroupFileName(circuit);
    std::string text;
    const platform::ReadStatus read = platform::ReadTextFile(SystemPath(name), text);
    if (read != platform::ReadStatus::Ok) {
        WriteMessage("* File " + name +
                     (read == platform::ReadStatus::TooLarge ? " is too large" : " not found"));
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
