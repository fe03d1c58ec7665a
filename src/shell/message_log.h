// Everything the program tells the user goes to the message log.
#pragma once

#include <string>

#include "ui/widget.h"

// A fatal error's exit status: apart from the run-time faults' and the script runner's.
constexpr int FatalErrorStatus = 4;

Widget& MessageLog();
void WriteMessage(const std::string& text);  // appends text + CR LF, 255 characters at most
// Writes the error to the log, whole on the page shown, and to standard error; waits for a
// key, closes the report and ends with FatalErrorStatus.
[[noreturn]] void FatalError(const std::string& text);
bool CheckAnalysis();  // false with "* No analysis made"
