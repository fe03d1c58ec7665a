// The command line of bliv-cli: a subcommand, its options and its netlist path.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A mistake in the command line: exit status 1 with a usage line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct OptionDefinition {
    const char* longName;     // without the leading "--"
    char shortName;           // 0 when there is none
    const char* valueName;    // nullptr for a flag
    const char* defaultText;  // shown in the help; nullptr for none
    const char* help;
};

// The options one subcommand accepts, in the order its help lists them.
using OptionTable = std::vector<const OptionDefinition*>;

class Arguments {
  public:
    // Splits args (after the subcommand) by the table: "--name value", "--name=value", "-x value",
    // "-xvalue", flags, and "--" before positional arguments that begin with '-'.
    Arguments(const std::vector<std::string>& args, const OptionTable& table);

    bool Has(const char* longName) const;
    // The last value given, or nullptr.
    const std::string* Value(const char* longName) const;
    // Every value given, in order (a repeated option).
    std::vector<std::string> Values(const char* longName) const;
    const std::vector<std::string>& positional() const { return positional_; }

  private:
    std::vector<std::pair<const OptionDefinition*, std::string>> given_;
    std::vector<std::string> positional_;
};

}  // namespace cli
