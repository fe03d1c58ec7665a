// The help texts of the tool and of each subcommand, and the usage lines of errors.
#pragma once

#include <string>

#include "base/version.h"
#include "cli/commands.h"

namespace cli {

constexpr const char* ProgramVersion = "bliv-cli 1.0";
// What --version prints: the tool's own version, then that of the system whose engine it runs.
inline const std::string Version = std::string(ProgramVersion) + "\n" + VersionText;

std::string ToolHelp();
std::string CommandHelp(const Command& command);
std::string ToolUsage();
std::string CommandUsage(const Command& command);

}  // namespace cli
