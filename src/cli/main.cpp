// bliv-cli: one analysis per run, results on standard output (or into a file), messages on
// standard error.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/csv_comments.h"
#include "cli/help_text.h"
#include "cli/progress_bar.h"
#include "cli/result_output.h"
#include "cli/stdin_netlist.h"
#include "engine/engine.h"

namespace {

// The exit statuses; the help's EXIT STATUS lists them.
constexpr int Success = 0, BadUsage = 1, InputError = 2, WriteFailed = 3, OutOfMemory = 4;
constexpr int Interrupted = 130;  // 128 + SIGINT, as a shell reports Ctrl+C

// One line on standard error, whole even when it holds a NUL byte.
void Message(const std::string& text) {
    const std::string line = cli::Shown(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int Usage(const std::string& message, const std::string& usage) {
    Message("bliv-cli: " + message);
    std::fputs(usage.c_str(), stderr);
    return BadUsage;
}

// The text where it goes; WriteFailed, said on standard error, when it cannot all be written.
int Emit(const std::string& text, const std::string* path = nullptr) {
    std::string error;
    if (cli::WriteResult(text, path, error)) return Success;
    Message("bliv-cli: cannot write the result: " + error);
    return WriteFailed;
}

// "file:line: message", as the engine forms it, from the strings themselves (what() would end
// at a NUL byte); the netlist names the file when the error itself names none.
std::string Located(const bliv::Error& error, const std::vector<std::string>& positional) {
    const std::string& path = error.path().empty() && !positional.empty()
                                  ? cli::NetlistName(positional.front())
                                  : error.path();
    if (path.empty()) return error.message();
    if (error.line() > 0) return path + ":" + std::to_string(error.line()) + ": " + error.message();
    return path + ": " + error.message();
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("no command given", cli::ToolUsage());
    if (args[0] == "--help" || args[0] == "-h") return Emit(cli::ToolHelp());
    if (args[0] == "--version") return Emit(std::string(cli::Version) + "\n");
    const cli::Command* command = cli::FindCommand(args[0]);
    if (command == nullptr) return Usage("unknown command " + args[0], cli::ToolUsage());

    std::vector<std::string> positional;
    // A study writes what it has on Ctrl+C, so it catches Ctrl+C from its start; any other
    // command stops at Ctrl+C while it computes, but once its writing has begun the result is
    // written whole first.
    std::optional<cli::InterruptCatcher> catcher;
    try {
        const cli::Arguments parsed({args.begin() + 1, args.end()}, cli::TableOf(command->groups));
        if (parsed.Has("help")) return Emit(cli::CommandHelp(*command));
        positional = parsed.positional();
        if (command->run == &cli::RunMonteCarlo) catcher.emplace();
        const cli::Document document = command->run(parsed);
        const std::string text = parsed.Has("json") ? cli::ToJson(document)
                                                    : cli::ToCsv(document, cli::CommentsOf(parsed));
        if (!catcher) catcher.emplace();
        if (const int status = Emit(text, parsed.Value("output")); status != Success) return status;
        if (document.exitStatus != 0) return document.exitStatus;
        if (!cli::InterruptCatcher::Interrupted()) return Success;
        Message("bliv-cli: interrupted: the result was written whole");
        return Interrupted;
    } catch (const cli::UsageError& error) {
        return Usage(error.what(), cli::CommandUsage(*command));
    } catch (const bliv::Error& error) {
        Message(Located(error, positional));
        return error.kind() == bliv::ErrorKind::Memory ? OutOfMemory : InputError;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A file grown past the process's size limit is then a failed write to report, like a
    // full disk, not the end of the program.
    signal(SIGXFSZ, SIG_IGN);
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        static const char message[] = "bliv-cli: out of memory\n";  // nothing left to allocate
        [[maybe_unused]] const ssize_t shown = write(STDERR_FILENO, message, sizeof message - 1);
        return OutOfMemory;
    }
}
