// Start-up order only: the exit routine first, the subsystems' commands, then the program.
#include <new>

#include "app/command_registry.h"
#include "app/startup.h"
#include "platform/fault_trap.h"
#include "shell/commands.h"

int main(int argc, char** argv) {
    platform::InstallExitRoutine();
    RegisterAllCommands();
    int status = 0;
    try {
        status = RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        // The new-handler ends the program itself; this is memory refused another way (a
        // buffer of the solver): the same run-time fault.
        platform::RunTimeExit(platform::HeapOverflow);
    }
    if (status != 0) return status;  // a refused command line or script: nothing was built yet
    // The orderly end also goes through the exit routine, so its hooks (the exit log) run
    // while the program's state still exists.
    platform::RunTimeExit(0);
}
