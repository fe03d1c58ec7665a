// Help texts, built from the command and option tables so that they cannot drift from them.
#include "cli/help_text.h"

namespace cli {

namespace {

// Assembles the help and usage texts as strings and leaves printing to the caller. ToolHelp takes
// names and summaries from Commands(), CommandHelp takes the description and option groups of the
// command it is given, and OptionLine lays out each option. Both helps include the output and exit
// status texts below, so an edit to either shows in all of them. Those two texts are written by
// hand: what they say of number format, comment lines and file replacement has to follow RealText,
// ToCsv and WriteWholeFile.
constexpr const char* OutputText =
    "OUTPUT\n"
    "  CSV on standard output: comment lines start with '#', then a header line and one row\n"
    "  per result; a second table follows its own comment line '# table: NAME'. Reals are\n"
    "  written with printf's %.17g of the stored 64-bit double, which reads back to the same\n"
    "  bits (in comment lines: the shortest text that does); an empty field is a figure that\n"
    "  does not exist. --no-comments leaves the header line and the rows alone. With\n"
    "  --json: one JSON document holding the same values (null for an empty field or a\n"
    "  value that is not finite). Frequencies are in --unit (rad/s or Hz), gains in dB,\n"
    "  phases and angles in degrees, delays and times in seconds.\n"
    "  Nothing is written on standard output unless the whole result was computed.\n"
    "  With -o FILE the result goes into FILE instead, written whole: into a temporary file\n"
    "  beside it that replaces FILE once complete; a failure leaves FILE as it was.\n";

constexpr const char* ExitText =
    "EXIT STATUS\n"
    "  0  success\n"
    "  1  bad usage: unknown option or subcommand, malformed option value, a value outside\n"
    "     the bounds of its field; a usage line follows the message on standard error\n"
    "  2  input error: the netlist or another file cannot be read or is wrong, or the\n"
    "     circuit cannot be analysed; the message on standard error is FILE:LINE: MESSAGE\n"
    "     (FILE: MESSAGE when no line is involved), with the desktop's own text\n"
    "  3  the result could not be written (a full disk, a file over its size limit, an\n"
    "     output file that cannot be created): bliv-cli: cannot write the result: REASON\n"
    "  4  not enough memory: a Monte Carlo study whose stored samples would not fit (the\n"
    "     message says how much they need), or memory exhausted (bliv-cli: out of memory)\n"
    "  130  stopped by Ctrl+C: montecarlo wrote the statistics of the samples finished so\n"
    "     far (complete: no unless all were); another command that was writing its result\n"
    "     wrote it whole first\n";

// Lays out one option with its help starting at column 34, counted from 0. For --no-comments,
// which has neither short name nor value name, the head is 2 + 4 + 13 = 19 characters and gets 15
// spaces. The value name and the default text may be null and are then left out; the long name and
// the help may not.
std::string OptionLine(const OptionDefinition& option) {
    std::string head = "  ";
    // A short name such as "-n, " takes 4 characters, so 4 spaces in its place keep the long names
    // aligned.
    head += option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
    head += std::string("--") + option.longName;
    if (option.valueName != nullptr) head += std::string(" ") + option.valueName;
    std::string line = head;
    // A head of 33 characters still gets one space; from 34 on the help moves to a line of its
    // own, so the two never run together.
    if (line.size() < 34)
        line += std::string(34 - line.size(), ' ');
    else
        line += "\n" + std::string(34, ' ');
    line += option.help;
    if (option.defaultText != nullptr) line += std::string(" (default ") + option.defaultText + ")";
    return line + "\n";
}

}  // namespace

std::string ToolUsage() {
    return "usage: bliv-cli COMMAND [OPTIONS] NETLIST.net (bliv-cli --help)\n";
}

std::string CommandUsage(const Command& command) {
    return std::string("usage: bliv-cli ") + command.name + " [OPTIONS] NETLIST.net (bliv-cli " +
           command.name + " --help)\n";
}

std::string ToolHelp() {
    std::string text =
        "NAME\n"
        "  bliv-cli - BLIV's analyses of switched-current and switched-capacitor filters\n"
        "  from a shell, as CSV or JSON\n\n"
        "SYNOPSIS\n"
        "  bliv-cli COMMAND [OPTIONS] NETLIST.net\n"
        "  bliv-cli COMMAND --help\n"
        "  bliv-cli --help | --version\n\n"
        "DESCRIPTION\n"
        "  Reads a netlist for P phases, analyses it with the desktop's fields (every option\n"
        "  is named after a field of the desktop's forms and has its default) and prints one\n"
        "  result. The network function is N/D with the numerator chosen by --node, --type,\n"
        "  -j, -k and --network; polynomials are in w = z^(1/P). A NETLIST.net of - is read\n"
        "  from standard input (named <stdin> in messages).\n\n"
        "COMMANDS\n";
    for (const Command& command : Commands()) {
        std::string name = std::string("  ") + command.name;
        // Pads the indented name to 13 columns: info takes 6 and gets 7 spaces. A name longer than
        // 11 characters would make the unsigned difference wrap round, and the string constructor
        // would throw.
        name += std::string(13 - name.size(), ' ');
        text += name + command.summary + "\n";
    }
    text += "\n";
    text += OutputText;
    text += "\n";
    text += ExitText;
    text +=
        "\nEXAMPLES\n"
        "  bliv-cli info examples/si_biquad.net\n"
        "  bliv-cli freq -n 6 --segments 500 --unit hz examples/si_biquad.net\n"
        "  bliv-cli roots -P 3 -n 6 --json examples/three_phase.net\n"
        "  bliv-cli montecarlo -n 10 --samples 10000 --variability 0.002 \\\n"
        "      --mask examples/si_lowpass3.mask examples/si_lowpass3.net\n";
    return text;
}

// Prints the groups in the order of command.groups, each after a blank line and its title, so the
// order chosen in the command table is what the user sees.
std::string CommandHelp(const Command& command) {
    std::string text =
        std::string("usage: bliv-cli ") + command.name + " [OPTIONS] NETLIST.net\n\n";
    text += command.description;
    for (const OptionGroup* group : command.groups) {
        text += std::string("\n") + group->title + ":\n";
        for (const OptionDefinition& option : group->options) text += OptionLine(option);
    }
    text += "\n";
    text += OutputText;
    text += "\n";
    text += ExitText;
    return text;
}

}  // namespace cli
