// The analysis's entries of the program's command table.
#pragma once

void RegisterAnalysisCommands();
