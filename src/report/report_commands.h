// The report's entries of the program's command table.
#pragma once

void RegisterReportCommands();
