// The progress options and the progress text on standard error.
#include "cli/progress_options.h"

#include <cstdio>

#include "cli/progress_bar.h"

namespace cli {

// Decides once, when a ProgressText is constructed, whether progress text appears, and hands the
// engine callbacks that write it to standard error. ProgressShown weighs the two options against
// the terminal check, and EndLine follows the stored decision.
const OptionGroup ProgressGroup{
    "Progress",
    {
        {"progress", 0, nullptr, nullptr,
         "the progress text on standard error even when it is not a terminal"},
        {"quiet", 'q', nullptr, nullptr, "no progress text, even on a terminal"},
    }};

bool ProgressShown(const Arguments& args) {
    if (args.Has("progress") && args.Has("quiet"))
        throw UsageError("--progress and --quiet exclude each other");
    if (args.Has("quiet")) return false;
    return args.Has("progress") || StandardErrorIsTerminal();
}

ProgressText::ProgressText(const Arguments& args) : shown_(ProgressShown(args)) {
    // When nothing is shown, both callbacks stay as bliv::Progress initialises them.
    if (!shown_) return;
    progress_.writeLine = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    progress_.append = [](const std::string& text) { std::fputs(text.c_str(), stderr); };
}

void ProgressText::EndLine() const {
    if (shown_) std::fputs("\n", stderr);
}

}  // namespace cli
