// Start-up order only: the exit routine first, the subsystems' commands, then the program.
#include "app/command_registry.h"
#include "app/startup.h"
#include "platform/fault_trap.h"
#include "shell/commands.h"

int main(int argc, char** argv) {
    platform::InstallExitRoutine();
    RegisterAllCommands();
    const int status = RunProgram(argc, argv);
    if (status != 0) return status;  // a refused command line or script: nothing was built yet
    // The orderly end also goes through the exit routine, so its hooks (the exit log) run
    // while the program's state still exists.
    platform::RunTimeExit(0);
}
