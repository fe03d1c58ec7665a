// bliv-cli: one analysis per run, results on standard output, messages on standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/csv_comments.h"
#include "cli/help_text.h"
#include "cli/stdin_netlist.h"
#include "engine/engine.h"

namespace {

constexpr int Success = 0, BadUsage = 1, InputError = 2;

int Usage(const std::string& message, const std::string& usage) {
    std::fprintf(stderr, "bliv-cli: %s\n%s", message.c_str(), usage.c_str());
    return BadUsage;
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// "file:line: message", as the engine forms it; the netlist names the file when the error
// itself names none.
std::string Located(const bliv::Error& error, const std::vector<std::string>& positional) {
    if (!error.path().empty() || positional.empty()) return error.what();
    return cli::NetlistName(positional.front()) + ": " + error.message();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given", cli::ToolUsage());
    if (args[0] == "--help" || args[0] == "-h") {
        Print(cli::ToolHelp());
        return Success;
    }
    if (args[0] == "--version") {
        Print(std::string(cli::Version) + "\n");
        return Success;
    }
    const cli::Command* command = cli::FindCommand(args[0]);
    if (command == nullptr) return Usage("unknown command " + args[0], cli::ToolUsage());

    std::vector<std::string> positional;
    try {
        const cli::Arguments parsed({args.begin() + 1, args.end()}, cli::TableOf(command->groups));
        if (parsed.Has("help")) {
            Print(cli::CommandHelp(*command));
            return Success;
        }
        positional = parsed.positional();
        const cli::Document document = command->run(parsed);
        // Written whole, once everything has been computed.
        Print(parsed.Has("json") ? cli::ToJson(document)
                                 : cli::ToCsv(document, cli::CommentsOf(parsed)));
        if (std::fflush(stdout) != 0) return InputError;
        return document.exitStatus != 0 ? document.exitStatus : Success;
    } catch (const cli::UsageError& error) {
        return Usage(error.what(), cli::CommandUsage(*command));
    } catch (const bliv::Error& error) {
        std::fprintf(stderr, "%s\n", Located(error, positional).c_str());
        return InputError;
    }
}
