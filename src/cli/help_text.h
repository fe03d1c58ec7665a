// The help texts of the tool and of each subcommand, and the usage lines of errors.
#pragma once

#include <string>

#include "cli/commands.h"

namespace cli {

constexpr const char* Version = "bliv-cli 1.0";

std::string ToolHelp();
std::string CommandHelp(const Command& command);
std::string ToolUsage();
std::string CommandUsage(const Command& command);

}  // namespace cli
