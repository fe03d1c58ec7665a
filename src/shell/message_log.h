// Everything the program tells the user goes to the message log.
#pragma once

#include <string>

#include "ui/widget.h"

Widget& MessageLog();
void WriteMessage(const std::string& text);  // appends text + CR LF, 255 characters at most
[[noreturn]] void FatalError(const std::string& text);
bool CheckAnalysis();  // false with "* No analysis made"
