// Runs a piece of code in a child process with the exit routine installed and collects
// its standard output and exit status.
#pragma once

#include <functional>
#include <string>

struct ChildResult {
    int status = -1;     // the exit status, or -1 when the child died by a signal
    int signal = 0;      // the signal that ended it, if any
    std::string output;  // everything written to standard output
};

ChildResult RunInChild(const std::function<void()>& body);
