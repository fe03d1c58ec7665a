// The commands of the subsystems built into the program. Kept in its own file: only the
// program's start-up refers to it, so a test program linking the library does not pull in
// every subsystem.
#include "circuit/directory_window.h"
#include "circuit/netlist_read.h"
#include "shell/commands.h"

void RegisterAllCommands() {
    Commands& c = ProgramCommands();
    c.readNetlist = [](Widget&) { ReadNetlist(); };
    c.directoryMask = DrawDirectory;
    c.drawDirectory = DrawDirectory;
    c.directoryEvent = DirectoryClick;
}
