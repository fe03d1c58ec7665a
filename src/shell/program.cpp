// The program's shared state.
#include "shell/program.h"

ProgramState& Program() {
    static ProgramState state;
    return state;
}
