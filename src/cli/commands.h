// The subcommands of bliv-cli: their help and what each computes.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/document.h"
#include "cli/option_groups.h"

namespace cli {

struct Command {
    const char* name;
    const char* summary;      // one line for the tool's help
    const char* description;  // the subcommand's help, before its options
    std::vector<const OptionGroup*> groups;
    Document (*run)(const Arguments& args);
};

const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

Document RunInfo(const Arguments& args);
Document RunPoly(const Arguments& args);
Document RunRoots(const Arguments& args);
Document RunFreq(const Arguments& args);
Document RunSens(const Arguments& args);
Document RunSpectrum(const Arguments& args);
Document RunTransient(const Arguments& args);
Document RunMonteCarlo(const Arguments& args);
Document RunNoise(const Arguments& args);

}  // namespace cli
