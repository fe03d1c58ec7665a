// The command line: the program's own options are taken out first, then the remaining
// arguments give the netlist name and, when there are exactly three, driver and mode.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    // Classic arguments.
    std::string netlistName;  // empty when none; at most 60 characters
    int graphicsDriver = 0;   // 0: detect
    int graphicsMode = 0;
    // Options.
    bool headless = false;
    bool noMouse = false;
    bool toolkitDemo = false;
    bool help = false;     // --help or -h: the usage, and nothing else
    bool version = false;  // --version
    std::string scriptFile;
    std::string demoScript;
    std::string demoOutput;
    std::optional<std::size_t> memoryBudget;

    std::string error;  // a malformed or unknown option; empty when the line is fine
};

// Options start with "--" (and "-h"); any other argument, and every one after "--", is a
// classic argument.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);  // without argv[0]
// What --help writes: the usage, the options, the classic arguments and the exit statuses.
std::string UsageText();

// A decimal integer after optional leading blanks; anything else reads as 0.
int ReadIntegerArgument(const std::string& text);
