// The analysis subsystem's entries of the program's command table.
#include "analysis/desktop/analysis_commands.h"

#include "analysis/analysis_driver.h"
#include "analysis/desktop/analysis_command.h"
#include "shell/commands.h"

void RegisterAnalysisCommands() {
    Commands& commands = ProgramCommands();
    commands.analyze = [](Widget&) { AnalyzeCommand(); };
}
