// The command table.
#include "shell/commands.h"

Commands& ProgramCommands() {
    static Commands commands;
    return commands;
}
