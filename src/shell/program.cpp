// The program's shared state.
#include "shell/program.h"

#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/main_menu.h"
#include "shell/plot_windows.h"
#include "shell/validity.h"

// Holds the one ProgramState, built on the first call, and returns the shell's shared objects to
// their defaults by assigning fresh values over them.
ProgramState& Program() {
    static ProgramState state;
    return state;
}

void ResetShellState() {
    Program() = ProgramState{};
    Validity() = ValidityFlags{};
    Forms() = FormSet{};
    ProgramCommands() = Commands{};
    ResetMainMenu();
    ResetPlotWindows();
}
