// Start-up order only: the exit routine first, the subsystems' commands, then the program.
#include "platform/fault_trap.h"
#include "shell/commands.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    platform::InstallExitRoutine();
    RegisterAllCommands();
    return RunProgram(argc, argv);
}
