// The circuit subsystem's entries of the program's command table.
#include "circuit/desktop/circuit_commands.h"

#include "circuit/desktop/directory_window.h"
#include "circuit/desktop/netlist_read.h"
#include "shell/commands.h"

void RegisterCircuitCommands() {
    Commands& commands = ProgramCommands();
    commands.readNetlist = [](Widget&) { ReadNetlist(); };
    commands.directoryMask = DrawDirectory;
    commands.drawDirectory = DrawDirectory;
    commands.directoryEvent = DirectoryClick;
}
